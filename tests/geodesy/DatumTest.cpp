// The datum step, the inverse projection and the scale factor against PROJ,
// which chooses its own transformation for EPSG:4326 ↔ EPSG:5514.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

#include "geodesy/Borders.hpp"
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

TEST(DatumStep, NamesAndAccuraciesOfTheEpsgDataset) {
    // The EPSG dataset as PROJ 9.1.1's proj.db holds it (projinfo EPSG:code).
    struct Case {
        int code;
        const char* name;
        double accuracy;
    };
    const Case cases[] = {{5239, "S-JTSK to WGS 84 (5)", 1.0},
                          {4836, "S-JTSK to WGS 84 (4)", 1.0},
                          {15965, "S-JTSK to WGS 84 (3)", 6.0},
                          {8365, "ETRS89 to S-JTSK [JTSK03] (1)", 0.001}};
    for (const Case& c : cases) {
        EXPECT_STREQ(vexal::DatumStepName(c.code), c.name);
        EXPECT_EQ(vexal::DatumStepAccuracy(c.code), c.accuracy);
    }
    EXPECT_STREQ(vexal::DatumStepName(5514), "");
    EXPECT_TRUE(std::isnan(vexal::DatumStepAccuracy(5514)));
}

// The step by the country, not by PROJ's boxes: the four Slovak towns that
// lie in the Czech step's box get the Slovak step.
TEST(DatumStep, ChosenByTheCountry) {
    struct Case {
        const char* place;  // positions as the konv tests and samples use them
        double lat, lon;
        int code;
    };
    const Case cases[] = {
        {"Praha", 50.0875, 14.4214, 5239},
        {"Brno", 49.1951, 16.6068, 5239},
        {"Hodonín (sco.wikipedia.org)", 48.8489361, 17.13222, 5239},
        {"Žilina", 49.2232, 18.7394, 4836},
        {"Skalica (en.wikipedia.org)", 48.84222, 17.22667, 4836},
        {"Bratislava", 48.1486, 17.1077, 4836},
        {"Košice", 48.7164, 21.2611, 4836},
        {"49°N 15°E, Austria at the Czech border (confluence.org visit 3504)", 49.0, 15.0, 5239},
        {"51°N 16°E, Poland, 30 km from Czechia (confluence.org visit 20383)", 51.0, 16.0, 15965},
        {"Salzburg, in neither country's box", 47.8, 13.04, 15965},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(vexal::SjtskTransformationCode(c.lat, c.lon), c.code);
        double latB = 0.0, lonB = 0.0;
        EXPECT_EQ(vexal::Wgs84ToSjtsk(c.lat, c.lon, latB, lonB), c.code);
    }
}

// The step is CountryWithin's at kBorderReach everywhere, whatever shortcut
// its lookup takes: on a grid that no cell boundary lines up with, and
// metre by metre across the Czech-Slovak border and across the reach line
// in Austria, where the answer changes within a cell.
TEST(DatumStep, IsTheCountryWithinTheReach) {
    const auto expected = [](double lat, double lon) {
        const vexal::Country c = vexal::CountryWithin(lat, lon, vexal::kBorderReach);
        return c == vexal::Country::Czechia ? 5239 : c == vexal::Country::Slovakia ? 4836 : 15965;
    };
    int differ = 0, points = 0;
    for (double lat = 46.4; lat <= 52.1; lat += 0.0071) {
        for (double lon = 10.9; lon <= 23.6; lon += 0.0113) {
            differ += vexal::SjtskTransformationCode(lat, lon) != expected(lat, lon);
            ++points;
        }
    }
    const double lines[][4] = {{48.845, 17.13222, 48.845, 17.22667}, {49.0, 14.3, 48.6, 14.3}};
    for (const auto& l : lines) {
        for (int i = 0; i <= 40000; ++i) {
            const double t = i / 40000.0;
            const double lat = l[0] + t * (l[2] - l[0]), lon = l[1] + t * (l[3] - l[1]);
            differ += vexal::SjtskTransformationCode(lat, lon) != expected(lat, lon);
            ++points;
        }
    }
    EXPECT_EQ(differ, 0) << "of " << points;
}

