// The add-on's two records in the project's data store: what a stored text
// loads as, and what the add-on leaves in the store.
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

class ProjectData : public AddOnTest {};

struct LoadCase {
    const char* name;
    std::optional<sim::StoredRecord> record;  // nothing: no record of that name
    azm::State state;                         // what LoadState gives
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadStateCases : public AddOnTest, public ::testing::WithParamInterface<LoadCase> {};

const azm::State kDefault{};
const azm::State kPragueOn{true, 7.8331, 90.0};
const std::string kPragueText = "AZM2 1 7.8331000000 90.0000000000";

const LoadCase kLoadCases[] = {
    {"NoRecord", std::nullopt, kDefault},
    {"AsStored", AddOnRecord(kPragueText), kPragueOn},
    {"WithoutNul", sim::StoredRecord{1, 0x6D6D, kPragueText}, kPragueOn},
    {"TrailingNuls", sim::StoredRecord{1, 0x6D6D, kPragueText + std::string(7, '\0')}, kPragueOn},
    {"OtherPlatformSign", sim::StoredRecord{1, 0x1234, kPragueText}, kPragueOn},
    {"NulInsideText", sim::StoredRecord{1, 0x6D6D, std::string("AZM2 1 7.8331\0 90", 17)},
     kDefault},
    {"Version2", sim::StoredRecord{2, 0x6D6D, kPragueText + '\0'}, kDefault},
    {"Version0", sim::StoredRecord{0, 0x6D6D, kPragueText + '\0'}, kDefault},
    {"SizeZero", sim::StoredRecord{1, 0x6D6D, ""}, kDefault},
    {"OnlyNuls", sim::StoredRecord{1, 0x6D6D, std::string(4, '\0')}, kDefault},
    {"Unreadable", AddOnRecord("AZM2 1 nan 90"), kDefault},
    {"OtherMagic", AddOnRecord("AZM3 1 7.8331 90"), kDefault},
    {"Unnormalised", AddOnRecord("AZM2 1 7.8331 450"), azm::State{true, 7.8331, 450.0}},
};

TEST_P(LoadStateCases, LoadsTheStoredState) {
    const LoadCase& c = GetParam();
    if (c.record)
        host.PutRecord(kNorthRecord, *c.record);
    azm::State st;
    EXPECT_TRUE(LoadState(st));  // present, damaged or not: the record was read
    EXPECT_EQ(st.trueNorthOn, c.state.trueNorthOn);
    EXPECT_EQ(st.convergence, c.state.convergence);
    EXPECT_EQ(st.cartoNorth, c.state.cartoNorth);
    // The handle the host gave out is freed again, and nothing is repaired.
    EXPECT_EQ(host.LiveHandles(), 0u);
    EXPECT_EQ(host.Record(kNorthRecord).has_value(), c.record.has_value());
    EXPECT_TRUE(host.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadStateCases, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ViewsLoadCase {
    const char* name;
    std::optional<sim::StoredRecord> record;
    azm::ViewModeMap views;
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
    {"Version2", sim::StoredRecord{2, 0x6D6D, std::string("AZMV1\nA 2\n\0", 11)}, {}},
    {"SizeZero", sim::StoredRecord{1, 0x6D6D, ""}, {}},
    {"Rejected", AddOnRecord("AZMV2\nA 2\n"), {}},
    {"DamagedFurtherOn", AddOnRecord("AZMV1\nA 2\nB two\nC 1\n"), {{"A", azm::TrueNorth}}},
};

TEST_P(LoadViewsCases, LoadsTheStoredModes) {
    const ViewsLoadCase& c = GetParam();
    if (c.record)
        host.PutRecord(kViewsRecord, *c.record);
    azm::ViewModeMap views{{"stale", azm::TrueNorth}};
    EXPECT_TRUE(LoadViews(views));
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

TEST_F(ProjectData, StoresTheStateOnlyWhileTrueNorthIsOn) {
    ASSERT_TRUE(StoreState(azm::State{true, 7.8331, 90.0}));
    const auto rec = host.Record(kNorthRecord);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->dataVersion, 1);
    EXPECT_EQ(rec->platformSign, 0x6D6D);
    EXPECT_EQ(rec->bytes, kPragueText + '\0');
    EXPECT_EQ(host.LiveHandles(), 0u);

    // Ten decimals survive; what the format cuts off does not.
    ASSERT_TRUE(StoreState(azm::State{true, 1.23456789012345, 400.5}));
    azm::State back;
    ASSERT_TRUE(LoadState(back));
    EXPECT_TRUE(back.trueNorthOn);
    EXPECT_EQ(back.convergence, 1.2345678901);
    EXPECT_EQ(back.cartoNorth, 400.5);

    ASSERT_TRUE(StoreState(azm::State{false, 7.8331, 100.0}));
    EXPECT_FALSE(host.Record(kNorthRecord));
    azm::State off;
    ASSERT_TRUE(LoadState(off));
    EXPECT_FALSE(off.trueNorthOn);
    EXPECT_EQ(off.convergence, 0.0);
    EXPECT_EQ(off.cartoNorth, 90.0);
    // Nothing to delete is no failure.
    EXPECT_TRUE(StoreState(azm::State{}));
}

// A store that did not happen is told to the caller, and the record the
// project held stays.
TEST_F(ProjectData, StoreStateSaysWhenTheProjectKeptTheOldRecord) {
    const std::string before = "AZM2 1 3.0000000000 90.0000000000";
    struct {
        const char* call;
        azm::State state;
    } const cases[] = {
        {"BMAllocateHandle", {true, 7.8331, 90.0}},
        {"ACAPI_ModulData_Store", {true, 7.8331, 90.0}},
        {"ACAPI_ModulData_Delete", {}},
    };
    for (const auto& c : cases) {
        host.PutRecord(kNorthRecord, AddOnRecord(before));
        host.Fail(c.call);
        EXPECT_FALSE(StoreState(c.state)) << c.call;
        EXPECT_EQ(RecordText(kNorthRecord), before) << c.call;
        host.Heal(c.call);
    }
    // The host answers success and keeps the old record: told by reading back.
    const struct {
        sim::Quirk quirk;
        azm::State state;
    } swallowed[] = {
        {sim::Quirk::IgnoreRecordStore, {true, 7.8331, 90.0}},
        {sim::Quirk::IgnoreRecordDelete, {}},
    };
    for (const auto& c : swallowed) {
        host.PutRecord(kNorthRecord, AddOnRecord(before));
        host.SetQuirk(c.quirk, true);
        EXPECT_FALSE(StoreState(c.state)) << sim::Host::QuirkName(c.quirk);
        EXPECT_EQ(RecordText(kNorthRecord), before) << sim::Host::QuirkName(c.quirk);
        host.SetQuirk(c.quirk, false);
    }
    // A store that cannot be read back: the host's answer stands.
    host.RemoveRecord(kNorthRecord);
    host.Fail("ACAPI_ModulData_Get");
    EXPECT_TRUE(StoreState(azm::State{true, 7.8331, 90.0}));
    host.Heal("ACAPI_ModulData_Get");
    EXPECT_EQ(RecordText(kNorthRecord), "AZM2 1 7.8331000000 90.0000000000");
    // A delete refused and a record that cannot be read afterwards: the
    // record may still be there.
    host.PutRecord(kNorthRecord, AddOnRecord(before));
    host.Fail("ACAPI_ModulData_Delete");
    host.Fail("ACAPI_ModulData_Get");
    EXPECT_FALSE(StoreState(azm::State{}));
    host.Heal("ACAPI_ModulData_Delete");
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
        EXPECT_FALSE(StoreViews(c.views)) << c.call;
        EXPECT_EQ(RecordText(kViewsRecord), before) << c.call;
        host.Heal(c.call);
    }
    for (const sim::Quirk quirk : {sim::Quirk::IgnoreRecordStore, sim::Quirk::IgnoreRecordDelete}) {
        host.PutRecord(kViewsRecord, AddOnRecord(before));
        host.SetQuirk(quirk, true);
        const azm::ViewModeMap views = quirk == sim::Quirk::IgnoreRecordStore
                                           ? azm::ViewModeMap{{"B", azm::CartoNorth}}
                                           : azm::ViewModeMap{};
        EXPECT_FALSE(StoreViews(views)) << sim::Host::QuirkName(quirk);
        EXPECT_EQ(RecordText(kViewsRecord), before) << sim::Host::QuirkName(quirk);
        host.SetQuirk(quirk, false);
    }
    EXPECT_EQ(host.LiveHandles(), 0u);
}

TEST_F(ProjectData, StoresTheViewModesWhileThereAreAny) {
    ASSERT_TRUE(StoreViews({{"B", azm::CartoNorth}, {"A", azm::TrueNorth}}));
    auto rec = host.Record(kViewsRecord);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->dataVersion, 1);
    EXPECT_EQ(rec->platformSign, 0x6D6D);
    EXPECT_EQ(rec->bytes, std::string("AZMV1\nA 2\nB 1\n") + '\0');

    // A map whose entries the text cannot hold is still a map: header alone.
    ASSERT_TRUE(StoreViews({{"with blank", azm::TrueNorth}}));
    EXPECT_EQ(RecordText(kViewsRecord), "AZMV1\n");

    ASSERT_TRUE(StoreViews({}));
    EXPECT_FALSE(host.Record(kViewsRecord));
    azm::ViewModeMap views;
    ASSERT_TRUE(LoadViews(views));
    EXPECT_TRUE(views.empty());
    EXPECT_EQ(host.LiveHandles(), 0u);
}

}  // namespace
}  // namespace azmtest
