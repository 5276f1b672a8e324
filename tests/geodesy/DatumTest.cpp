// The datum step, the inverse projection and the scale factor against PROJ,
// which chooses its own transformation for EPSG:4326 ↔ EPSG:5514.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "geodesy/Datum.hpp"
#include "geodesy/Krovak.hpp"

#ifdef AZM_HAVE_PROJ
#include <proj.h>
#endif

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The length of a small step in degrees at a latitude, to a few per cent.
double Metres(double lat, double dLat, double dLon) {
    return std::hypot(dLat * 111200.0, dLon * 111200.0 * std::cos(lat * 0.017453292519943295));
}

// 0.17° × 0.265°: 21 × 41 points over 47.7–51.1° N, 12.0–22.6° E, with lines
// close to the borders between the transformations' areas.
template <typename F>
void ForEachPoint(F f) {
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 40; ++j) {
            f(47.7 + 0.17 * i, 12.0 + 0.265 * j);
        }
    }
}

TEST(KrovakInverseEN, ReturnsTheProjectedPosition) {
    double worst = 0.0;
    for (double lat = 46.5; lat <= 52.0; lat += 0.25) {
        for (double lon = 11.0; lon <= 23.5; lon += 0.25) {
            double e = 0.0, n = 0.0, backLat = 0.0, backLon = 0.0;
            vexal::KrovakEN(lat, lon, e, n);
            vexal::KrovakInverseEN(e, n, backLat, backLon);
            worst = std::max({worst, std::fabs(backLat - lat), std::fabs(backLon - lon)});
        }
    }
    EXPECT_LT(worst, 1e-9);
}

TEST(KrovakInverseEN, ReferencePoint) {
    double lat = 0.0, lon = 0.0;
    vexal::KrovakInverseEN(-568990.995, -1050538.631, lat, lon);
    // EPSG Guidance Note 7-2's Krovak example the other way (see KrovakTest):
    // 50°12′32.442″ N, 16°50′59.179″ E; a millimetre is about 1e-8°.
    EXPECT_NEAR(lat, 50.20901166666667, 2e-8);
    EXPECT_NEAR(lon, 16.849771944444445, 2e-8);
}

// Along the grid's X axis the scale is least where the pseudo-standard
// parallel crosses it: k0 there, but for the Gaussian sphere's own scale,
// which is 1 to within about 1e-7 so close to the reference latitude.
TEST(KrovakScale, LeastOnThePseudoStandardParallel) {
    double least = 2.0;
    for (double northing = -1400000.0; northing <= -1200000.0; northing += 50.0) {
        double lat = 0.0, lon = 0.0;
        vexal::KrovakInverseEN(0.0, northing, lat, lon);
        least = std::min(least, vexal::KrovakScale(lat, lon));
    }
    EXPECT_NEAR(least, 0.9999, 1e-7);
}

TEST(Datum, NonFiniteInputGivesNonFiniteOutput) {
    const double cases[][2] = {{kNaN, 15.0}, {50.0, kNaN}};
    for (const auto& c : cases) {
        double a = 0.0, b = 0.0;
        vexal::Wgs84ToSjtsk(c[0], c[1], a, b);
        EXPECT_FALSE(std::isfinite(a) && std::isfinite(b));
        vexal::SjtskToWgs84(c[0], c[1], a, b);
        EXPECT_FALSE(std::isfinite(a) && std::isfinite(b));
        EXPECT_FALSE(std::isfinite(vexal::KrovakScale(c[0], c[1])));
        vexal::KrovakInverseEN(c[0], c[1], a, b);
        EXPECT_FALSE(std::isfinite(a) && std::isfinite(b));
    }
}

#ifdef AZM_HAVE_PROJ

class ProjDatum : public testing::Test {
  protected:
    void SetUp() override {
        ctx_ = proj_context_create();
        proj_context_set_enable_network(ctx_, 0);
        // EPSG:4326 takes latitude first, in and out.
        toGrid_ = proj_create_crs_to_crs(ctx_, "EPSG:4326", "EPSG:5514", nullptr);
        ASSERT_NE(toGrid_, nullptr);
        bessel_ = proj_create(ctx_, "+proj=krovak +ellps=bessel +units=m +no_defs");
        ASSERT_NE(bessel_, nullptr);
    }
    void TearDown() override {
        proj_destroy(bessel_);
        proj_destroy(toGrid_);
        proj_context_destroy(ctx_);
    }