// The way back is PickWayBack's choice among the three steps' own
// positions, to the bit, whatever shortcut it takes: on a grid over the
// add-on's box and metre by metre across the Czech-Slovak border; and the
// three positions lie close enough for the shortcut's box (55 m).
TEST(DatumStep, WayBackIsThePickOfTheThreeSteps) {
    int differ = 0, points = 0;
    double spread = 0.0;
    const auto check = [&](double latB, double lonB) {
        double lats[3], lons[3];
        for (int i = 0; i < 3; ++i) {
            vexal::SjtskToWgs84By(vexal::kSjtskSteps[i], latB, lonB, lats[i], lons[i]);
        }
        for (int i = 0; i < 3; ++i) {
            spread = std::max(
                spread, Metres(lats[i], lats[i] - lats[(i + 1) % 3], lons[i] - lons[(i + 1) % 3]));
        }
        const vexal::SjtskBack pick = vexal::PickWayBack(lats, lons);
        const int k = pick.code == 5239 ? 0 : pick.code == 4836 ? 1 : 2;
        double lat = 0.0, lon = 0.0;
        const vexal::SjtskBack back = vexal::SjtskToWgs84(latB, lonB, lat, lon);
        differ +=
            back.code != pick.code || back.how != pick.how || lat != lats[k] || lon != lons[k];
        ++points;
    };
    for (double latB = 47.6; latB <= 51.2; latB += 0.0213) {
        for (double lonB = 11.9; lonB <= 22.7; lonB += 0.0317) {
            check(latB, lonB);
        }
    }
    for (int i = 0; i <= 8000; ++i) {
        check(48.845, 17.13222 + i * (17.22667 - 17.13222) / 8000);
    }
    EXPECT_EQ(differ, 0) << "of " << points;
    // Over the whole domain, corners included.
    for (double latB = 46.5; latB <= 52.0; latB += 0.5) {
        for (double lonB = 11.0; lonB <= 23.5; lonB += 0.5) {
            double lats[3], lons[3];
            for (int i = 0; i < 3; ++i) {
                vexal::SjtskToWgs84By(vexal::kSjtskSteps[i], latB, lonB, lats[i], lons[i]);
            }
            for (int i = 0; i < 3; ++i) {
                spread = std::max(spread, Metres(lats[i], lats[i] - lats[(i + 1) % 3],
                                                 lons[i] - lons[(i + 1) % 3]));
            }
        }
    }
    EXPECT_LT(spread, 40.0);
    std::cout << "the three steps' positions lie within " << spread << " m\n";
}

