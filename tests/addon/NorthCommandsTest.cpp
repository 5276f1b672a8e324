// The north commands through the simulated host: what the user reads in the
// report window, the north and survey point the project holds, the stored
// record and the toggle command's check mark.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dgsim/Control.hpp"
#include "geodesy/NorthAngles.hpp"
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

class NorthCommands : public AddOnTest {};

// What the listener heard: the state each news passed, or none (to read).
std::vector<std::optional<azm::State>> gHeard;
void Hear(const azm::State* stored) {
    gHeard.push_back(stored != nullptr ? std::optional<azm::State>(*stored) : std::nullopt);
}

// Whoever shows the north hears once per user action, after the lock and
// the reservation are back: with the state the last command stored, or, when
// the action was refused, to read what the project holds.
TEST_F(NorthCommands, WhoeverShowsTheNorthHearsOncePerUserAction) {
    struct Case {
        std::string name;
        std::function<void(sim::Host&)> arrange;
        std::function<void()> act;
        std::optional<azm::State> heard;  // none: told to read
    };
    const std::vector<Case> cases = {
        {"toggle", [](sim::Host&) {}, [] { ToggleNorth(true); }, azm::State{true, kPragueConv, 90}},
        {"a new cartographic north", [](sim::Host&) {}, [] { SetCartoNorth(100); },
         azm::State{false, 0.0, 100}},
        {"a typed north, then the box", [](sim::Host&) {}, [] { SetCartoThenToggle(100); },
         azm::State{true, kPragueConv, 100}},
        {"the same under a locked survey point",
         [](sim::Host& h) {
             h.SetSurveyLocked(true);
             dgsim::QueueModalAnswer({1});
         },
         [] { SetCartoThenToggle(100); }, azm::State{true, kPragueConv, 100}},
        {"a typed north, then the box, refused for another member's reservation",
         [](sim::Host& h) {
             h.SetShared(true);
             h.SetReserved(true);
         },
         [] { SetCartoThenToggle(100); }, std::nullopt},
        {"a toggle whose state cannot be read",
         [](sim::Host& h) { h.Fail("ACAPI_ModulData_Get", APIERR_GENERAL); },
         [] { ToggleNorth(true); }, std::nullopt},
    };
    for (const Case& c : cases) {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        c.arrange(host);
        gHeard.clear();
        ListenToShown(&Hear);
        c.act();
        ListenToShown(nullptr);
        host.Heal("all");
        dgsim::Reset();
        ASSERT_EQ(gHeard.size(), 1u) << c.name;
        ASSERT_EQ(gHeard[0].has_value(), c.heard.has_value()) << c.name;
        if (c.heard) {
            EXPECT_EQ(gHeard[0]->trueNorthOn, c.heard->trueNorthOn) << c.name;
            EXPECT_NEAR(gHeard[0]->convergence, c.heard->convergence, 1e-9) << c.name;
            EXPECT_NEAR(gHeard[0]->cartoNorth, c.heard->cartoNorth, 1e-9) << c.name;
        }
    }
}

TEST_F(NorthCommands, ToggleTurnsPrahaToTrueNorthAndBack) {
    host.SetSurveyPoint(120.0, -35.0, 4.0);

    ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    EXPECT_EQ(Said(), (Lines{{kOnPraha, false}}));
    EXPECT_NEAR(host.NorthDeg(), 82.1669, 1e-9);
    const auto rec = host.Record(kNorthRecord);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->dataVersion, 2);
    EXPECT_EQ(rec->platformSign, 0x6D6D);
    EXPECT_EQ(rec->bytes, kOnPrahaRecord + '\0');
    EXPECT_TRUE(MenuChecked());
    // The survey point stays on the surveyed point it marks.
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 120.0);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.y, -35.0);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.z, 4.0);

    host.ClearReports();
    ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    EXPECT_EQ(Said(), (Lines{{kBackPraha, false}}));
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    // Kept with cartographic north too, so that an Undo underneath is seen.
    EXPECT_EQ(RecordText(kNorthRecord),
              "AZM3 2 0 0.0000000000 90.0000000000 90.0000000000 1 7.8331000000 90.0000000000 "
              "82.1669000000");
    EXPECT_FALSE(MenuChecked());
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 120.0);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.y, -35.0);
}

