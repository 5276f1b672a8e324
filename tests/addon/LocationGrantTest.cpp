// A Project Location held back, through the simulated host: the survey
// point's lock and the Teamwork reservation, for the toggle command and the
// palette's cartographic north. Each case is judged by what the user was
// asked and read, and by what the project holds afterwards: its north, the
// survey point, the lock and who holds the location.
#include <unistd.h>

#include <functional>

#include "dgsim/Control.hpp"
#include "geodesy/NorthAngles.hpp"
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

using Holder = sim::Host::Holder;

const std::string kUnlockQuestion = "Geodetický bod je zamčený.";
const std::string kReserveQuestion = "Umístění projektu není rezervované.";
const std::string kLockedLine =
    "vexal. Azimora: geodetický bod je zamčený, sever zůstal beze změny. Odemknout ho lze v "
    "dialogu Umístění projektu (Volby › Umístění projektu…).";
const std::string kNotReservedLine =
    "vexal. Azimora: Umístění projektu není v Teamworku rezervované, sever zůstal beze změny. "
    "Rezervujte ho v Teamworku a změnu zopakujte.";
const std::string kRelockFailed =
    "vexal. Azimora: geodetický bod se nepodařilo znovu zamknout; zamkněte ho v dialogu Umístění "
    "projektu (Volby › Umístění projektu…).";
const std::string kReleaseFailed =
    "vexal. Azimora: Umístění projektu se nepodařilo uvolnit, zůstává rezervované vám; uvolněte "
    "ho v Teamworku, aby změnu dostali ostatní.";

enum class Command { Toggle, Carto100, Carto90 };

struct HoldCase {
    const char* name;
    std::function<void(sim::Host&)> arrange;  // after the Praha project at 90°
    Command command;
    std::vector<short> answers;          // the buttons clicked, one per question
    std::vector<std::string> questions;  // the questions' headings, in order
    Lines said;
    double north;
    bool lockedAfter;
    Holder holderAfter;
};
void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

void Lock(sim::Host& h) {
    h.SetSurveyLocked(true);
}
void Free(sim::Host& h) {
    h.SetShared(true);
}