// Walking across a border where the step changes: every position's round
// trip returns it, or its twin that the way there takes to the same grid
// point; every grid point is reached from the position the way back gives,
// or said not to be, and then missed by no more than the jump.
TEST(DatumStep, RoundTripsAcrossTheBorders) {
    struct Case {
        const char* border;
        double lat0, lon0, lat1, lon1;  // a line across it
        double jump;                    // metres, at most (the two steps' difference there)
    };
    const Case cases[] = {
        {"Czechia-Slovakia, between Hodonín and Skalica", 48.845, 17.13222, 48.845, 17.22667, 1.8},
        {"Czechia's reach in Austria, south of Vyšší Brod", 48.7, 14.3, 48.35, 14.3, 16.0},
        {"Slovakia's reach in Hungary, south of Komárno", 47.8, 18.1, 47.55, 18.1, 16.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        const auto at = [&c](double t, double& lat, double& lon) {
            lat = c.lat0 + t * (c.lat1 - c.lat0);
            lon = c.lon0 + t * (c.lon1 - c.lon0);
        };
        // The change of step on the line, by bisection.
        double lo = 0.0, hi = 1.0, lat = 0.0, lon = 0.0;
        at(lo, lat, lon);
        const int firstCode = vexal::SjtskTransformationCode(lat, lon);
        at(hi, lat, lon);
        ASSERT_NE(firstCode, vexal::SjtskTransformationCode(lat, lon));
        while (hi - lo > 1e-12) {
            const double mid = 0.5 * (lo + hi);
            at(mid, lat, lon);
            (vexal::SjtskTransformationCode(lat, lon) == firstCode ? lo : hi) = mid;
        }
        // About 1 cm steps over ±20 m, in both spaces: the Bessel side's
        // walk goes through the crossing's image, shifted like it.
        const double step = 1e-7 / std::hypot(c.lat1 - c.lat0, c.lon1 - c.lon0);
        at(lo, lat, lon);
        double crossLatB = 0.0, crossLonB = 0.0;
        vexal::Wgs84ToSjtsk(lat, lon, crossLatB, crossLonB);
        const double shiftLat = crossLatB - lat, shiftLon = crossLonB - lon;
        int twins = 0, unreached = 0;
        for (int i = -2000; i <= 2000; ++i) {
            at(lo + i * step, lat, lon);
            double latB = 0.0, lonB = 0.0, backLat = 0.0, backLon = 0.0;
            const int there = vexal::Wgs84ToSjtsk(lat, lon, latB, lonB);
            // Told the step, the way back closes everywhere.
            vexal::SjtskToWgs84By(there, latB, lonB, backLat, backLon);
            EXPECT_LT(Metres(lat, backLat - lat, backLon - lon), 1e-6) << i;
            const vexal::SjtskBack back = vexal::SjtskToWgs84(latB, lonB, backLat, backLon);
            EXPECT_NE(back.how, vexal::WayBack::Nearest) << i;
            const double miss = Metres(lat, backLat - lat, backLon - lon);
            if (back.how == vexal::WayBack::Exact) {
                EXPECT_LT(miss, 1e-6) << i;
            } else {
                EXPECT_LT(miss, c.jump) << i;
                ++twins;
            }
            // The same walk on the Bessel side: a grid point's position.
            const double wantLat = lat + shiftLat, wantLon = lon + shiftLon;
            double fLat = 0.0, fLon = 0.0, gLat = 0.0, gLon = 0.0;
            const vexal::SjtskBack from = vexal::SjtskToWgs84(wantLat, wantLon, gLat, gLon);
            const int code = vexal::Wgs84ToSjtsk(gLat, gLon, fLat, fLon);
            const double reached = Metres(lat, fLat - wantLat, fLon - wantLon);
            if (from.how == vexal::WayBack::Nearest) {
                EXPECT_NE(code, from.code) << i;
                EXPECT_LT(reached, c.jump) << i;
                ++unreached;
            } else {
                EXPECT_EQ(code, from.code) << i;
                EXPECT_LT(reached, 1e-6) << i;
            }
        }
        // The step changes here, so the way there folds or leaves a gap.
        EXPECT_GT(twins + unreached, 0);
        std::cout << c.border << ": " << twins << " of 4001 positions with a twin, " << unreached
                  << " of 4001 grid points unreached\n";
    }
}

TEST(Jtsk03, RoundTripWithinAMicrometre) {
    double worst = 0.0;
    for (double lat = 47.7; lat <= 49.65; lat += 0.05) {
        for (double lon = 16.8; lon <= 22.6; lon += 0.05) {
            double latB = 0.0, lonB = 0.0, backLat = 0.0, backLon = 0.0;
            vexal::EtrsToJtsk03(lat, lon, latB, lonB);
            vexal::Jtsk03ToEtrs(latB, lonB, backLat, backLon);
            worst = std::max(worst, Metres(lat, backLat - lat, backLon - lon));
        }
    }
    EXPECT_LT(worst, 1e-6);
}

TEST(HeightReduction, IsTheGaussianSphereRatio) {
    // R / (R + h) with R = 6 380 703.61 m, by hand.
    const double cases[][2] = {{0.0, 1.0},
                               {1000.0, 6380703.61 / 6381703.61},
                               {1603.0, 6380703.61 / 6382306.61},
                               {-200.0, 6380703.61 / 6380503.61}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(vexal::HeightReduction(c[0]), c[1]) << c[0];
    }
    EXPECT_TRUE(std::isnan(vexal::HeightReduction(kNaN)));
    EXPECT_TRUE(std::isnan(vexal::CombinedScale(49.5, 15.0, kNaN)));
}

#ifdef AZM_HAVE_PROJ

constexpr double kDegree = 0.017453292519943295;

class ProjDatum : public testing::Test {
  protected:
    void SetUp() override {
        ctx_ = proj_context_create();
        proj_context_set_enable_network(ctx_, 0);
        // Each EPSG transformation itself, in its published direction.
        for (int i = 0; i < 4; ++i) {
            const std::string urn =
                "urn:ogc:def:coordinateOperation:EPSG::" + std::to_string(kCodes[i]);
            ops_[i] = proj_create(ctx_, urn.c_str());
            ASSERT_NE(ops_[i], nullptr) << urn;
        }
        toJtsk03_ = proj_create_crs_to_crs(ctx_, "EPSG:4258", "EPSG:8353", nullptr);
        ASSERT_NE(toJtsk03_, nullptr);
        reverse8367_ = proj_create(ctx_, "urn:ogc:def:coordinateOperation:EPSG::8367");
        ASSERT_NE(reverse8367_, nullptr);
        bessel_ = proj_create(ctx_, "+proj=krovak +ellps=bessel +units=m +no_defs");
        ASSERT_NE(bessel_, nullptr);
        cart_ = proj_create(ctx_, "+proj=cart +ellps=bessel");
        ASSERT_NE(cart_, nullptr);
    }
    void TearDown() override {
        for (PJ* op : ops_) {
            proj_destroy(op);
        }
        proj_destroy(toJtsk03_);
        proj_destroy(reverse8367_);
        proj_destroy(bessel_);
        proj_destroy(cart_);
        proj_context_destroy(ctx_);
    }
    // PROJ's EPSG:5514 grid of a WGS 84 position by the given step, which
    // it takes in reverse, as it does for EPSG:4326 → EPSG:5514.
    PJ_COORD Grid(int code, double lat, double lon) {
        const int i = code == 5239 ? 0 : code == 4836 ? 1 : 2;
        const PJ_COORD b = proj_trans(ops_[i], PJ_INV, proj_coord(lat, lon, 0.0, 0.0));
        return proj_trans(bessel_, PJ_FWD, proj_coord(b.v[1] * kDegree, b.v[0] * kDegree, 0, 0));
    }
    // Geocentric Bessel position of a point at height h (metres).
    PJ_COORD Cart(double lat, double lon, double h) {
        return proj_trans(cart_, PJ_FWD, proj_coord(lon * kDegree, lat * kDegree, h, 0));
    }

    static constexpr int kCodes[4] = {5239, 4836, 15965, 8365};
    PJ_CONTEXT* ctx_ = nullptr;
    PJ* ops_[4] = {nullptr, nullptr, nullptr, nullptr};
    PJ* toJtsk03_ = nullptr;
    PJ* reverse8367_ = nullptr;
    PJ* bessel_ = nullptr;
    PJ* cart_ = nullptr;
};

TEST_F(ProjDatum, Wgs84ToGridAgreesWithProjsOwnStepWithinAMicrometre) {
    double worst = 0.0;
    ForEachPoint([&](double lat, double lon) {
        double latB = 0.0, lonB = 0.0, e = 0.0, n = 0.0;
        const int code = vexal::Wgs84ToSjtsk(lat, lon, latB, lonB);
        vexal::KrovakEN(latB, lonB, e, n);
        const PJ_COORD p = Grid(code, lat, lon);
        const double d = std::hypot(e - p.xy.x, n - p.xy.y);
        EXPECT_LT(d, 1e-6) << lat << ", " << lon;
        worst = std::max(worst, d);
    });
    std::cout << "max |grid - PROJ by the same step| = " << worst << " m\n";
}

// PROJ's choice for EPSG:4326 → EPSG:5514 goes by the boxes: where it takes
// another step than the country's, the two grids differ by a metre or so.
TEST_F(ProjDatum, WhereProjsBoxesDifferTheGridsDifferByAboutAMetre) {
    PJ* byBox = proj_create_crs_to_crs(ctx_, "EPSG:4326", "EPSG:5514", nullptr);
    ASSERT_NE(byBox, nullptr);
    // Žilina, in Slovakia and in the Czech step's box.
    const PJ_COORD box = proj_trans(byBox, PJ_FWD, proj_coord(49.2232, 18.7394, 0, 0));
    const PJ_COORD own = Grid(4836, 49.2232, 18.7394);
    const double apart = std::hypot(box.xy.x - own.xy.x, box.xy.y - own.xy.y);
    EXPECT_GT(apart, 0.9);
    EXPECT_LT(apart, 1.2);
    proj_destroy(byBox);
}

TEST_F(ProjDatum, GridToWgs84InvertsTheWayThere) {
    double worst = 0.0;
    ForEachPoint([&](double lat, double lon) {
        double latB = 0.0, lonB = 0.0, e = 0.0, n = 0.0, b1 = 0.0, b2 = 0.0, backLat = 0.0,
               backLon = 0.0;
        const int code = vexal::Wgs84ToSjtsk(lat, lon, latB, lonB);
        const PJ_COORD g = Grid(code, lat, lon);
        vexal::KrovakInverseEN(g.xy.x, g.xy.y, b1, b2);
        const vexal::SjtskBack back = vexal::SjtskToWgs84(b1, b2, backLat, backLon);
        EXPECT_EQ(back.code, code);
        const double d = Metres(lat, backLat - lat, backLon - lon);
        EXPECT_LT(d, 1e-6) << lat << ", " << lon;
        worst = std::max(worst, d);
        (void)e;
        (void)n;
    });
    std::cout << "max |position - start| = " << worst << " m\n";
}

TEST_F(ProjDatum, Jtsk03AgreesWithProjWithinAMicrometre) {
    double worst = 0.0, reverse = 0.0;
    for (double lat = 47.75; lat <= 49.6; lat += 0.05) {
        for (double lon = 16.85; lon <= 22.55; lon += 0.05) {
            double latB = 0.0, lonB = 0.0, e = 0.0, n = 0.0;
            vexal::EtrsToJtsk03(lat, lon, latB, lonB);
            vexal::KrovakEN(latB, lonB, e, n);
            const PJ_COORD p = proj_trans(toJtsk03_, PJ_FWD, proj_coord(lat, lon, 0, 0));
            worst = std::max(worst, std::hypot(e - p.xy.x, n - p.xy.y));
            const PJ_COORD r = proj_trans(reverse8367_, PJ_FWD, proj_coord(latB, lonB, 0, 0));
            reverse = std::max(reverse, Metres(lat, r.v[0] - lat, r.v[1] - lon));
        }
    }
    EXPECT_LT(worst, 1e-6);
    // The published reverse is fitted on its own: about a centimetre off the
    // exact inverse, as the header says.
    EXPECT_GT(reverse, 0.003);
    EXPECT_LT(reverse, 0.015);
    std::cout << "max |JTSK03 grid - PROJ| = " << worst << " m, EPSG:8367 from the inverse "
              << reverse << " m\n";
}

TEST_F(ProjDatum, ScaleAgreesWithProjFactors) {
    ForEachPoint([&](double lat, double lon) {
        const PJ_FACTORS f = proj_factors(bessel_, proj_coord(lon * kDegree, lat * kDegree, 0, 0));
        ASSERT_EQ(proj_errno(bessel_), 0);
        // PROJ differentiates numerically, to about 1e-10.
        EXPECT_NEAR(vexal::KrovakScale(lat, lon), f.meridional_scale, 5e-10) << lat << ", " << lon;
    });
}

// The sphere's radius from the Bessel ellipsoid as PROJ holds it (EPSG:7004).
TEST_F(ProjDatum, SphereRadiusFromProjsBessel) {
    PJ* el = proj_create(ctx_, "urn:ogc:def:ellipsoid:EPSG::7004");
    ASSERT_NE(el, nullptr);
    double a = 0.0, b = 0.0, invF = 0.0;
    int computed = 0;
    ASSERT_TRUE(proj_ellipsoid_get_parameters(ctx_, el, &a, &b, &computed, &invF));
    proj_destroy(el);
    const double f = 1.0 / invF, e2 = f * (2.0 - f), s = std::sin(49.5 * kDegree);
    EXPECT_NEAR(vexal::kKrovakSphereRadius, a * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s), 0.005);
}