// The geo-reference texts travel through the geo-location write untouched.
TEST_F(NorthCommands, ToggleKeepsTheGeoReferenceTexts) {
    const API_GeoReferenceData before = host.GeoLocation().geoReferenceData;
    ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    const API_GeoReferenceData after = host.GeoLocation().geoReferenceData;
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.description, before.description);
    EXPECT_EQ(after.geodeticDatum, before.geodeticDatum);
    EXPECT_EQ(after.verticalDatum, before.verticalDatum);
    EXPECT_EQ(after.mapProjection, before.mapProjection);
    EXPECT_EQ(after.mapZone, before.mapZone);
    EXPECT_EQ(after.eastings, before.eastings);
    EXPECT_EQ(after.scale, before.scale);
}

// ---- a toggle that does not go through

struct ToggleCase {
    const char* name;
    std::function<void(sim::Host&)> arrange;  // after the Praha project at 90°
    bool interactive;
    Lines said;
    double north;  // NaN: the project's north stays unreadable
    std::optional<std::string> record;
    bool menuChecked;
};
void PrintTo(const ToggleCase& c, std::ostream* os) {
    *os << c.name;
}

class ToggleFails : public AddOnTest, public ::testing::WithParamInterface<ToggleCase> {};

const std::string kOnRecord = "AZM2 1 7.8331000000 90.0000000000";
const std::string kOutside =
    "vexal. Azimora: Poloha projektu (46,5000° s. š., 11,0000° v. d.) je mimo ČR a SR – "
    "meridiánovou konvergenci S-JTSK nelze určit. Zkontrolujte polohu v Umístění projektu.";

void Reserve(sim::Host& h) {
    h.SetReserved(true);
}
void PlaceUnreadable(sim::Host& h) {
    h.Fail("ACAPI_GeoLocation_GetPlaceSets");
}
void Outside(sim::Host& h) {
    h.SetLocation(46.5, 11.0);
}
void NanNorth(sim::Host& h) {
    h.SetNorthDeg(std::nan(""));
}
void WriterFails(sim::Host& h) {
    h.SetQuirk(sim::Quirk::IgnoreGeoNorth, true);
    h.Fail("ACAPI_GeoLocation_ChangePlaceSets");
}
void StoreFails(sim::Host& h) {
    h.Fail("ACAPI_ModulData_Store");
}
void NoHandle(sim::Host& h) {
    h.Fail("BMAllocateHandle");
}
// Stored true north the check mark does not show yet; the writer then fails.
void StoredOnWriterFails(sim::Host& h) {
    h.SetNorthDeg(82.1669);
    h.PutRecord(kNorthRecord, AddOnRecord(kOnRecord));
    WriterFails(h);
}
// True north through the menu, then the record cannot be stored.
void OnThenStoreFails(sim::Host& h) {
    h.ChooseMenu(azm::res::kToggleMenu);
    h.ClearReports();
    h.Fail("ACAPI_ModulData_Store");
}
// The state is not stored and the north cannot be put back either: the
// second geo-location write and every place-settings write fail.
void StoreAndWriteBackFail(sim::Host& h) {
    StoreFails(h);
    h.Fail("ACAPI_GeoLocation_SetGeoLocation", APIERR_GENERAL, false, 2);
    h.Fail("ACAPI_GeoLocation_ChangePlaceSets");
}

// The state is not stored, the write-back is refused because the
// geo-location cannot be read for it (the third read: the write's own and
// its read-back come first), and the place settings cannot be read
// afterwards either: the sixth read of the toggle is the one after the
// refused write-back (the toggle's own, the old sun's, the write's two
// read-backs, the write-back's old sun).
void StoreWriteBackAndReadFail(sim::Host& h) {
    StoreFails(h);
    h.Fail("ACAPI_GeoLocation_GetGeoLocation", APIERR_GENERAL, false, 3);
    h.Fail("ACAPI_GeoLocation_GetPlaceSets", APIERR_GENERAL, false, 6);
}

// True north through the menu, then the record cannot be read: a failure
// of the host, or a success without the data.
void OnThenRecordUnreadable(sim::Host& h) {
    h.ChooseMenu(azm::res::kToggleMenu);
    h.ClearReports();
    h.Fail("ACAPI_ModulData_Get", APIERR_GENERAL, true);
}
void OnThenNullHandle(sim::Host& h) {
    h.ChooseMenu(azm::res::kToggleMenu);
    h.ClearReports();
    h.SetQuirk(sim::Quirk::NullHandle, true);
}
void CanChangeFails(sim::Host& h) {
    h.Fail("ACAPI_GeoLocation_CanChangePlaceSets");
}
void GeoUnreadable(sim::Host& h) {
    h.Fail("ACAPI_GeoLocation_GetGeoLocation");
}
// The geo-location write takes half the turn, the place write fails, and the
// write-back of the first geo-location again takes half the way back.
void WriteBackTakenInPart(sim::Host& h) {
    h.SetQuirk(sim::Quirk::PartialGeoNorth, true);
    h.Fail("ACAPI_GeoLocation_ChangePlaceSets");
}

