#include "geodesy/Krovak.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLambda0Deg = 24.833333333333332;

// The reference point of EPSG Guidance Note 7-2's worked example of the
// Krovak projection (method 9819): 50°12′32.442″ N, 16°50′59.179″ E on the
// Bessel ellipsoid, whose southing X and westing Y EPSG:5514 gives as
// northing −X and easting −Y. PROJ's krovak with EPSG:5514's parameters and
// no datum shift gives −568990.9954, −1050538.6308 there.
TEST(KrovakEN, ReferencePointToTheMillimetre) {
    double e = 0.0, n = 0.0;
    vexal::KrovakEN(50.20901166666667, 16.849771944444445, e, n);
    EXPECT_NEAR(e, -568990.995, 0.0005);
    EXPECT_NEAR(n, -1050538.631, 0.0005);
}

// At the projection centre (49°30′ N on the cone's axis) PROJ's krovak with
// EPSG:5514's parameters and no datum shift gives northing −1159048.1595.
TEST(KrovakEN, ProjectionCentre) {
    double e = 1.0, n = 0.0;
    vexal::KrovakEN(49.5, kLambda0Deg, e, n);
    EXPECT_NEAR(n, -1159048.160, 0.0005);
    EXPECT_EQ(e, 0.0);
}

TEST(KrovakEN, EastingIsNegativeZeroOnTheConeAxis) {
    for (double lat : {46.5, 47.7, 49.5, 50.0875, 51.1, 52.0}) {
        SCOPED_TRACE(lat);
        double e = 1.0, n = 0.0;
        vexal::KrovakEN(lat, kLambda0Deg, e, n);
        EXPECT_EQ(e, 0.0);
        EXPECT_TRUE(std::signbit(e));
        EXPECT_LT(n, 0.0);
    }
}

// East-north orientation (EPSG:5514): both coordinates negative over the
// country, easting growing eastward, northing growing northward.
TEST(KrovakEN, EastNorthOrientation) {
    for (double lat = 47.7; lat <= 51.1; lat += 0.85) {
        for (double lon = 12.0; lon <= 22.6; lon += 1.325) {
            SCOPED_TRACE(testing::Message() << lat << ", " << lon);
            double e = 0.0, n = 0.0, eEast = 0.0, nEast = 0.0, eNorth = 0.0, nNorth = 0.0;
            vexal::KrovakEN(lat, lon, e, n);
            vexal::KrovakEN(lat, lon + 0.01, eEast, nEast);
            vexal::KrovakEN(lat + 0.01, lon, eNorth, nNorth);
            EXPECT_LT(e, 0.0);
            EXPECT_LT(n, 0.0);
            EXPECT_GT(eEast, e);
            EXPECT_GT(nNorth, n);
        }
    }
}

TEST(KrovakEN, NonFiniteInputGivesNonFiniteOutput) {
    const double cases[][2] = {{kNaN, 15.0}, {50.0, kNaN},  {kInf, 15.0},
                               {50.0, kInf}, {-kInf, 15.0}, {50.0, -kInf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1]);
        double e = 0.0, n = 0.0;
        vexal::KrovakEN(c[0], c[1], e, n);
        EXPECT_FALSE(std::isfinite(e));
        EXPECT_FALSE(std::isfinite(n));
    }
}

struct ConvergenceCase {
    double lat, lon, convergence;
};

// PROJ's meridian convergence (proj -V, krovak with EPSG:5514's parameters
// and no datum shift) at each point, its sign turned, rounded to four
// decimals, so the expected doubles are the nearest doubles to these decimals
// and compare exactly; e.g. −7.83310340 at Praha.
TEST(GridConvergence, Table) {
    const ConvergenceCase cases[] = {
        {50.0875, 14.4214, 7.8331}, {49.1951, 16.6068, 6.1695}, {48.1486, 17.1077, 5.7877},
        {48.7164, 21.2611, 2.6676}, {50.0, 15.0, 7.3909},       {49.0, 20.0, 3.6121},
        {47.7, 12.0, 9.6644},       {47.7, 22.6, 1.6665},       {51.1, 12.0, 9.6973},
        {51.1, 22.6, 1.6582},       {46.5, 11.0, 10.4004},      {46.5, 23.5, 0.9935},
        {52.0, 11.0, 10.4731},      {52.0, 23.5, 0.9844},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
        EXPECT_EQ(vexal::GridConvergence(c.lat, c.lon), c.convergence);
    }
}

TEST(GridConvergence, NaNOutsideTheAcceptedAreaOrForNonFiniteInput) {
    const double cases[][2] = {
        {46.4999, 15.0}, {52.0001, 15.0}, {50.0, 10.9999}, {50.0, 23.5001},
        {kNaN, 15.0},    {50.0, kNaN},    {kInf, 15.0},    {50.0, kInf},
        {-kInf, 15.0},   {50.0, -kInf},   {kNaN, kNaN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1]);
        EXPECT_TRUE(std::isnan(vexal::GridConvergence(c[0], c[1])));
    }
}

TEST(GridConvergence, PositiveAndHasFourDecimalsAcrossTheArea) {
    for (double lat = 46.5; lat <= 52.0; lat += 0.25) {
        for (double lon = 11.0; lon <= 23.5; lon += 0.5) {
            SCOPED_TRACE(testing::Message() << lat << ", " << lon);
            const double c = vexal::GridConvergence(lat, lon);
            EXPECT_GT(c, 0.9);
            EXPECT_LT(c, 10.5);
            EXPECT_EQ(std::round(c * 10000.0) / 10000.0, c);
        }
    }
}

TEST(JsRound, RoundsHalfUpInDoublePrecision) {
    const double cases[][2] = {
        {2.5, 3.0}, {-2.5, -2.0}, {-0.5, 0.0},        {0.49999999999999994, 1.0},
        {1.4, 1.0}, {-1.6, -2.0}, {78331.0, 78331.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        const double r = vexal::konv_detail::JsRound(c[0]);
        EXPECT_EQ(r, c[1]);
        EXPECT_EQ(std::signbit(r), std::signbit(c[1]));
    }
    EXPECT_TRUE(std::isnan(vexal::konv_detail::JsRound(kNaN)));
}

TEST(InCzSk, BoundsAreInclusiveAndNonFiniteIsOutside) {
    struct Case {
        double lat, lon;
        bool inside;
    };
    const Case cases[] = {
        {47.7, 12.0, true},       {51.1, 22.6, true},   {47.7, 22.6, true},   {51.1, 12.0, true},
        {50.0875, 14.4214, true}, {47.69, 15.0, false}, {51.11, 15.0, false}, {50.0, 11.99, false},
        {50.0, 22.61, false},     {kNaN, 15.0, false},  {50.0, kNaN, false},  {kInf, 15.0, false},
        {50.0, -kInf, false},     {46.5, 11.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
        EXPECT_EQ(azm::InCzSk(c.lat, c.lon), c.inside);
    }
}

}  // namespace
