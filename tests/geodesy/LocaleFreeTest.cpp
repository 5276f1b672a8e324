#include "geodesy/LocaleFree.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geodesy/NorthAngles.hpp"
#include "tests/geodesy/CzechLocale.hpp"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Printf(double x, int decimals) {
    std::vector<char> buf(512 + static_cast<std::size_t>(decimals < 0 ? 0 : decimals));
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals, x);
    return buf.data();
}

std::vector<double> SampleValues() {
    std::vector<double> values = {
        0.0,
        -0.0,
        0.5,
        1.5,
        2.5,
        -2.5,
        0.125,
        0.375,
        2.675,
        -0.001,
        1e-7,
        7.8331,
        -7.8331,
        359.996,
        123456.789,
        1e26,
        -1e26,
        1e300,
        4.9e-324,
        0.1,
        1.0 / 3.0,
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::min(),
        kNaN,
        -kNaN,
        kInf,
        -kInf,
    };
    std::mt19937_64 gen(20231221);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 30);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(std::ldexp(mantissa(gen), exponent(gen)));
    }
    return values;
}

// In the "C" locale (the process starts in it) printf is the reference.
TEST(FormatFixed, MatchesPrintfInTheCLocale) {
    ASSERT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
    for (double x : SampleValues()) {
        for (int decimals : {-1, 0, 1, 2, 4, 10, 17, 40}) {
            SCOPED_TRACE(testing::Message() << Printf(x, 17) << " %." << decimals << "f");
            EXPECT_EQ(vexal::FormatFixed(x, decimals), Printf(x, decimals));
        }
    }
}

TEST(CutUtf8, CutsOnlyBetweenCharacters) {
    struct Case {
        const char* text;
        std::size_t maxBytes;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"", 0, ""},
        {"a°", 3, "a°"},
        {"a°", 2, "a"},  // inside the two-byte degree sign
        {"1,00°", 5, "1,00"},
        {"čč", 3, "č"},
        {"a€b", 3, "a"},  // € is three bytes
        {"a€b", 2, "a"},
        {"a€b", 4, "a€"},
        {"x\xF0\x9F\x97\xBA", 4, "x"},  // a four-byte character
        {"x\xF0\x9F\x97\xBA", 5, "x\xF0\x9F\x97\xBA"},
        {"\x80\x80\x80", 2, ""},  // stray continuation bytes: nothing to keep
        {"ab\xC2", 2, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" to " << c.maxBytes);
        std::string text = c.text;
        vexal::CutUtf8(text, c.maxBytes);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(CzechLocale, FormatFixedKeepsTheDecimalPoint) {
    const struct {
        double x;
        int decimals;
        const char* text;
    } cases[] = {
        {7.8331, 10, "7.8331000000"},
        {-0.001, 2, "-0.00"},
        {1234567.5, 1, "1234567.5"},
        {90.0, 0, "90"},
        {kNaN, 4, "nan"},
        {-kInf, 4, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vexal::FormatFixed(c.x, c.decimals), c.text);
    }
}

TEST_F(CzechLocale, DegWritesOneDecimalComma) {
    EXPECT_EQ(azm::Deg(7.8331), "7,83°");
    EXPECT_EQ(azm::Deg(-0.001), "-0,00°");
    EXPECT_EQ(azm::Deg(1234567.0), "1234567,00°");  // no digit grouping
    EXPECT_EQ(azm::Deg(kNaN), "nan°");
}

}  // namespace