const double kNaN = std::nan("");
const double kHalfWayBack = 90.0 - kPragueConv / 4;

const ToggleCase kToggleCases[] = {
    {"ReservedInteractive", Reserve, true, {{kHeldByOther, true}}, 90.0, std::nullopt, false},
    {"ReservedByView", Reserve, false, {{kHeldByOtherByView, false}}, 90.0, std::nullopt, false},
    {"PlaceUnreadableInteractive",
     PlaceUnreadable,
     true,
     {{kPlaceUnreadable, true}},
     90.0,
     std::nullopt,
     false},
    {"PlaceUnreadableByView",
     PlaceUnreadable,
     false,
     {{kPlaceUnreadable, false}},
     90.0,
     std::nullopt,
     false},
    {"OutsideInteractive", Outside, true, {{kOutside, true}}, 90.0, std::nullopt, false},
    {"OutsideByView", Outside, false, {{kOutside, false}}, 90.0, std::nullopt, false},
    {"NanNorthInteractive", NanNorth, true, {{kNorthUnreadable, true}}, kNaN, std::nullopt, false},
    {"NanNorthByView", NanNorth, false, {{kNorthUnreadable, false}}, kNaN, std::nullopt, false},
    {"WriterFailsInteractive", WriterFails, true, {{kNotChanged, true}}, 90.0, std::nullopt, false},
    {"WriterFailsByView", WriterFails, false, {{kNotChanged, false}}, 90.0, std::nullopt, false},
    {"WriterFailsMarkFollowsStore",
     StoredOnWriterFails,
     true,
     {{kNotChanged, true}},
     82.1669,
     kOnRecord,
     true},
    {"StoreFailsInteractive", StoreFails, true, {{kNotStored, true}}, 90.0, std::nullopt, false},
    {"StoreFailsByView", StoreFails, false, {{kNotStored, false}}, 90.0, std::nullopt, false},
    {"NoHandleForTheRecord", NoHandle, true, {{kNotStored, true}}, 90.0, std::nullopt, false},
    {"StoreFailsOnTheWayBack",
     OnThenStoreFails,
     true,
     {{kNotStored, true}},
     82.1669,
     kOnPrahaRecord,
     true},
    {"CanChangeFailsInteractive",
     CanChangeFails,
     true,
     {{kCannotChangeNow, true}},
     90.0,
     std::nullopt,
     false},
    {"CanChangeFailsByView",
     CanChangeFails,
     false,
     {{kCannotChangeNow, false}},
     90.0,
     std::nullopt,
     false},
    // An unreadable record is not "no record": taken for one, the way back
    // would subtract the convergence a second time.
    {"RecordUnreadableOnTheWayBack",
     OnThenRecordUnreadable,
     true,
     {{kStateUnreadable, true}},
     82.1669,
     kOnPrahaRecord,
     true},
    {"RecordUnreadableByView",
     OnThenRecordUnreadable,
     false,
     {{kStateUnreadable, false}},
     82.1669,
     kOnPrahaRecord,
     true},
    {"NullHandleOnTheWayBack",
     OnThenNullHandle,
     true,
     {{kStateUnreadable, true}},
     82.1669,
     kOnPrahaRecord,
     true},
    // Where the survey point stands is not known: the north is not turned.
    {"GeoUnreadable", GeoUnreadable, true, {{kNotChanged, true}}, 90.0, std::nullopt, false},
    {"WriteBackTakenInPart",
     WriteBackTakenInPart,
     true,
     {{"vexal. Azimora: sever projektu se nepodařilo změnit na 82,17°; sever projektu je nyní "
       "88,04°.",
       true}},
     kHalfWayBack,
     std::nullopt,
     false},
    {"StoreAndWriteBackFail",
     StoreAndWriteBackFail,
     true,
     {{"vexal. Azimora: stav doplňku se nepodařilo uložit do projektu a původní sever 90,00° se "
       "nepodařilo vrátit; sever projektu je nyní 82,17°.",
       true}},
     82.1669,
     std::nullopt,
     false},
    {"StoreWriteBackAndReadFail",
     StoreWriteBackAndReadFail,
     true,
     {{"vexal. Azimora: stav doplňku se nepodařilo uložit do projektu a původní sever 90,00° se "
       "nepodařilo vrátit; sever projektu se nepodařilo přečíst.",
       true}},
     82.1669,
     std::nullopt,
     false},
};

