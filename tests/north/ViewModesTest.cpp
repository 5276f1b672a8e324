#include "north/ViewModes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/geodesy/CzechLocale.hpp"

namespace {

using azm::CartoNorth;
using azm::KeepNorth;
using azm::TrueNorth;
using azm::ViewMode;
using azm::ViewModeMap;
using namespace std::string_literals;

// What a rejected text must leave alone.
const ViewModeMap kSentinel{{"old-view", TrueNorth}, {"other", CartoNorth}};

TEST(ViewMode, HasTheStoredValues) {
    EXPECT_EQ(static_cast<int>(KeepNorth), 0);
    EXPECT_EQ(static_cast<int>(CartoNorth), 1);
    EXPECT_EQ(static_cast<int>(TrueNorth), 2);
}

TEST(ModeMap, LooksUpAndSets) {
    ViewModeMap map;
    EXPECT_EQ(azm::ModeOf(map, "absent"), KeepNorth);

    azm::SetMode(map, "absent", KeepNorth);
    EXPECT_TRUE(map.empty());

    azm::SetMode(map, "v", TrueNorth);
    azm::SetMode(map, "v", CartoNorth);
    EXPECT_EQ(azm::ModeOf(map, "v"), CartoNorth);
    EXPECT_EQ(map.size(), 1u);

    azm::SetMode(map, "w", TrueNorth);
    EXPECT_EQ(azm::ModeOf(map, "w"), TrueNorth);
    EXPECT_EQ(azm::ModeOf(map, "v"), CartoNorth);

    azm::SetMode(map, "v", KeepNorth);
    EXPECT_EQ(map, (ViewModeMap{{"w", TrueNorth}}));
    EXPECT_EQ(azm::ModeOf(map, "v"), KeepNorth);
}

TEST(NeedsToggle, OnlyForTheOtherNorth) {
    struct Case {
        ViewMode mode;
        bool whenCartographic;
        bool whenTrue;
    };
    const Case cases[] = {
        {KeepNorth, false, false},
        {CartoNorth, false, true},
        {TrueNorth, true, false},
        {static_cast<ViewMode>(3), false, false},
        {static_cast<ViewMode>(-1), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(azm::NeedsToggle(azm::State{false, 0.0, 90.0}, c.mode), c.whenCartographic);
        EXPECT_EQ(azm::NeedsToggle(azm::State{true, 7.8331, 90.0}, c.mode), c.whenTrue);
    }
}

TEST(SerializeViews, WritesOneLinePerEntryInKeyOrder) {
    struct Case {
        const char* name;
        ViewModeMap map;
        std::string text;
    };
    const Case cases[] = {
        {"empty", {}, "AZMV1\n"},
        {"two entries",
         {{"view-b", CartoNorth}, {"view-a", TrueNorth}},
         "AZMV1\nview-a 2\nview-b 1\n"},
        {"byte order",
         {{"b", CartoNorth}, {"B", CartoNorth}, {"\xc3\xa1", TrueNorth}, {"a", TrueNorth}},
         "AZMV1\nB 1\na 2\nb 1\n\xc3\xa1 2\n"},
        {"keep north left out", {{"a", KeepNorth}, {"b", TrueNorth}}, "AZMV1\nb 2\n"},
        {"keys that would split left out",
         {{"with blank", TrueNorth},
          {"with\nline", TrueNorth},
          {"with\ttab", TrueNorth},
          {"with\rreturn", TrueNorth},
          {"with\vvtab", TrueNorth},
          {"with\fformfeed", TrueNorth},
          {"", CartoNorth},
          {"z", CartoNorth}},
         "AZMV1\nz 1\n"},
        {"GUID keys",
         {{"{9F3A1C2E-0B7D-4E55-A1B2-C3D4E5F60718}", TrueNorth},
          {"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", CartoNorth}},
         "AZMV1\n{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9} 1\n"
         "{9F3A1C2E-0B7D-4E55-A1B2-C3D4E5F60718} 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(azm::SerializeViews(c.map), c.text);
    }
}

struct ReadCase {
    const char* name;
    std::string text;
    bool ok;
    ViewModeMap want;  // when ok
};

const ReadCase kReadCases[] = {
    {"header without line feed", "AZMV1", true, {}},
    {"header alone", "AZMV1\n", true, {}},
    {"two entries on a line", "AZMV1\nX 1 Y 2\n", true, {{"X", CartoNorth}, {"Y", TrueNorth}}},
    {"mode 3 skipped", "AZMV1\nX 3\nY 2\n", true, {{"Y", TrueNorth}}},
    {"mode 0 skipped", "AZMV1\nX 0\n", true, {}},
    {"negative mode skipped", "AZMV1\nX -1\nY 1\n", true, {{"Y", CartoNorth}}},
    {"later entry wins", "AZMV1\nX 1\nX 2\n", true, {{"X", TrueNorth}}},
    {"word for a mode stops", "AZMV1\nX one\nY 2\n", true, {}},
    {"key without mode", "AZMV1\nX 1\nY", true, {{"X", CartoNorth}}},
    {"mode beyond int stops", "AZMV1\nX 1\nY 99999999999\nZ 2\n", true, {{"X", CartoNorth}}},
    {"signed mode", "AZMV1\nX +2\n", true, {{"X", TrueNorth}}},
    {"leading zeros", "AZMV1\nX 0002\n", true, {{"X", TrueNorth}}},
    {"any white space",
     "AZMV1\n\t X\r\n\v1\f\fY \n\n 2",
     true,
     {{"X", CartoNorth}, {"Y", TrueNorth}}},
    {"mode runs into the next key", "AZMV1\nX 1Y 2\n", true, {{"X", CartoNorth}, {"Y", TrueNorth}}},
    {"real mode stops after its integer part",
     "AZMV1\nX 2.5 1\n",
     true,
     {{"X", TrueNorth}, {".5", CartoNorth}}},
    {"UTF-8 key", "AZMV1\n\xc5\xa1ikm\xc3\xa1 2\n", true, {{"\xc5\xa1ikm\xc3\xa1", TrueNorth}}},
    {"NUL inside a key", "AZMV1\nA\0B 1\n"s, true, {{"A\0B"s, CartoNorth}}},
    {"carriage return after the header", "AZMV1\r\nX 1\n", false, {}},
    {"blank after the header", "AZMV1 \nX 1\n", false, {}},
    {"blank before the header", " AZMV1\nX 1\n", false, {}},
    {"entry on the header line", "AZMV1 X 1\n", false, {}},
    {"other version", "AZMV2\nX 1\n", false, {}},
    {"empty", "", false, {}},
    {"empty first line", "\nAZMV1\nX 1\n", false, {}},
    {"north record", "AZM2 1 7.8331000000 90.0000000000", false, {}},
};

// The read table, checked in the "C" locale and again under the Czech one.
void ExpectReadCases() {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        ViewModeMap map = kSentinel;
        ASSERT_EQ(azm::DeserializeViews(c.text, map), c.ok);
        EXPECT_EQ(map, c.ok ? c.want : kSentinel);
    }
}

TEST(DeserializeViews, ReadsTokensAfterTheHeader) {
    ExpectReadCases();
}

TEST(ViewRecords, SurviveARoundTrip) {
    ViewModeMap map;
    azm::SetMode(map, "{9F3A1C2E-0B7D-4E55-A1B2-C3D4E5F60718}", TrueNorth);
    azm::SetMode(map, "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", CartoNorth);
    azm::SetMode(map, "plain", CartoNorth);
    azm::SetMode(map, "\xc5\xa1", TrueNorth);
    azm::SetMode(map, "-1", TrueNorth);
    azm::SetMode(map, "AZMV1", CartoNorth);
    const std::string text = azm::SerializeViews(map);
    ViewModeMap back = kSentinel;
    ASSERT_TRUE(azm::DeserializeViews(text, back));
    EXPECT_EQ(back, map);
    EXPECT_EQ(azm::SerializeViews(back), text);
}

// A key the reader would split must not take the entries after it along.
TEST(ViewRecords, KeyWithWhiteSpaceLosesOnlyItself) {
    for (const char* bad : {"a b", "a\tb", "a\rb", "a\nb", "a\vb", "a\fb", ""}) {
        SCOPED_TRACE(testing::PrintToString(std::string(bad)));
        ViewModeMap map{{bad, TrueNorth}, {"b", CartoNorth}, {"c", TrueNorth}, {"0", TrueNorth}};
        ViewModeMap back;
        ASSERT_TRUE(azm::DeserializeViews(azm::SerializeViews(map), back));
        map.erase(bad);
        EXPECT_EQ(back, map);
    }
}

using ViewRecordsUnderCzechLocale = CzechLocale;

TEST_F(ViewRecordsUnderCzechLocale, ReadAndWriteAsEverywhere) {
    ExpectReadCases();
    const ViewModeMap map{{"view-a", TrueNorth}, {"view-b", CartoNorth}};
    EXPECT_EQ(azm::SerializeViews(map), "AZMV1\nview-a 2\nview-b 1\n");
}

}  // namespace
