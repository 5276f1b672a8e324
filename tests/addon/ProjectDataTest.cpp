// The add-on's two records in the project's data store: what a stored text
// loads as, and what the add-on leaves in the store.
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

class ProjectData : public AddOnTest {};

struct LoadCase {
    const char* name;
    std::optional<sim::StoredRecord> record;  // nothing: no record of that name
    double north;                             // the project's north (degrees)
    azm::State state;                         // what LoadState gives
    std::string why;                          // empty: the state is to be gone by
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadStateCases : public AddOnTest, public ::testing::WithParamInterface<LoadCase> {};

const azm::State kDefault{};
const azm::State kPragueOn{true, 7.8331, 90.0};
const std::string kPragueText = "AZM2 1 7.8331000000 90.0000000000";
// True north in Praha: 90° − 7.8331° (the fixture's convergence).
constexpr double kPragueTrue = 82.1669;
// Toggled on from 90°: the second version, with the state before it.
const std::string kPragueSecond =
    "AZM3 2 1 7.8331000000 90.0000000000 82.1669000000 0 0.0000000000 90.0000000000 "
    "90.0000000000";

inline sim::StoredRecord SecondVersion(const std::string& text) {
    return {2, 0x6D6D, text + std::string(1, '\0')};
}

const std::string kNewer =
    "stav doplňku v projektu zapsala novější verze doplňku; tato verze ho nepoužije ani "
    "nepřepíše, sever zůstal beze změny. Nainstalujte novější verzi doplňku.";
std::string Unexplained(const std::string& north, const std::string& written) {
    return "sever projektu " + north + " neodpovídá stavu, který doplněk zapsal pro sever " +
           written +
           "; sever se změnil mimo doplněk (v Umístění projektu nebo v Teamworku). Doplněk "
           "neodhaduje, zda jde o kartografický, nebo skutečný sever, a nic nemění. V Teamworku "
           "nejdřív přijměte změny; jinak zadejte kartografický sever v paletě.";
}

const LoadCase kLoadCases[] = {
    {"NoRecord", std::nullopt, 90.0, kDefault, ""},
    {"AsStored", AddOnRecord(kPragueText), kPragueTrue, kPragueOn, ""},
    {"WithoutNul", sim::StoredRecord{1, 0x6D6D, kPragueText}, kPragueTrue, kPragueOn, ""},
    {"TrailingNuls", sim::StoredRecord{1, 0x6D6D, kPragueText + std::string(7, '\0')}, kPragueTrue,
     kPragueOn, ""},
    {"OtherPlatformSign", sim::StoredRecord{1, 0x1234, kPragueText}, kPragueTrue, kPragueOn, ""},
    {"NulInsideText", sim::StoredRecord{1, 0x6D6D, std::string("AZM2 1 7.8331\0 90", 17)}, 90.0,
     kDefault, ""},
    {"SecondVersionWithFirstText", SecondVersion(kPragueText), 90.0, kDefault, ""},
    {"Version0", sim::StoredRecord{0, 0x6D6D, kPragueText + '\0'}, 90.0, kDefault, ""},
    {"SizeZero", sim::StoredRecord{1, 0x6D6D, ""}, 90.0, kDefault, ""},
    {"OnlyNuls", sim::StoredRecord{1, 0x6D6D, std::string(4, '\0')}, 90.0, kDefault, ""},
    {"Unreadable", AddOnRecord("AZM2 1 nan 90"), 90.0, kDefault, ""},
    {"OtherMagic", AddOnRecord("AZM3 1 7.8331 90"), 90.0, kDefault, ""},
    {"Unnormalised", AddOnRecord("AZM2 1 7.8331 450"), kPragueTrue, azm::State{true, 7.8331, 450.0},
     ""},
    // A first-version record says the north it was written for by its state.
    {"FirstVersionOtherNorth", AddOnRecord(kPragueText), 90.0, kDefault,
     Unexplained("90,00°", "82,17°")},
    {"SecondVersion", SecondVersion(kPragueSecond), kPragueTrue, kPragueOn, ""},
    // Archicad's Undo took the north back, not the record.
    {"SecondVersionUndone", SecondVersion(kPragueSecond), 90.0, azm::State{false, 0.0, 90.0}, ""},
    {"SecondVersionOtherNorth", SecondVersion(kPragueSecond), 100.0, kDefault,
     Unexplained("100,00°", "82,17°")},
    {"NewerVersion", sim::StoredRecord{3, 0x6D6D, kPragueSecond + '\0'}, kPragueTrue, kDefault,
     kNewer},
};

TEST_P(LoadStateCases, LoadsTheStoredState) {
    const LoadCase& c = GetParam();
    host.SetNorthDeg(c.north);
    if (c.record)
        host.PutRecord(kNorthRecord, *c.record);
    azm::State st{true, 1.0, 2.0};
    std::string why;
    EXPECT_EQ(LoadState(st, &why), c.why.empty());
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(st.trueNorthOn, c.state.trueNorthOn);
    EXPECT_EQ(st.convergence, c.state.convergence);
    EXPECT_EQ(st.cartoNorth, c.state.cartoNorth);
    // The handle the host gave out is freed again, and nothing is repaired.
    EXPECT_EQ(host.LiveHandles(), 0u);
    const auto held = host.Record(kNorthRecord);
    ASSERT_EQ(held.has_value(), c.record.has_value());
    if (held) {
        EXPECT_EQ(held->dataVersion, c.record->dataVersion);
        EXPECT_EQ(held->bytes, c.record->bytes);
    }
    EXPECT_TRUE(host.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadStateCases, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ViewsLoadCase {
    const char* name;
    std::optional<sim::StoredRecord> record;
    azm::ViewModeMap views;
    bool loads = true;  // false: a newer version's record, not to be gone by
};
void PrintTo(const ViewsLoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadViewsCases : public AddOnTest, public ::testing::WithParamInterface<ViewsLoadCase> {};

const ViewsLoadCase kViewsLoadCases[] = {
    {"NoRecord", std::nullopt, {}},
    {"AsStored", AddOnRecord("AZMV1\nA 2\nB 1\n"), {{"A", azm::TrueNorth}, {"B", azm::CartoNorth}}},
    {"TrailingNuls",
     sim::StoredRecord{1, 0x6D6D, std::string("AZMV1\nA 2\n\0\0\0", 14)},
     {{"A", azm::TrueNorth}}},
    {"NewerVersion", sim::StoredRecord{2, 0x6D6D, std::string("AZMV1\nA 2\n\0", 11)}, {}, false},
    {"SizeZero", sim::StoredRecord{1, 0x6D6D, ""}, {}},
    {"Rejected", AddOnRecord("AZMV2\nA 2\n"), {}},
    {"DamagedFurtherOn", AddOnRecord("AZMV1\nA 2\nB two\nC 1\n"), {{"A", azm::TrueNorth}}},
};

TEST_P(LoadViewsCases, LoadsTheStoredModes) {
    const ViewsLoadCase& c = GetParam();
    if (c.record)
        host.PutRecord(kViewsRecord, *c.record);
    azm::ViewModeMap views{{"stale", azm::TrueNorth}};
    std::string why;
    EXPECT_EQ(LoadViews(views, &why), c.loads);
    EXPECT_EQ(why, c.loads ? ""
                           : "režimy zobrazení v projektu zapsala novější verze doplňku; tato "
                             "verze je nepoužije ani nepřepíše, nic se nezměnilo. Nainstalujte "
                             "novější verzi doplňku.");
    EXPECT_EQ(views, c.views);
    EXPECT_EQ(host.LiveHandles(), 0u);
    EXPECT_TRUE(host.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadViewsCases, ::testing::ValuesIn(kViewsLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the host's "no such record" is a missing record. Any other failure,
// or a success without the data, is a record that cannot be read: the
// defaults come back, but the caller is told.
TEST_F(ProjectData, OnlyNoModuleDataMeansThereIsNoRecord) {
    struct {
        const char* name;
        std::function<void()> arrange;
        bool readable;
    } const cases[] = {
        {"NoModuleData", [&] { host.Fail("ACAPI_ModulData_Get", APIERR_NOMODULEDATA); }, true},
        {"NullHandle", [&] { host.SetQuirk(sim::Quirk::NullHandle, true); }, false},
        {"GeneralFailure", [&] { host.Fail("ACAPI_ModulData_Get"); }, false},
        {"BadId", [&] { host.Fail("ACAPI_ModulData_Get", APIERR_BADID); }, false},
        {"NoProject", [&] { host.CloseProject(); }, false},
    };
    for (const auto& c : cases) {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.PutRecord(kNorthRecord, AddOnRecord(kPragueText));
        host.PutRecord(kViewsRecord, AddOnRecord("AZMV1\nA 2\n"));
        c.arrange();
        azm::State st{true, 1.0, 2.0};
        EXPECT_EQ(LoadState(st), c.readable) << c.name;
        EXPECT_FALSE(st.trueNorthOn) << c.name;
        EXPECT_EQ(st.convergence, 0.0) << c.name;
        EXPECT_EQ(st.cartoNorth, 90.0) << c.name;
        azm::ViewModeMap views{{"stale", azm::TrueNorth}};
        EXPECT_EQ(LoadViews(views), c.readable) << c.name;
        EXPECT_TRUE(views.empty()) << c.name;
        host.SetQuirk(sim::Quirk::NullHandle, false);
        host.Heal("ACAPI_ModulData_Get");
    }
    EXPECT_TRUE(host.Reports().empty());
    EXPECT_EQ(host.LiveHandles(), 0u);
}

// Every state is stored, with the north it was written for and the one it
// followed, so that a north taken back underneath is recognised.
TEST_F(ProjectData, StoresEveryStateWithTheNorthItWasWrittenFor) {
    const azm::Written off{{false, 0.0, 90.0}, 90.0};
    const azm::Written on{kPragueOn, kPragueTrue};
    ASSERT_TRUE(InCommand([&] { return StoreState(off, on); }));
    const auto rec = host.Record(kNorthRecord);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->dataVersion, 2);
    EXPECT_EQ(rec->platformSign, 0x6D6D);
    EXPECT_EQ(rec->bytes, kPragueSecond + '\0');
    EXPECT_EQ(host.LiveHandles(), 0u);

    // Cartographic north again: stored, not deleted, with both before it.
    host.SetNorthDeg(90.0);
    ASSERT_TRUE(InCommand([&] { return StoreState(on, off); }));
    EXPECT_EQ(RecordText(kNorthRecord),
              "AZM3 2 0 0.0000000000 90.0000000000 90.0000000000 1 7.8331000000 90.0000000000 "
              "82.1669000000");
    azm::State back{true, 1.0, 2.0};
    ASSERT_TRUE(LoadState(back));
    EXPECT_FALSE(back.trueNorthOn);
    EXPECT_EQ(back.cartoNorth, 90.0);
    // Undone underneath: the state written for that north comes back.
    host.SetNorthDeg(kPragueTrue);
    ASSERT_TRUE(LoadState(back));
    EXPECT_TRUE(back.trueNorthOn);
    EXPECT_EQ(back.convergence, 7.8331);
}

// A store that did not happen is told to the caller, and the record the
// project held stays; a newer version's record is never written over.
TEST_F(ProjectData, StoreStateSaysWhenTheProjectKeptTheOldRecord) {
    const azm::Written before{{false, 0.0, 90.0}, 90.0};
    const azm::Written now{kPragueOn, kPragueTrue};
    const std::string old = "AZM2 1 3.0000000000 90.0000000000";
    for (const char* call : {"BMAllocateHandle", "ACAPI_ModulData_Store"}) {
        host.PutRecord(kNorthRecord, AddOnRecord(old));
        host.Fail(call);
        EXPECT_FALSE(InCommand([&] { return StoreState(before, now); })) << call;
        EXPECT_EQ(RecordText(kNorthRecord), old) << call;
        host.Heal(call);
    }
    // The host answers success and keeps the old record: told by reading back.
    host.PutRecord(kNorthRecord, AddOnRecord(old));
    host.SetQuirk(sim::Quirk::IgnoreRecordStore, true);
    EXPECT_FALSE(InCommand([&] { return StoreState(before, now); }));
    EXPECT_EQ(RecordText(kNorthRecord), old);
    host.SetQuirk(sim::Quirk::IgnoreRecordStore, false);
    // A newer version's record.
    const sim::StoredRecord newer{3, 0x6D6D, std::string("AZM4 whatever\0", 14)};
    host.PutRecord(kNorthRecord, newer);
    EXPECT_FALSE(InCommand([&] { return StoreState(before, now); }));
    ASSERT_TRUE(host.Record(kNorthRecord));
    EXPECT_EQ(host.Record(kNorthRecord)->dataVersion, 3);
    EXPECT_EQ(host.Record(kNorthRecord)->bytes, newer.bytes);
    // A store that cannot be read back: the host's answer stands.
    host.RemoveRecord(kNorthRecord);
    host.Fail("ACAPI_ModulData_Get");
    EXPECT_TRUE(InCommand([&] { return StoreState(before, now); }));
    host.Heal("ACAPI_ModulData_Get");
    EXPECT_EQ(RecordText(kNorthRecord), kPragueSecond);
    EXPECT_EQ(host.LiveHandles(), 0u);
}

// Both records put back byte for byte, also one that was not there.
TEST_F(ProjectData, PutsBothRecordsBackAsTheyWere) {
    host.PutRecord(kNorthRecord, sim::StoredRecord{1, 0x1234, std::string("AZM2 x\0\0", 8)});
    HeldRecords saved;
    ASSERT_TRUE(ReadRecords(saved));
    EXPECT_TRUE(saved.north.held);
    EXPECT_FALSE(saved.views.held);
    host.PutRecord(kNorthRecord, AddOnRecord(kPragueText));
    host.PutRecord(kViewsRecord, AddOnRecord("AZMV1\nA 2\n"));
    ASSERT_TRUE(InCommand([&] { return PutBackRecords(saved); }));
    const auto north = host.Record(kNorthRecord);
    ASSERT_TRUE(north);
    EXPECT_EQ(north->dataVersion, 1);
    EXPECT_EQ(north->platformSign, 0x1234);
    EXPECT_EQ(north->bytes, std::string("AZM2 x\0\0", 8));
    EXPECT_FALSE(host.Record(kViewsRecord));
    // The host swallows the store: told by reading back.
    host.PutRecord(kNorthRecord, AddOnRecord(kPragueText));
    host.SetQuirk(sim::Quirk::IgnoreRecordStore, true);
    EXPECT_FALSE(InCommand([&] { return PutBackRecords(saved); }));
    host.SetQuirk(sim::Quirk::IgnoreRecordStore, false);
    host.Fail("ACAPI_ModulData_Get");
    EXPECT_FALSE(ReadRecords(saved));
    host.Heal("ACAPI_ModulData_Get");
    EXPECT_EQ(host.LiveHandles(), 0u);
}

// The same for the view modes.
TEST_F(ProjectData, StoreViewsSaysWhenTheProjectKeptTheOldRecord) {
    const std::string before = "AZMV1\nA 2\n";
    struct {
        const char* call;
        azm::ViewModeMap views;
    } const cases[] = {
        {"BMAllocateHandle", {{"B", azm::CartoNorth}}},
        {"ACAPI_ModulData_Store", {{"B", azm::CartoNorth}}},
        {"ACAPI_ModulData_Delete", {}},
    };
    for (const auto& c : cases) {
        host.PutRecord(kViewsRecord, AddOnRecord(before));
        host.Fail(c.call);
        EXPECT_FALSE(InCommand([&] { return StoreViews(c.views); })) << c.call;
        EXPECT_EQ(RecordText(kViewsRecord), before) << c.call;
        host.Heal(c.call);
    }
    for (const sim::Quirk quirk : {sim::Quirk::IgnoreRecordStore, sim::Quirk::IgnoreRecordDelete}) {
        host.PutRecord(kViewsRecord, AddOnRecord(before));
        host.SetQuirk(quirk, true);
        const azm::ViewModeMap views = quirk == sim::Quirk::IgnoreRecordStore
                                           ? azm::ViewModeMap{{"B", azm::CartoNorth}}
                                           : azm::ViewModeMap{};
        EXPECT_FALSE(InCommand([&] { return StoreViews(views); })) << sim::Host::QuirkName(quirk);
        EXPECT_EQ(RecordText(kViewsRecord), before) << sim::Host::QuirkName(quirk);
        host.SetQuirk(quirk, false);
    }
    // A newer version's record is neither written over nor deleted.
    const sim::StoredRecord newer{2, 0x6D6D, std::string("AZMV2\0", 6)};
    for (const azm::ViewModeMap& views :
         {azm::ViewModeMap{{"B", azm::CartoNorth}}, azm::ViewModeMap{}}) {
        host.PutRecord(kViewsRecord, newer);
        EXPECT_FALSE(InCommand([&] { return StoreViews(views); }));
        ASSERT_TRUE(host.Record(kViewsRecord));
        EXPECT_EQ(host.Record(kViewsRecord)->dataVersion, 2);
    }
    EXPECT_EQ(host.LiveHandles(), 0u);
}

// Deleting a record the project does not hold is the host's "no such
// record" (ACAPinc.h): no record is what was asked for, whatever error the
// delete itself answers; a record still held is a delete that failed.
TEST_F(ProjectData, NoViewModesLeftWhateverTheDeleteOfAMissingRecordAnswers) {
    struct {
        const char* name;
        bool held;
        GSErrCode deleteAnswers;  // NoError: the host's own answer
        bool stored;
    } const cases[] = {
        {"MissingAsTheHostAnswers", false, NoError, true},
        {"MissingAnsweredBadId", false, APIERR_BADID, true},
        {"MissingAnsweredGeneral", false, APIERR_GENERAL, true},
        {"HeldAndTheDeleteFails", true, APIERR_GENERAL, false},
    };
    for (const auto& c : cases) {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        if (c.held)
            host.PutRecord(kViewsRecord, AddOnRecord("AZMV1\nA 2\n"));
        if (c.deleteAnswers != NoError)
            host.Fail("ACAPI_ModulData_Delete", c.deleteAnswers);
        EXPECT_EQ(InCommand([&] { return StoreViews({}); }), c.stored) << c.name;
        EXPECT_EQ(host.Record(kViewsRecord).has_value(), c.held) << c.name;
        host.Heal("ACAPI_ModulData_Delete");
    }
    EXPECT_EQ(host.LiveHandles(), 0u);
}

TEST_F(ProjectData, StoresTheViewModesWhileThereAreAny) {
    ASSERT_TRUE(InCommand([&] {
        return StoreViews({{"B", azm::CartoNorth}, {"A", azm::TrueNorth}});
    }));
    auto rec = host.Record(kViewsRecord);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->dataVersion, 1);
    EXPECT_EQ(rec->platformSign, 0x6D6D);
    EXPECT_EQ(rec->bytes, std::string("AZMV1\nA 2\nB 1\n") + '\0');

    // A map whose entries the text cannot hold is still a map: header alone.
    ASSERT_TRUE(InCommand([&] { return StoreViews({{"with blank", azm::TrueNorth}}); }));
    EXPECT_EQ(RecordText(kViewsRecord), "AZMV1\n");

    ASSERT_TRUE(InCommand([&] { return StoreViews({}); }));
    EXPECT_FALSE(host.Record(kViewsRecord));
    azm::ViewModeMap views;
    ASSERT_TRUE(LoadViews(views));
    EXPECT_TRUE(views.empty());
    EXPECT_EQ(host.LiveHandles(), 0u);
}

}  // namespace
}  // namespace azmtest
