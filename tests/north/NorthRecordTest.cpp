#include "north/NorthRecord.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "geodesy/NorthAngles.hpp"
#include "tests/geodesy/CzechLocale.hpp"

namespace {

using azm::State;
using namespace std::string_literals;

// What a failed read must leave alone.
const State kSentinel{true, 1.25, 2.5};

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSameState(const State& got, const State& want) {
    EXPECT_EQ(got.trueNorthOn, want.trueNorthOn);
    EXPECT_TRUE(SameBits(got.convergence, want.convergence))
        << got.convergence << " != " << want.convergence;
    EXPECT_TRUE(SameBits(got.cartoNorth, want.cartoNorth))
        << got.cartoNorth << " != " << want.cartoNorth;
}

struct ReadCase {
    const char* name;
    std::string text;
    bool ok;
    State want;  // when ok
};

const ReadCase kReadCases[] = {
    // The record as written, and the usual damage.
    {"short form", "AZM2 1 7.8331 90", true, {true, 7.8331, 90.0}},
    {"flag 5", "AZM2 5 1 2", true, {true, 1.0, 2.0}},
    {"flag -1", "AZM2 -1 0 0", true, {true, 0.0, 0.0}},
    {"default state", "AZM2 0 0.0000000000 90.0000000000", true, {false, 0.0, 90.0}},
    {"text behind", "AZM2 1 7.8331 90 and more", true, {true, 7.8331, 90.0}},
    {"carto not normalised", "AZM2 1 7.8331 450", true, {true, 7.8331, 450.0}},
    {"nan", "AZM2 1 nan 90", false, {}},
    {"third field missing", "AZM2 1 7.8331", false, {}},
    {"leading blank", " AZM2 1 7.8331 90", false, {}},
    {"empty", "", false, {}},
    {"other magic", "AZM3 1 7.8331 90", false, {}},
    {"magic only", "AZM2", false, {}},
    {"lower-case magic", "azm2 1 7.8331 90", false, {}},
    // Blanks match any run of white space, also none.
    {"tabs and line breaks", "AZM2\t1\n\n7.8331\r\n\v\f90", true, {true, 7.8331, 90.0}},
    {"no blanks", "AZM21 7.8331 90", true, {true, 7.8331, 90.0}},
    {"signs glue", "AZM2-1+7.8331-90", true, {true, 7.8331, -90.0}},
    {"flag runs into the real", "AZM2 17.8331 90", true, {true, 0.8331, 90.0}},
    {"line break after", "AZM2 1 7.8331 90\n", true, {true, 7.8331, 90.0}},
    // The flag.
    {"flag zero", "AZM2 0 1 2", true, {false, 1.0, 2.0}},
    {"flag minus zero", "AZM2 -0 1 2", true, {false, 1.0, 2.0}},
    {"flag plus", "AZM2 +3 1 2", true, {true, 1.0, 2.0}},
    {"flag many zeros", "AZM2 0000000000000000000000000 1 2", true, {false, 1.0, 2.0}},
    {"flag 2^32, beyond int", "AZM2 4294967296 1 2", true, {true, 1.0, 2.0}},
    {"flag beyond long", "AZM2 -100000000000000000000000000000 1 2", true, {true, 1.0, 2.0}},
    {"flag sign alone", "AZM2 - 1 2", false, {}},
    {"flag not a number", "AZM2 x 1 2", false, {}},
    {"flag real", "AZM2 .5 1 2", false, {}},
    // The reals: signs, forms, limits.
    {"signed reals", "AZM2 1 -7.8331 +90", true, {true, -7.8331, 90.0}},
    {"negative zero", "AZM2 1 -0 -0.0", true, {true, -0.0, -0.0}},
    {"point first and last", "AZM2 1 .5 5.", true, {true, 0.5, 5.0}},
    {"exponents", "AZM2 1 78331e-4 0.9E+2", true, {true, 7.8331, 90.0}},
    {"hex reals", "AZM2 1 0x1.8p3 0X5A", true, {true, 12.0, 90.0}},
    {"hex real with a point first", "AZM2 1 0x.8 -0x1P-1", true, {true, 0.5, -0.5}},
    {"dangling exponent at the end", "AZM2 1 7.8331 90e", true, {true, 7.8331, 90.0}},
    {"dangling hex exponent at the end", "AZM2 1 7.8331 0x5Ap+", true, {true, 7.8331, 90.0}},
    {"too small reads as zero", "AZM2 1 1e-400 -1e-99999999999999999999", true, {true, 0.0, -0.0}},
    {"subnormal", "AZM2 1 4.9406564584124654e-324 0", true, {true, 0x1p-1074, 0.0}},
    {"largest double",
     "AZM2 1 1.7976931348623157e308 0x1.fffffffffffffp1023",
     true,
     {true, 1.7976931348623157e308, 1.7976931348623157e308}},
    {"a long run of digits",
     "AZM2 1 " + std::string(400, '0') + "7.8331 " + "0." + std::string(400, '0') + "1e401",
     true,
     {true, 7.8331, 1.0}},
    {"too large", "AZM2 1 1e309 90", false, {}},
    {"too large, by many digits", "AZM2 1 7.8331 1" + std::string(400, '0'), false, {}},
    {"too large hex", "AZM2 1 0x1p1024 90", false, {}},
    {"huge exponent", "AZM2 1 7.8331 1e99999999999999999999", false, {}},
    {"inf", "AZM2 1 inf 90", false, {}},
    {"infinity", "AZM2 1 7.8331 -INFINITY", false, {}},
    {"nan with payload", "AZM2 1 7.8331 nan(123)", false, {}},
    {"NAN", "AZM2 1 -NAN 90", false, {}},
    {"half of inf", "AZM2 1 7.8331 in", false, {}},
    {"point alone", "AZM2 1 . 90", false, {}},
    {"sign alone", "AZM2 1 7.8331 -", false, {}},
    {"two signs", "AZM2 1 +-7.8331 90", false, {}},
    {"hex prefix without digits", "AZM2 1 7.8331 0x", false, {}},
    {"hex prefix then blank", "AZM2 1 0x 90", false, {}},
    {"hex prefix then point", "AZM2 1 7.8331 0x.", false, {}},
    {"hex prefix then sign", "AZM2 1 0x-1 90", false, {}},
    {"dangling exponent before the carto", "AZM2 1 7.8331e 90", false, {}},
    {"exponent with two signs at the end", "AZM2 1 7.8331 9e+-5", true, {true, 7.8331, 9.0}},
    {"hex exponent with two signs at the end", "AZM2 1 7.8331 0x1p+-5", true, {true, 7.8331, 1.0}},
    {"hex exponent with two signs before the carto", "AZM2 1 0x1p+-5 90", false, {}},
    {"hex exponent with two signs, huge",
     "AZM2 1 7.8331 0x1p+-14" + std::string(60, '0'),
     true,
     {true, 7.8331, 1.0}},
    {"decimal comma", "AZM2 1 7,8331 90", false, {}},
    {"decimal comma in the carto", "AZM2 1 7.8331 90,5", true, {true, 7.8331, 90.0}},
    // The text ends at its first NUL byte.
    {"NUL before the carto", "AZM2 1 7.8331\0 90"s, false, {}},
    {"NUL after the record", "AZM2 1 7.8331 90\0garbage"s, true, {true, 7.8331, 90.0}},
    {"NUL first", "\0AZM2 1 7.8331 90"s, false, {}},
};

// The read table, checked in the "C" locale and again under the Czech one.
void ExpectReadCases() {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        State st = kSentinel;
        ASSERT_EQ(azm::Deserialize(c.text, st), c.ok);
        ExpectSameState(st, c.ok ? c.want : kSentinel);
    }
}

