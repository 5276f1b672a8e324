#include "geodesy/NorthAngles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "geodesy/Krovak.hpp"
#include "geodesy/LocaleFree.hpp"
#include "tests/geodesy/Utf8Check.hpp"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NormDeg, Table) {
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        {0.0, 0.0},
        {360.0, 0.0},
        {720.5, 0.5},
        {-90.0, 270.0},
        {-0.5, 359.5},
        {359.9999999995, 0.0},
        {359.999999998, 359.999999998},
        {-1e-12, 0.0},   // 360 − 1e-12 is at least 359.999999999
        {-1e-300, 0.0},  // 360 − 1e-300 rounds to 360.0
        {1e6 + 0.25, 280.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const double r = vexal::NormDeg(c.x);
        EXPECT_EQ(r, c.expected);
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 360.0);
    }
}

TEST(NormDeg, NegativeZeroComesBackUnchanged) {
    for (double x : {-0.0, -360.0, -720.0}) {
        SCOPED_TRACE(x);
        const double r = vexal::NormDeg(x);
        EXPECT_EQ(r, 0.0);
        EXPECT_TRUE(std::signbit(r));
    }
}

TEST(NormDeg, NonFiniteGivesNaN) {
    for (double x : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(std::isnan(vexal::NormDeg(x)));
    }
}

TEST(NorthConversions, CartographicAndTrueNorth) {
    EXPECT_DOUBLE_EQ(vexal::CartographicNorthDeg(90.0, 7.8331), 97.8331);
    EXPECT_DOUBLE_EQ(vexal::TrueNorthDeg(90.0, 7.8331), 82.1669);
    EXPECT_DOUBLE_EQ(vexal::TrueNorthDeg(5.0, 7.8331), 357.1669);
    EXPECT_DOUBLE_EQ(vexal::CartographicNorthDeg(357.1669, 7.8331), 5.0);
    EXPECT_TRUE(std::isnan(vexal::CartographicNorthDeg(90.0, kNaN)));
    EXPECT_TRUE(std::isnan(vexal::TrueNorthDeg(kNaN, 7.8331)));
    EXPECT_TRUE(std::isnan(vexal::TrueNorthDeg(90.0, kInf)));
}

// A north held outside 0-360 still turns by the convergence: taken as it
// stands, 1e17 - 7.8331 is 1e17 again. Inside, the results are exactly those
// of NormDeg(north -/+ convergence).
TEST(NorthConversions, ANorthOutsideAFullTurnStillTurns) {
    struct {
        double north;
        double reduced;  // NormDeg(north), exact for these
    } const outside[] = {{1e17, 280.0}, {-1e17, 80.0}, {450.0, 90.0}, {-90.0, 270.0}, {360.0, 0.0}};
    for (const auto& c : outside) {
        EXPECT_EQ(vexal::TrueNorthDeg(c.north, 7.8331), vexal::NormDeg(c.reduced - 7.8331))
            << c.north;
        EXPECT_EQ(vexal::CartographicNorthDeg(c.north, 7.8331), vexal::NormDeg(c.reduced + 7.8331))
            << c.north;
    }
    for (const double north :
         {0.0, 5.0, 82.1669, 90.0, 359.9999999995, std::nextafter(360.0, 0.0)}) {
        EXPECT_EQ(vexal::TrueNorthDeg(north, 7.8331), vexal::NormDeg(north - 7.8331)) << north;
        EXPECT_EQ(vexal::CartographicNorthDeg(north, 7.8331), vexal::NormDeg(north + 7.8331))
            << north;
    }
}

// The convergences are PROJ's, as in KrovakTest's table.
TEST(ConvAt, AreaTestComesFirst) {
    EXPECT_EQ(azm::ConvAt(50.0875, 14.4214), 7.8331);
    // GridConvergence alone accepts this corner (10.4004), the area does not.
    EXPECT_EQ(vexal::GridConvergence(46.5, 11.0), 10.4004);
    EXPECT_TRUE(std::isnan(azm::ConvAt(46.5, 11.0)));
    EXPECT_TRUE(std::isnan(azm::ConvAt(52.0, 23.5)));
    EXPECT_TRUE(std::isnan(azm::ConvAt(kNaN, 14.4214)));
    EXPECT_TRUE(std::isnan(azm::ConvAt(50.0875, kInf)));
    EXPECT_EQ(azm::ConvAt(47.7, 12.0), 9.6644);
    EXPECT_EQ(azm::ConvAt(51.1, 22.6), 1.6582);
}