    PJ_CONTEXT* ctx_ = nullptr;
    PJ* toGrid_ = nullptr;
    PJ* bessel_ = nullptr;
};

TEST_F(ProjDatum, Wgs84ToGridWithinACentimetre) {
    double worst = 0.0;
    ForEachPoint([&](double lat, double lon) {
        const PJ_COORD p = proj_trans(toGrid_, PJ_FWD, proj_coord(lat, lon, 0.0, 0.0));
        double latB = 0.0, lonB = 0.0, e = 0.0, n = 0.0;
        vexal::Wgs84ToSjtsk(lat, lon, latB, lonB);
        vexal::KrovakEN(latB, lonB, e, n);
        EXPECT_NEAR(e, p.xy.x, 0.01) << lat << ", " << lon;
        EXPECT_NEAR(n, p.xy.y, 0.01) << lat << ", " << lon;
        worst = std::max({worst, std::fabs(e - p.xy.x), std::fabs(n - p.xy.y)});
    });
    std::cout << "max |grid - PROJ| = " << worst << " m\n";
}

// PROJ's own way back is approximate (millimetres) and near the areas' edges
// may take another transformation (metres), so the way back is held to PROJ's
// way there: the grid position PROJ gives must lead back to where it started.
TEST_F(ProjDatum, GridToWgs84InvertsProjsWayThere) {
    double worst = 0.0;
    ForEachPoint([&](double lat, double lon) {
        const PJ_COORD g = proj_trans(toGrid_, PJ_FWD, proj_coord(lat, lon, 0.0, 0.0));
        double latB = 0.0, lonB = 0.0, backLat = 0.0, backLon = 0.0;
        vexal::KrovakInverseEN(g.xy.x, g.xy.y, latB, lonB);
        vexal::SjtskToWgs84(latB, lonB, backLat, backLon);
        const double d = Metres(lat, backLat - lat, backLon - lon);
        EXPECT_LT(d, 0.001) << lat << ", " << lon;
        worst = std::max(worst, d);
    });
    std::cout << "max |position - start| = " << worst << " m\n";
}

TEST_F(ProjDatum, RoundTripWithinAMillimetre) {
    double worst = 0.0;
    ForEachPoint([&](double lat, double lon) {
        double latB = 0.0, lonB = 0.0, e = 0.0, n = 0.0, b1 = 0.0, b2 = 0.0, backLat = 0.0,
               backLon = 0.0;
        vexal::Wgs84ToSjtsk(lat, lon, latB, lonB);
        vexal::KrovakEN(latB, lonB, e, n);
        vexal::KrovakInverseEN(e, n, b1, b2);
        vexal::SjtskToWgs84(b1, b2, backLat, backLon);
        const double d = Metres(lat, backLat - lat, backLon - lon);
        EXPECT_LT(d, 0.001) << lat << ", " << lon;
        worst = std::max(worst, d);
    });
    std::cout << "max round trip = " << worst << " m\n";
}

TEST_F(ProjDatum, ScaleAgreesWithProjFactors) {
    ForEachPoint([&](double lat, double lon) {
        const PJ_FACTORS f = proj_factors(
            bessel_, proj_coord(lon * 0.017453292519943295, lat * 0.017453292519943295, 0, 0));
        ASSERT_EQ(proj_errno(bessel_), 0);
        // PROJ differentiates numerically, to about 1e-10.
        EXPECT_NEAR(vexal::KrovakScale(lat, lon), f.meridional_scale, 5e-10) << lat << ", " << lon;
    });
}

#else

TEST(ProjDatum, Wgs84ToGridWithinACentimetre) {
    GTEST_SKIP() << "PROJ was not found at configure time: cross-check skipped";
}

#endif

}  // namespace
