#include "north/Wording.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/geodesy/CzechLocale.hpp"

namespace {

using azm::Arg;
using azm::Fill;
using azm::NumberStyle;

const NumberStyle kCzech{",", "\u2212"};
const NumberStyle kEnglish{".", "-"};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct NumberCase {
    Arg value;
    std::string czech;
    std::string english;
};

// Expected texts: printf's "%.*f" of each value (C locale), with the
// language's separator and minus sign put in by hand.
TEST(Wording, WritesNumbersTheLanguagesWay) {
    const std::vector<NumberCase> cases = {
        {Arg::Number(742123.4564, 3), "742123,456", "742123.456"},
        {Arg::Number(-1.25, 2), "\u22121,25", "-1.25"},
        {Arg::Number(-0.001, 2), "\u22120,00", "-0.00"},
        {Arg::Number(48.1374, 6), "48,137400", "48.137400"},
        {Arg::Number(7, 0), "7", "7"},
        {Arg::Number(kNaN, 2), "nan", "nan"},
        {Arg::Number(-kNaN, 2), "nan", "nan"},
        {Arg::Number(-kInf, 1), "\u2212inf", "-inf"},
        {Arg::Degrees(7.8331), "7,83\u00B0", "7.83\u00B0"},
        {Arg::Degrees(-2.675), "\u22122,67\u00B0", "-2.67\u00B0"},  // the double is below 2.675
        {Arg::Degrees(82.1669), "82,17\u00B0", "82.17\u00B0"},
        {Arg("-1.5 m"), "-1.5 m", "-1.5 m"},  // a text is taken as it is
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(c.value.Written(kCzech), c.czech);
        EXPECT_EQ(c.value.Written(kEnglish), c.english);
    }
}

TEST(Wording, DegreesOfAnAbsurdMagnitudeAreCutBetweenCharacters) {
    const std::string text = Arg::Degrees(1e26).Written(kCzech);
    EXPECT_LE(text.size(), 31u);
    // 27 digits, a comma and two decimals take 30 bytes: the two-byte degree
    // sign does not fit and goes whole.
    EXPECT_EQ(text, "100000000000000004764729344,00");
}

// printf writes a decimal comma under this locale; the language's style, not
// the process's locale, decides.
TEST_F(CzechLocale, WordingNumbersDoNotFollowTheProcessLocale) {
    EXPECT_EQ(Arg::Number(2.5, 1).Written(kEnglish), "2.5");
    EXPECT_EQ(Arg::Number(-2.5, 1).Written(kCzech), "\u22122,5");
}

struct FillCase {
    std::string pattern;
    std::vector<Arg> args;
    std::string filled;
};

TEST(Wording, FillsEachNumberedPlaceholderWithItsValue) {
    const std::vector<FillCase> cases = {
        {"sever {1} (kartografický {2})",
         {Arg::Degrees(82.1669), Arg::Degrees(90)},
         "sever 82,17\u00B0 (kartografický 90,00\u00B0)"},
        {"{2} před {1}", {"a", "b"}, "b před a"},
        {"{1}{1}", {"x"}, "xx"},
        {"bez hodnoty {2}", {"a"}, "bez hodnoty {2}"},
        {"{0} {x} {} {1", {"a"}, "{0} {x} {} {1"},
        {"{10}", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"{1}", {"{2}", "b"}, "{2}"},  // a value is not filled again
        {"", {"a"}, ""},
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(Fill(c.pattern, c.args, kCzech), c.filled) << c.pattern;
}

TEST(Wording, ListsThePlaceholdersOfAText) {
    EXPECT_EQ(azm::Placeholders("{2} a {1}, znovu {2}; {0} {x}"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(azm::Placeholders("žádný").empty());
}

}  // namespace