TEST(Deg, Table) {
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {
        {7.8331, "7,83°"},    {-7.8331, "-7,83°"}, {90.0, "90,00°"}, {359.996, "360,00°"},
        {-0.001, "-0,00°"},   {-0.0, "-0,00°"},    {0.125, "0,12°"}, {0.375, "0,38°"},
        {1e6, "1000000,00°"}, {kNaN, "nan°"},      {-kNaN, "nan°"},  {kInf, "inf°"},
        {-kInf, "-inf°"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(azm::Deg(c.x), c.text);
    }
    // The NaN an infinite north turns into has its sign bit set.
    EXPECT_EQ(azm::Deg(vexal::NormDeg(kInf)), "nan°");
}

// The text once went into a 32-byte buffer cut by bytes: for 1e26 the 30
// digits and decimals plus the two-byte degree sign make 32 bytes, and the cut
// at 31 left the first byte of the degree sign, invalid UTF-8.
TEST(Deg, AbsurdValuesAreCutBetweenCharacters) {
    const std::string full1e26 = vexal::FormatFixed(1e26, 2) + "°";
    ASSERT_EQ(full1e26.size(), 32u) << "the fixture no longer shows the byte cut";

    for (double magnitude = 1e20; magnitude < 1e31; magnitude *= 10.0) {
        for (double x : {magnitude, -magnitude, magnitude * 3.7, -magnitude * 3.7}) {
            SCOPED_TRACE(x);
            std::string full = vexal::FormatFixed(x, 2) + "°";
            full.replace(full.find('.'), 1, ",");
            const std::string text = azm::Deg(x);
            EXPECT_LE(text.size(), 31u);
            EXPECT_TRUE(IsValidUtf8(text)) << text;
            EXPECT_EQ(full.compare(0, text.size(), text), 0) << text;
            if (full.size() <= 31) {
                EXPECT_EQ(text, full);
            } else {
                EXPECT_GE(text.size(), 30u);  // only the degree sign goes
            }
        }
    }
    EXPECT_EQ(azm::Deg(1e26), "100000000000000004764729344,00");
    const std::string huge = azm::Deg(std::numeric_limits<double>::max());
    EXPECT_EQ(huge.size(), 31u);
    EXPECT_TRUE(IsValidUtf8(huge));
}

TEST(RotatePoint, QuarterTurnsAndGeneralAngle) {
    const double halfPi = 90.0 * 0.017453292519943295;
    double x = 0.0, y = 0.0;
    azm::RotatePoint(1.0, 0.0, halfPi, x, y);
    EXPECT_NEAR(x, 6.1e-17, 0.1e-17);
    EXPECT_EQ(y, 1.0);
    azm::RotatePoint(0.0, 1.0, halfPi, x, y);
    EXPECT_EQ(x, -1.0);
    EXPECT_NEAR(y, 6.1e-17, 0.1e-17);

    // A turn by the Praha convergence keeps the length and adds the angle.
    const double angle = 7.8331 * 0.017453292519943295;
    azm::RotatePoint(-742888.09, -1043086.04, angle, x, y);
    EXPECT_NEAR(std::hypot(x, y), std::hypot(-742888.09, -1043086.04), 1e-6);
    EXPECT_NEAR(std::atan2(y, x), std::atan2(-1043086.04, -742888.09) + angle, 1e-12);

    // Turning back in place restores the point.
    double px = 12.5, py = -3.25;
    azm::RotatePoint(px, py, angle, px, py);
    azm::RotatePoint(px, py, -angle, px, py);
    EXPECT_NEAR(px, 12.5, 1e-12);
    EXPECT_NEAR(py, -3.25, 1e-12);

    azm::RotatePoint(1.0, 1.0, kNaN, x, y);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_TRUE(std::isnan(y));
}

}  // namespace
