// The numbers azimora-konv writes, judged by the C library's own printf
// (glibc's "%.17g" and "%.4f" in the "C" locale), which the tool's text must
// match byte for byte: the round-to-even cases on exact binary halves, the
// places where one more digit appears, and a sweep over the ranges that the
// rows' coordinates and convergences take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/azimora-konv/Text.hpp"

namespace {

using vexal::konv::AppendFixed;
using vexal::konv::AppendSignificant17;

std::string Printf(const char* format, double x, int decimals = 0) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, decimals, x);
    return buf;
}

std::string Significant17(double x) {
    std::string out = "row;";  // appended, not assigned
    AppendSignificant17(out, x);
    return out;
}

std::string Fixed(double x, int decimals) {
    std::string out = "row;";
    AppendFixed(out, x, decimals);
    return out;
}

TEST(KonvNumbers, WrittenAsPrintfWritesThem) {
    const double cases[] = {
        1.0,
        -1.0,
        9.9999999999999982,   // the last double below 10: 17 nines round up
        9.999999999999998,    // and the one before it
        99999999999999.98,    // 16 digits of nines and a fraction
        1000000.00048828125,  // an exact half in the 18th digit: to even, down
        1000000.00146484375,  // and up
        50.087500000000006,   // a latitude a step above its decimal text
        14.4214,              // one that has no exact double
        -742798.75,           // a grid coordinate with a short exact fraction
        -1043010.4800000001,  // and one without
        -744397.95359431207,  // an easting the tool wrote for the bench's points
        0.5,                  // below 1: the general path
        0.0,                  // zero and negative zero
        -0.0,
        4503599627370495.5,    // below 2^52, a fraction
        4503599627370496.0,    // 2^52: the general path
        1e16,                  // seventeen digits
        123456789012345678.0,  // beyond
        1e-300,                // tiny
        5e-324,                // the smallest subnormal
        1.03125,               // exact half at the fifth decimal
        1.09375,               // and one that rounds up to even
        -0.00005,              // rounds to a negative zero
        2.99995,               // no exact double: just below or above
        7.5249,                // convergences
        -7.5249,
        9999999999.99995,  // fixed: at the edge of the short path
        12345678901.5,     // fixed: beyond it
    };
    for (const double x : cases) {
        EXPECT_EQ(Significant17(x), "row;" + Printf("%.*g", x, 17)) << x;
        for (int decimals : {0, 1, 4, 8, 9}) {
            EXPECT_EQ(Fixed(x, decimals), "row;" + Printf("%.*f", x, decimals))
                << x << " with " << decimals;
        }
    }
}

// Values spread over latitudes, longitudes, EPSG:5514's coordinates and the
// convergences, and over every binary exponent between 2^-70 and 2^70, all
// against printf.
TEST(KonvNumbers, SweepAgainstPrintf) {
    std::uint64_t state = 2026;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    int differ = 0;
    for (int i = 0; i < 200000 && differ < 5; ++i) {
        const double ranges[][2] = {
            {47.0, 52.0}, {11.0, 23.5}, {-905000.0, -150000.0}, {-1300000.0, -930000.0},
            {2.0, 10.0},  {-10.0, 10.0}};
        double xs[7];
        for (int r = 0; r < 6; ++r) {
            xs[r] = ranges[r][0] + (ranges[r][1] - ranges[r][0]) * next();
        }
        xs[6] = std::ldexp(1.0 + next(), static_cast<int>(next() * 141.0) - 70) *
                (next() < 0.5 ? -1.0 : 1.0);
        // Convergences are written after rounding to four decimals.
        xs[4] = std::floor(xs[4] * 10000.0 + 0.5) / 10000.0;
        for (const double x : xs) {
            const bool same17 = Significant17(x) == "row;" + Printf("%.*g", x, 17);
            const bool same4 = Fixed(x, 4) == "row;" + Printf("%.*f", x, 4);
            EXPECT_TRUE(same17) << Significant17(x) << " " << Printf("%.*g", x, 17);
            EXPECT_TRUE(same4) << Fixed(x, 4) << " " << Printf("%.*f", x, 4);
            differ += !same17 || !same4;
        }
    }
}

}  // namespace