TEST_P(ToggleFails, SaysWhyAndKeepsProjectAndRecordInStep) {
    const ToggleCase& c = GetParam();
    host.SetSurveyPoint(50.0, 20.0, 0.0);
    c.arrange(host);
    const auto survey = host.GeoLocation().surveyPointPosition;
    host.ClearReports();

    if (c.interactive)
        ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    else
        ToggleNorth(false);

    EXPECT_EQ(Said(), c.said);
    ExpectNorth(c.north);
    EXPECT_EQ(RecordText(kNorthRecord), c.record);
    EXPECT_EQ(MenuChecked(), c.menuChecked);
    // Whatever became of the north, the survey point stayed where it was.
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, survey.x);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.y, survey.y);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.z, survey.z);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToggleFails, ::testing::ValuesIn(kToggleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused or unreadable location leaves the check mark alone; a toggle past
// those checks brings it to the stored state even when the decision fails.
TEST_F(NorthCommands, MarkIsBroughtInLineOnlyPastTheLocationChecks) {
    // Stored true north, the mark not yet shown; then no record and a mark
    // that shows true north, with a decision that fails outside the area.
    struct {
        void (*arrange)(sim::Host&);
        bool markBefore;
        bool markAfter;
    } const cases[] = {
        {Reserve, false, false}, {PlaceUnreadable, false, false}, {Outside, true, false}};
    for (const auto& c : cases) {
        host.Heal("ACAPI_GeoLocation_GetPlaceSets");
        host.SetReserved(false);
        host.SetNorthDeg(c.markBefore ? 90.0 : 82.1669);
        if (c.markBefore)
            host.RemoveRecord(kNorthRecord);
        else
            host.PutRecord(kNorthRecord, AddOnRecord(kOnRecord));
        vexal::SetMenuCheck(azm::res::kToggleMenu, c.markBefore, 1);
        c.arrange(host);
        ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
        EXPECT_EQ(MenuChecked(), c.markAfter);
    }
}

// A decision that leaves the north where it is writes nothing to the host but
// still stores the state and reports.
TEST_F(NorthCommands, UnchangedNorthIsNotWrittenButStoredAndReported) {
    host.PutRecord(kNorthRecord, AddOnRecord("AZM2 1 0.0000000000 90.0000000000"));
    host.TakeCalls();
    ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    const auto calls = host.TakeCalls();
    EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_SetGeoLocation"), 0);
    EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_ChangePlaceSets"), 0);
    EXPECT_EQ(Said(), (Lines{{"vexal. Azimora: kartografický sever 90,00° (skutečný 90,00° + "
                              "meridiánová konvergence 0,00°).",
                              false}}));
    EXPECT_EQ(RecordText(kNorthRecord),
              "AZM3 2 0 0.0000000000 90.0000000000 90.0000000000 1 "
              "0.0000000000 90.0000000000 90.0000000000");
}

// ---- the manual cartographic north

struct CartoCase {
    const char* name;
    bool trueNorthFirst;
    std::function<void(sim::Host&)> arrange;
    double wanted;
    Lines said;
    double north;
    std::optional<std::string> record;
};
void PrintTo(const CartoCase& c, std::ostream* os) {
    *os << c.name;
}

class SetCarto : public AddOnTest, public ::testing::WithParamInterface<CartoCase> {};

void Nothing(sim::Host&) {}

const CartoCase kCartoCases[] = {
    {"ShownAngle", false, Nothing, 90.0, {}, 90.0, std::nullopt},
    {"ShownAngleOnceNormalised", false, Nothing, 450.0, {}, 90.0, std::nullopt},
    {"ShownAngleInTrueNorth", true, Nothing, 90.0, {}, 82.1669, kOnPrahaRecord},
    {"Cartographic",
     false,
     Nothing,
     100.0,
     {{"vexal. Azimora: kartografický sever 100,00°.", false}},
     100.0,
     "AZM3 2 0 0.0000000000 100.0000000000 100.0000000000 0 0.0000000000 90.0000000000 "
     "90.0000000000"},
    {"TrueNorth",
     true,
     Nothing,
     100.0,
     {{"vexal. Azimora: skutečný sever 92,17° (kartografický 100,00° − meridiánová konvergence "
       "7,83°).",
       false}},
     92.1669,
     "AZM3 3 1 7.8331000000 100.0000000000 92.1669000000 1 7.8331000000 90.0000000000 "
     "82.1669000000 0 0.0000000000 90.0000000000 90.0000000000"},
    {"Reserved", false, Reserve, 100.0, {{kHeldByOther, true}}, 90.0, std::nullopt},
    {"PlaceUnreadable",
     false,
     PlaceUnreadable,
     100.0,
     {{kPlaceUnreadable, true}},
     90.0,
     std::nullopt},
    {"CanChangeFails",
     false,
     CanChangeFails,
     100.0,
     {{kCannotChangeNow, true}},
     90.0,
     std::nullopt},
    {"RecordUnreadable",
     true,
     [](sim::Host& h) { h.Fail("ACAPI_ModulData_Get", APIERR_GENERAL, true); },
     100.0,
     {{kStateUnreadable, true}},
     82.1669,
     kOnPrahaRecord},
    {"InvalidAngle",
     false,
     Nothing,
     std::nan(""),
     {{"vexal. Azimora: Neplatný úhel severu.", true}},
     90.0,
     std::nullopt},
    {"NanNorth", false, NanNorth, 100.0, {{kNorthUnreadable, true}}, kNaN, std::nullopt},
    {"NanNorthInTrueNorth",
     true,
     NanNorth,
     100.0,
     {{kNorthUnreadable, true}},
     kNaN,
     kOnPrahaRecord},
    {"StoreFails", true, StoreFails, 100.0, {{kNotStored, true}}, 82.1669, kOnPrahaRecord},
};

TEST_P(SetCarto, SetsTheCartographicNorth) {
    const CartoCase& c = GetParam();
    if (c.trueNorthFirst)
        TrueNorthOnPraha();
    c.arrange(host);
    host.TakeCalls();

    SetCartoNorth(c.wanted);

    EXPECT_EQ(Said(), c.said);
    ExpectNorth(c.north);
    EXPECT_EQ(RecordText(kNorthRecord), c.record);
    const auto calls = host.TakeCalls();
    if (c.said.empty()) {
        EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_SetGeoLocation"), 0);
        EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_ChangePlaceSets"), 0);
        EXPECT_EQ(Calls(calls, "ACAPI_ModulData_Store"), 0);
        EXPECT_EQ(Calls(calls, "ACAPI_ModulData_Delete"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetCarto, ::testing::ValuesIn(kCartoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A north held far outside 0-360 turns by the convergence and back, and the
// lines show the angles the project holds.
TEST_F(NorthCommands, AHugeNorthTurnsByTheConvergenceAndBack) {
    host.SetNorthDeg(1e17);
    const double held = vexal::NormDeg(host.NorthDeg());
    const double trueNorth = vexal::NormDeg(held - kPragueConv);
    ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    EXPECT_NEAR(vexal::NormDeg(host.NorthDeg()), trueNorth, 1e-9);
    EXPECT_EQ(Said(),
              (Lines{{"vexal. Azimora: skutečný sever " + azm::Deg(trueNorth) + " (kartografický " +
                          azm::Deg(held) + " − meridiánová konvergence 7,83°).",
                      false}}));
    host.ClearReports();
    ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
    EXPECT_NEAR(host.NorthDeg(), held, 1e-9);
    EXPECT_EQ(RecordText(kNorthRecord)->substr(0, 7), "AZM3 3 ");
    EXPECT_EQ(Said(),
              (Lines{{"vexal. Azimora: kartografický sever " + azm::Deg(held) + " (skutečný " +
                          azm::Deg(trueNorth) + " + meridiánová konvergence 7,83°).",
                      false}}));
}

// True north moved to another place: the wanted cartographic north is the
// current north plus the new convergence, so the north stays and only the
// stored convergence follows the place.
TEST_F(NorthCommands, ManualNorthRefreshesConvergenceWithoutWritingTheNorth) {
    TrueNorthOnPraha();
    host.SetLocation(49.0, 20.0);  // convergence 3.6121
    SetCartoNorth(vexal::NormDeg(82.1669 + 3.6121));
    const auto calls = host.TakeCalls();
    EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_SetGeoLocation"), 0);
    EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_ChangePlaceSets"), 0);
    EXPECT_NEAR(host.NorthDeg(), 82.1669, 1e-9);
    EXPECT_EQ(RecordText(kNorthRecord),
              "AZM3 3 1 3.6121000000 85.7790000000 82.1669000000 1 "
              "7.8331000000 90.0000000000 82.1669000000 0 "
              "0.0000000000 90.0000000000 90.0000000000");
    EXPECT_EQ(Said(), (Lines{{"vexal. Azimora: skutečný sever 82,17° (kartografický 85,78° − "
                              "meridiánová konvergence 3,61°).",
                              false}}));
}

}  // namespace
}  // namespace azmtest