const HoldCase kHoldCases[] = {
    // The survey point's lock.
    {"LockedAnsweredNo",
     Lock,
     Command::Toggle,
     {2},
     {kUnlockQuestion},
     {{kLockedLine, false}},
     90.0,
     true,
     Holder::Nobody},
    {"LockedAnsweredYes",
     Lock,
     Command::Toggle,
     {1},
     {kUnlockQuestion},
     {{kOnPraha, false}},
     82.1669,
     true,
     Holder::Nobody},
    {"LockedCartoNorth",
     Lock,
     Command::Carto100,
     {1},
     {kUnlockQuestion},
     {{"vexal. Azimora: kartografický sever 100,00°.", false}},
     100.0,
     true,
     Holder::Nobody},
    {"LockedCannotBeUnlocked",
     [](sim::Host& h) {
         Lock(h);
         h.Fail("ACAPI_SurveyPoint_SetSurveyPointLocked", APIERR_GENERAL, true);
     },
     Command::Toggle,
     {1},
     {kUnlockQuestion},
     {{"vexal. Azimora: geodetický bod se nepodařilo odemknout, sever zůstal beze změny.", true}},
     90.0,
     true,
     Holder::Nobody},
    {"LockedCannotBeLockedAgain",
     [](sim::Host& h) {
         Lock(h);
         h.Fail("ACAPI_SurveyPoint_SetSurveyPointLocked", APIERR_GENERAL, false, 2);
     },
     Command::Toggle,
     {1},
     {kUnlockQuestion},
     {{kOnPraha, false}, {kRelockFailed, true}},
     82.1669,
     false,
     Holder::Nobody},
    // The write fails after the unlocking: locked again all the same.
    {"LockedWriteFails",
     [](sim::Host& h) {
         Lock(h);
         h.SetQuirk(sim::Quirk::IgnoreGeoNorth, true);
         h.Fail("ACAPI_GeoLocation_ChangePlaceSets");
     },
     Command::Toggle,
     {1},
     {kUnlockQuestion},
     {{kNotChanged, true}},
     90.0,
     true,
     Holder::Nobody},
    // A toggle that turns nothing asks nothing.
    {"LockedOutsideTheArea",
     [](sim::Host& h) {
         Lock(h);
         h.SetLocation(48.1374, 11.5755);
     },
     Command::Toggle,
     {},
     {},
     {{"vexal. Azimora: Poloha projektu (48,1374° s. š., 11,5755° v. d.) je mimo ČR a SR – "
       "meridiánovou konvergenci S-JTSK nelze určit. Zkontrolujte polohu v Umístění projektu.",
       true}},
     90.0,
     true,
     Holder::Nobody},
    {"LockStateUnreadable",
     [](sim::Host& h) {
         Lock(h);
         h.Fail("ACAPI_SurveyPoint_IsSurveyPointLocked");
     },
     Command::Toggle,
     {},
     {},
     {{kNotChanged, true}},
     90.0,
     true,
     Holder::Nobody},
    // Teamwork.
    // The angle the palette shows: not even a question.
    {"FreeTheAngleShown", Free, Command::Carto90, {}, {}, {}, 90.0, false, Holder::Nobody},
    {"LockedTheAngleShown", Lock, Command::Carto90, {}, {}, {}, 90.0, true, Holder::Nobody},
    {"FreeAnsweredNo",
     Free,
     Command::Toggle,
     {2},
     {kReserveQuestion},
     {{kNotReservedLine, false}},
     90.0,
     false,
     Holder::Nobody},
    {"FreeReservedWrittenReleased",
     Free,
     Command::Toggle,
     {1},
     {kReserveQuestion},
     {{kOnPraha, false}},
     82.1669,
     false,
     Holder::Nobody},
    // The reservation brings a teammate's north without the teammate's
    // record, which comes only with a receive: a true north turned again
    // would be turned twice, so nothing changes and the line says to receive.
    {"FreeTheServersNorthArrives",
     [](sim::Host& h) {
         Free(h);
         h.SetServerNorthDeg(95.0);
     },
     Command::Toggle,
     {1},
     {kReserveQuestion},
     {{"vexal. Azimora: rezervace přinesla ze serveru sever 95,00° bez stavu doplňku, který k "
       "němu patří; sever zůstal beze změny. Přijměte v Teamworku změny a akci zopakujte.",
       true}},
     95.0,
     false,
     Holder::Nobody},
    // With the teammate's record already received, the decision starts from
    // the north the reservation brought.
    {"FreeTheServersNorthWithItsRecord",
     [](sim::Host& h) {
         Free(h);
         h.SetServerNorthDeg(95.0);
         h.PutRecord(
             kNorthRecord,
             {2, 0x6D6D, std::string("AZM3 1 0 0.0000000000 95.0000000000 95.0000000000") + '\0'});
     },
     Command::Toggle,
     {1},
     {kReserveQuestion},
     {{"vexal. Azimora: skutečný sever 87,17° (kartografický 95,00° − meridiánová konvergence "
       "7,83°).",
       false}},
     87.1669,
     false,
     Holder::Nobody},
    {"FreeReservationFails",
     [](sim::Host& h) {
         Free(h);
         h.Fail("ACAPI_Teamwork_ReserveLockable", APIERR_SERVICEFAILED);
     },
     Command::Toggle,
     {1},
     {kReserveQuestion},
     {{"vexal. Azimora: Umístění projektu se nepodařilo rezervovat, sever zůstal beze změny.",
       true}},
     90.0,
     false,
     Holder::Nobody},
    {"FreeReleaseFails",
     [](sim::Host& h) {
         Free(h);
         h.Fail("ACAPI_Teamwork_ReleaseLockable", APIERR_SERVICEFAILED);
     },
     Command::Toggle,
     {1},
     {kReserveQuestion},
     {{kOnPraha, false}, {kReleaseFailed, true}},
     82.1669,
     false,
     Holder::ThisUser},
    {"FreeAndLocked",
     [](sim::Host& h) {
         Free(h);
         Lock(h);
     },
     Command::Toggle,
     {1, 1},
     {kReserveQuestion, kUnlockQuestion},
     {{kOnPraha, false}},
     82.1669,
     true,
     Holder::Nobody},
    // Reserved, then the lock is refused: the reservation is given back.
    {"FreeAndLockedAnsweredNo",
     [](sim::Host& h) {
         Free(h);
         Lock(h);
     },
     Command::Toggle,
     {1, 2},
     {kReserveQuestion, kUnlockQuestion},
     {{kLockedLine, false}},
     90.0,
     true,
     Holder::Nobody},
    // Held before: written, and still the user's afterwards.
    {"HeldByThisUser",
     [](sim::Host& h) { h.SetLocationHolder("me"); },
     Command::Toggle,
     {},
     {},
     {{kOnPraha, false}},
     82.1669,
     false,
     Holder::ThisUser},
    {"HeldByAnother",
     [](sim::Host& h) { h.SetReserved(true); },
     Command::Toggle,
     {},
     {},
     {{kHeldByOther, true}},
     90.0,
     false,
     Holder::OtherMember},
    {"HeldByAnotherUnnamed",
     [](sim::Host& h) {
         h.SetReserved(true);
         h.Fail("ACAPI_Teamwork_GetUsernameFromId");
     },
     Command::Toggle,
     {},
     {},
     {{"vexal. Azimora: Umístění projektu má v Teamworku rezervované jiný člen týmu, sever zůstal "
       "beze změny. Požádejte o jeho uvolnění a změnu zopakujte.",
       true}},
     90.0,
     false,
     Holder::OtherMember},
    {"NoRight",
     [](sim::Host& h) {
         Free(h);
         h.SetModifyRight(false);
     },
     Command::Toggle,
     {},
     {},
     {{"vexal. Azimora: k úpravě Umístění projektu nemáte v Teamworku právo, sever zůstal beze "
       "změny. O právo požádejte správce projektu.",
       true}},
     90.0,
     false,
     Holder::Nobody},
    {"ServerNotAvailable",
     [](sim::Host& h) {
         Free(h);
         h.SetServerAvailable(false);
     },
     Command::Carto100,
     {},
     {},
     {{"vexal. Azimora: server Teamworku není dostupný, sever zůstal beze změny. Změnu "
       "zopakujte, až bude server dostupný.",
       true}},
     90.0,
     false,
     Holder::Nobody},
};

