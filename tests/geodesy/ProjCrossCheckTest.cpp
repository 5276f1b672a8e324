// KrovakEN and GridConvergence against PROJ, an independent implementation of
// the Křovák projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "geodesy/Krovak.hpp"

#ifdef AZM_HAVE_PROJ
#include <proj.h>
#endif

namespace {

#ifdef AZM_HAVE_PROJ

constexpr double kDegree = 0.017453292519943295;

// Bessel without a datum shift, as KrovakEN takes the coordinates as given.
// PROJ's krovak gives easting = −Y and northing = −X, the east-north
// orientation of EPSG:5514, unless +czech asks for the classic signs.
class ProjKrovak : public testing::Test {
  protected:
    void SetUp() override {
        ctx_ = proj_context_create();
        pj_ = proj_create(ctx_, "+proj=krovak +ellps=bessel +units=m +no_defs");
        ASSERT_NE(pj_, nullptr) << proj_context_errno_string(ctx_, proj_context_errno(ctx_));
    }
    void TearDown() override {
        proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    PJ_COORD Geographic(double lat, double lon) const {
        return proj_coord(lon * kDegree, lat * kDegree, 0.0, 0.0);
    }

    PJ_CONTEXT* ctx_ = nullptr;
    PJ* pj_ = nullptr;
};

// 12 × 26 points on a 0.5° grid over 46.5–52° N, 11–23.5° E.
template <typename F>
void ForEachGridPoint(F f) {
    for (int i = 0; i <= 11; ++i) {
        for (int j = 0; j <= 25; ++j) {
            f(46.5 + 0.5 * i, 11.0 + 0.5 * j);
        }
    }
}

TEST_F(ProjKrovak, EastingAndNorthingAgreeWithinAMillimetre) {
    double maxDe = 0.0, maxDn = 0.0;
    int points = 0;
    ForEachGridPoint([&](double lat, double lon) {
        const PJ_COORD p = proj_trans(pj_, PJ_FWD, Geographic(lat, lon));
        double e = 0.0, n = 0.0;
        vexal::KrovakEN(lat, lon, e, n);
        EXPECT_NEAR(e, p.xy.x, 0.001) << lat << ", " << lon;
        EXPECT_NEAR(n, p.xy.y, 0.001) << lat << ", " << lon;
        maxDe = std::max(maxDe, std::fabs(e - p.xy.x));
        maxDn = std::max(maxDn, std::fabs(n - p.xy.y));
        ++points;
    });
    std::cout << points << " points: max |dE| = " << maxDe << " m, max |dN| = " << maxDn << " m\n";
    RecordProperty("max_abs_dE_m", testing::PrintToString(maxDe));
    RecordProperty("max_abs_dN_m", testing::PrintToString(maxDn));
}

// PROJ's meridian convergence is the tangent's angle with the opposite sign;
// GridConvergence is the direction of a 0.001° northward step, rounded to
// four decimals: they agree within 1e-4°, not exactly.
TEST_F(ProjKrovak, ConvergenceAgreesWithMeridianConvergence) {
    double maxDc = 0.0;
    ForEachGridPoint([&](double lat, double lon) {
        const PJ_FACTORS f = proj_factors(pj_, Geographic(lat, lon));
        ASSERT_EQ(proj_errno(pj_), 0) << lat << ", " << lon;
        const double proj = -f.meridian_convergence / kDegree;
        const double ours = vexal::GridConvergence(lat, lon);
        EXPECT_NEAR(ours, proj, 1e-4) << lat << ", " << lon;
        maxDc = std::max(maxDc, std::fabs(ours - proj));
    });
    std::cout << "max |convergence - PROJ| = " << maxDc << "°\n";
    RecordProperty("max_abs_dConvergence_deg", testing::PrintToString(maxDc));
}

#else

TEST(ProjKrovak, EastingAndNorthingAgreeWithinAMillimetre) {
    GTEST_SKIP() << "PROJ was not found at configure time (pkg-config proj; Debian package "
                    "libproj-dev, installed by scripts/setup): cross-check skipped";
}

TEST(ProjKrovak, ConvergenceAgreesWithMeridianConvergence) {
    GTEST_SKIP() << "PROJ was not found at configure time (pkg-config proj; Debian package "
                    "libproj-dev, installed by scripts/setup): cross-check skipped";
}

#endif

}  // namespace