// A short line at height h on the ground: its grid length over its length
// there, both by PROJ (the Křovák grid and the geocentric chord), is the
// combined factor. At the Gaussian sphere's latitude the sphere's radius is
// the mean of the ellipsoid's radii there, so the two directions' mean
// agrees to 1e-8.
TEST_F(ProjDatum, CombinedScaleIsGridOverGroundLength) {
    const double heights[] = {0.0, 250.0, 1000.0, 1603.0};
    for (const double h : heights) {
        for (const double lon : {15.0, 17.0, 21.0}) {
            SCOPED_TRACE(testing::Message() << "h = " << h << ", lon = " << lon);
            const double lat = 49.5;
            double ratio = 0.0;
            for (const auto& step : {std::pair{1e-3, 0.0}, std::pair{0.0, 1.5e-3}}) {
                const PJ_COORD g0 =
                    proj_trans(bessel_, PJ_FWD, proj_coord(lon * kDegree, lat * kDegree, 0, 0));
                const PJ_COORD g1 = proj_trans(
                    bessel_, PJ_FWD,
                    proj_coord((lon + step.second) * kDegree, (lat + step.first) * kDegree, 0, 0));
                const PJ_COORD c0 = Cart(lat, lon, h),
                               c1 = Cart(lat + step.first, lon + step.second, h);
                const double grid = std::hypot(g1.xy.x - g0.xy.x, g1.xy.y - g0.xy.y);
                const double ground = std::sqrt((c1.xyz.x - c0.xyz.x) * (c1.xyz.x - c0.xyz.x) +
                                                (c1.xyz.y - c0.xyz.y) * (c1.xyz.y - c0.xyz.y) +
                                                (c1.xyz.z - c0.xyz.z) * (c1.xyz.z - c0.xyz.z));
                ratio += grid / ground / 2.0;
            }
            const double mid = lat + 0.0005;
            EXPECT_NEAR(vexal::CombinedScale(mid, lon + 0.00075, h), ratio, 1e-7);
        }
    }
}

#else

TEST(ProjDatum, Wgs84ToGridAgreesWithProjsOwnStepWithinAMicrometre) {
    GTEST_SKIP() << "PROJ was not found at configure time: cross-check skipped";
}

#endif

}  // namespace