class LocationHeld : public AddOnTest, public ::testing::WithParamInterface<HoldCase> {
  protected:
    void TearDown() override {
        dgsim::Reset();
        AddOnTest::TearDown();
    }
};

TEST_P(LocationHeld, AsksOnceSaysWhyAndGivesBackWhatItTook) {
    const HoldCase& c = GetParam();
    host.SetSurveyPoint(50.0, 20.0, 0.0);
    c.arrange(host);
    host.ClearReports();
    for (short answer : c.answers) dgsim::QueueModalAnswer({answer});
    const std::size_t modalsBefore = dgsim::Modals().size();

    if (c.command == Command::Toggle)
        ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    else
        SetCartoNorth(c.command == Command::Carto100 ? 100.0 : 90.0);

    std::vector<std::string> questions;
    for (std::size_t i = modalsBefore; i < dgsim::Modals().size(); ++i) {
        const dgsim::ModalRecord& m = dgsim::Modals()[i];
        EXPECT_TRUE(m.alert);
        ASSERT_EQ(m.buttons.size(), 2u) << m.title;
        EXPECT_EQ(m.buttons[1], "Zrušit");
        questions.push_back(m.title);
    }
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(Said(), c.said);
    host.Heal("all");
    ExpectNorth(c.north);
    // Locked or not, the survey point stays where the user put it.
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 50.0);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.y, 20.0);
    EXPECT_EQ(host.SurveyLocked(), c.lockedAfter);
    EXPECT_EQ(host.Teamwork().holder, c.holderAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocationHeld, ::testing::ValuesIn(kHoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The lock goes with the project: saved after a change it was lifted for, it
// opens locked.
TEST_F(LocationHeld, TheLockIsInTheProjectFileAfterTheChange) {
    Lock(host);
    dgsim::QueueModalAnswer({1});
    ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    ASSERT_EQ(Said(), (Lines{{kOnPraha, false}}));
    const std::string file = testing::TempDir() + "locked-" + std::to_string(getpid()) + ".json";
    std::string error;
    ASSERT_TRUE(host.SaveProject(file, &error)) << error;
    host.CloseProject();
    ASSERT_TRUE(host.OpenProject(file, &error)) << error;
    EXPECT_TRUE(host.SurveyLocked());
    EXPECT_NEAR(host.NorthDeg(), 82.1669, 1e-9);
}

}  // namespace
}  // namespace azmtest