TEST(Deserialize, ReadsWithScanfRules) {
    ExpectReadCases();
}

TEST(Serialize, WritesTenDecimals) {
    struct Case {
        State st;
        std::string text;
    };
    const Case cases[] = {
        {{false, 0.0, 90.0}, "AZM2 0 0.0000000000 90.0000000000"},
        {{true, 7.8331, 90.0}, "AZM2 1 7.8331000000 90.0000000000"},
        {{true, 3.6121, 96.3879}, "AZM2 1 3.6121000000 96.3879000000"},
        {{true, -1.5, -0.0}, "AZM2 1 -1.5000000000 -0.0000000000"},
        {{false, -1e-12, 359.99999999994}, "AZM2 0 -0.0000000000 359.9999999999"},
        {{false, 0.0, 359.99999999996}, "AZM2 0 0.0000000000 360.0000000000"},
        {{true, 0.1, 1.0 / 3.0}, "AZM2 1 0.1000000000 0.3333333333"},
        {{true, 1e20, 123456789.125},
         "AZM2 1 100000000000000000000.0000000000 123456789.1250000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(azm::Serialize(c.st), c.text);
    }
}

// A damaged record may hold any finite value; the written text must give it
// back, not a text cut at some buffer size.
TEST(Serialize, WritesAbsurdValuesWhole) {
    const State st{true, -1.7976931348623157e308, 1e300};
    const std::string text = azm::Serialize(st);
    EXPECT_GT(text.size(), 600u);
    State back = kSentinel;
    ASSERT_TRUE(azm::Deserialize(text, back));
    ExpectSameState(back, st);
}

TEST(Records, SurviveARoundTrip) {
    const State states[] = {
        {},
        {true, 7.8331, 90.0},
        {true, 3.6121, 359.9999999},
        {true, 9.7001, 0.0},
        {false, -0.0, 1e-11},
        {true, 123456.7890123456, -98765.4321098765},
        {true, 0x1p-1074, 999999.99999999994},
    };
    for (const State& st : states) {
        const std::string first = azm::Serialize(st);
        SCOPED_TRACE(first);
        State read = kSentinel;
        ASSERT_TRUE(azm::Deserialize(first, read));
        EXPECT_EQ(read.trueNorthOn, st.trueNorthOn);
        EXPECT_NEAR(read.convergence, st.convergence, 5e-11);
        EXPECT_NEAR(read.cartoNorth, st.cartoNorth, 5e-11 + 1e-16 * std::fabs(st.cartoNorth));
        EXPECT_EQ(azm::Serialize(read), first);
    }
    // A convergence of four decimals comes back to the bit.
    State read;
    ASSERT_TRUE(azm::Deserialize(azm::Serialize({true, 7.8331, 90.0}), read));
    ExpectSameState(read, {true, 7.8331, 90.0});
}

using RecordsUnderCzechLocale = CzechLocale;

TEST_F(RecordsUnderCzechLocale, KeepTheDecimalPoint) {
    EXPECT_EQ(azm::Serialize({true, 7.8331, 90.0}), "AZM2 1 7.8331000000 90.0000000000");
    EXPECT_EQ(azm::Serialize({true, -1234.5, 0.25}), "AZM2 1 -1234.5000000000 0.2500000000");
    ExpectReadCases();
}

// The second record. Its angles are literal values of the format, not
// results: the reader is judged against the text it was given.
using azm::Fit;
using azm::Record;
using azm::Written;

const State kOn{true, 5.58, 90.0};
const State kOff{false, 0.0, 90.0};

void ExpectSameWritten(const Written& got, const Written& want) {
    ExpectSameState(got.state, want.state);
    EXPECT_TRUE(SameBits(got.north, want.north)) << got.north << " != " << want.north;
}

void ExpectSameRecord(const Record& got, const Record& want) {
    ExpectSameWritten(got.last, want.last);
    ASSERT_EQ(got.earlier.size(), want.earlier.size());
    for (std::size_t i = 0; i < want.earlier.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameWritten(got.earlier[i], want.earlier[i]);
    }
}

const Record kSentinelRecord{{kSentinel, 12.5}, {{kSentinel, 13.5}}};

struct RecordReadCase {
    const char* name;
    std::string text;
    bool ok;
    Record want;  // when ok
};

const RecordReadCase kRecordReadCases[] = {
    {"last only", "AZM3 1 1 5.58 90 84.42", true, {{kOn, 84.42}, {}}},
    {"with one before", "AZM3 2 1 5.58 90 84.42 0 0 90 90", true, {{kOn, 84.42}, {{kOff, 90.0}}}},
    {"as many as kept",
     "AZM3 5 0 0 1 1 0 0 2 2 0 0 3 3 0 0 4 4 0 0 5 5",
     true,
     {{{false, 0.0, 1.0}, 1.0},
      {{{false, 0.0, 2.0}, 2.0},
       {{false, 0.0, 3.0}, 3.0},
       {{false, 0.0, 4.0}, 4.0},
       {{false, 0.0, 5.0}, 5.0}}}},
    {"text behind", "AZM3 1 1 5.58 90 84.42 and more", true, {{kOn, 84.42}, {}}},
    {"NUL after the record", "AZM3 1 1 5.58 90 84.42\0 junk"s, true, {{kOn, 84.42}, {}}},
    {"count beyond what is kept",
     "AZM3 6 0 0 1 1 0 0 2 2 0 0 3 3 0 0 4 4 0 0 5 5 0 0 6 6",
     false,
     {}},
    {"count zero", "AZM3 0", false, {}},
    {"count with a sign", "AZM3 +1 1 5.58 90 84.42", false, {}},
    {"count of many digits", "AZM3 " + std::string(40, '9') + " 1 5.58 90 84.42", false, {}},
    {"fewer groups than counted", "AZM3 2 1 5.58 90 84.42", false, {}},
    {"north missing", "AZM3 1 1 5.58 90", false, {}},
    {"north not finite", "AZM3 1 1 5.58 90 inf", false, {}},
    {"earlier north NaN", "AZM3 2 1 5.58 90 84.42 0 0 90 nan", false, {}},
    {"first-version text", "AZM2 1 5.58 90", false, {}},
    {"empty", "", false, {}},
};

TEST(DeserializeRecord, ReadsCountedGroups) {
    for (const RecordReadCase& c : kRecordReadCases) {
        SCOPED_TRACE(c.name);
        Record rec = kSentinelRecord;
        ASSERT_EQ(azm::DeserializeRecord(c.text, rec), c.ok);
        ExpectSameRecord(rec, c.ok ? c.want : kSentinelRecord);
    }
}

TEST(SerializeRecord, WritesTenDecimalsAndLeavesOutWhatIsNotKept) {
    EXPECT_EQ(azm::SerializeRecord({{kOn, 84.42}, {{kOff, 90.0}}}),
              "AZM3 2 1 5.5800000000 90.0000000000 84.4200000000 0 0.0000000000 90.0000000000 "
              "90.0000000000");
    Record many{{kOff, 1.0}, {}};
    for (int i = 2; i <= 7; ++i) {
        many.earlier.push_back({kOff, double(i)});
    }
    const std::string text = azm::SerializeRecord(many);
    EXPECT_EQ(text.substr(0, 7), "AZM3 5 ");
    Record back;
    ASSERT_TRUE(azm::DeserializeRecord(text, back));
    ASSERT_EQ(back.earlier.size(), azm::kEarlierKept);
    EXPECT_EQ(back.earlier.back().north, 5.0);
}

TEST(SerializeRecord, SurvivesARoundTripWithAbsurdValues) {
    const Record rec{{{true, -1.7976931348623157e308, 1e300}, 359.9999999999},
                     {{{false, 0x1p-1074, -0.0}, 1e20}}};
    Record back;
    ASSERT_TRUE(azm::DeserializeRecord(azm::SerializeRecord(rec), back));
    EXPECT_EQ(azm::SerializeRecord(back), azm::SerializeRecord(rec));
    EXPECT_EQ(back.last.state.convergence, rec.last.state.convergence);
}

TEST(FromFirstVersion, WrittenForTheNorthItsStateImplies) {
    // A first-version record held true north on; its north is carto − convergence.
    ExpectSameWritten(azm::FromFirstVersion(kOn).last, {kOn, vexal::TrueNorthDeg(90.0, 5.58)});
    ExpectSameWritten(azm::FromFirstVersion({true, 5.0, 2.0}).last, {{true, 5.0, 2.0}, 357.0});
    ExpectSameWritten(azm::FromFirstVersion({false, 0.0, 450.0}).last, {{false, 0.0, 450.0}, 90.0});
    EXPECT_TRUE(azm::FromFirstVersion(kOn).earlier.empty());
}

TEST(Follow, FindsTheStateTheNorthWasWrittenFor) {
    const State carto100{false, 0.0, 100.0};
    // Toggled on from 90°, then a different state written for 90° as well.
    const Record twoFor90{{kOn, 84.42},
                          {{kOff, 90.0}, {carto100, 100.0}, {{true, 1.0, 91.0}, 90.0}}};
    struct Case {
        const char* name;
        Record rec;
        double north;
        Fit fit;
        State state;
    };
    const Case cases[] = {
        {"as written", {{kOn, 84.42}, {{kOff, 90.0}}}, 84.42, Fit::Written, kOn},
        {"within a millionth of a degree", {{kOn, 84.42}, {}}, 84.42 + 9e-7, Fit::Written, kOn},
        {"a full turn away", {{kOn, 84.42}, {}}, 84.42 - 360.0, Fit::Written, kOn},
        {"across 0°", {{kOn, 359.9999999}, {}}, 0.0000001, Fit::Written, kOn},
        {"undone", {{kOn, 84.42}, {{kOff, 90.0}}}, 90.0, Fit::Undone, kOff},
        {"undone twice",
         {{kOn, 94.42}, {{carto100, 100.0}, {kOff, 90.0}}},
         90.0,
         Fit::Undone,
         kOff},
        {"last wins over an earlier one", {{kOn, 90.0}, {{kOff, 90.0}}}, 90.0, Fit::Written, kOn},
        {"one state twice",
         {{kOn, 84.42}, {{kOff, 90.0}, {carto100, 100.0}, {kOff, 90.0}}},
         90.0,
         Fit::Undone,
         kOff},
        {"two states for one north", twoFor90, 90.0, Fit::Unexplained, State{}},
        {"changed outside", {{kOn, 84.42}, {{kOff, 90.0}}}, 84.43, Fit::Unexplained, State{}},
        {"north not finite", {{kOn, 84.42}, {}}, NAN, Fit::Unexplained, State{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const azm::Followed f = azm::Follow(c.rec, c.north);
        EXPECT_EQ(f.fit, c.fit);
        ExpectSameState(f.state, c.state);
    }
}

TEST(Next, KeepsWhatCameBeforeNewestFirst) {
    const Written off90{kOff, 90.0};
    const Written on{kOn, 84.42};
    const Written carto100{{false, 0.0, 100.0}, 100.0};
    const Record old{on, {off90}};
    struct Case {
        const char* name;
        const Record* old;
        Written before;
        Written now;
        Record want;
    };
    const Record twice{off90, {on, off90, on}};
    Record full{carto100, {}};
    for (int i = 1; i <= 4; ++i) {
        full.earlier.push_back({{false, 0.0, double(i)}, double(i)});
    }
    const Case cases[] = {
        {"first record", nullptr, off90, on, {on, {off90}}},
        // The record fitted: the state started from is its last one.
        {"on from a fitting record", &old, on, off90, {off90, {on}}},
        // An undone change: the state followed, then the undone one.
        {"after an undo", &old, off90, carto100, {carto100, {off90, on}}},
        // Back and forth: each state once, the newest place kept.
        {"toggled back", &twice, off90, on, {on, {off90}}},
        {"at most kept",
         &full,
         carto100,
         off90,
         {off90, {carto100, full.earlier[0], full.earlier[1], full.earlier[2]}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameRecord(azm::Next(c.old, c.before, c.now), c.want);
    }
}

// A teammate's true north is never turned twice: the record kept is the one
// written for the north the project holds.
TEST(KeepIncoming, KeepsTheRecordWrittenForTheProjectsNorth) {
    const Record onAt84{{kOn, 84.42}, {{kOff, 90.0}}};
    const Record offAt90{{kOff, 90.0}, {}};
    const Record offAt100{{{false, 0.0, 100.0}, 100.0}, {}};
    struct Case {
        const char* name;
        const Record* original;
        const Record* incoming;
        double north;
        bool incomingKept;
    };
    const Case cases[] = {
        // A teammate turned to true north; the reservation brought 84.42°.
        {"the teammate's fits", &offAt90, &onAt84, 84.42, true},
        {"the project's fits", &onAt84, &offAt90, 84.42, false},
        {"the project's undone to this north", &onAt84, &offAt100, 90.0, false},
        {"neither fits", &offAt90, &offAt100, 45.0, true},
        {"both fit", &offAt90, &offAt90, 90.0, true},
        {"no record of the project's", nullptr, &offAt100, 90.0, true},
        {"none incoming", &offAt90, nullptr, 90.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(azm::KeepIncoming(c.original, c.incoming, c.north), c.incomingKept);
    }
}

}  // namespace
