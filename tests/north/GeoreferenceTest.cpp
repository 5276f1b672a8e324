// The georeference's pure parts: which north the plan lies by, the plan's x
// axis in the grid, the survey point's estimated grid position and the way
// back to latitude and longitude, the grid scale and the unset georeference.
#include "geodesy/NorthAngles.hpp"
#include "north/Georeference.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geodesy/Datum.hpp"
#include "geodesy/Krovak.hpp"

#ifdef AZM_HAVE_PROJ
#include <proj.h>
#endif

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDegToRad = 0.017453292519943295;

// Prague and Košice, in WGS 84.
constexpr azm::LatLon kPraha{50.0875, 14.4214};
constexpr azm::LatLon kKosice{48.7164, 21.2611};

// The names of the EPSG registry: EPSG:5514 "S-JTSK / Krovak East North",
// EPSG:8353 "S-JTSK [JTSK03] / Krovak East North", their datums' names.
TEST(Georeference, TheTwoGridsWriteAllSixTexts) {
    const struct {
        azm::GridSystem system;
        azm::CrsNames want;
    } cases[] = {
        {azm::GridSystem::Sjtsk,
         {"EPSG:5514", "S-JTSK / Krovak East North", "S-JTSK", "Bpv", "K\xC5\x99ov\xC3\xA1k", ""}},
        {azm::GridSystem::Jtsk03,
         {"EPSG:8353", "S-JTSK [JTSK03] / Krovak East North", "S-JTSK [JTSK03]", "Bpv",
          "K\xC5\x99ov\xC3\xA1k", ""}},
    };
    for (const auto& c : cases) {
        const azm::CrsNames crs = azm::CrsOf(c.system);
        SCOPED_TRACE(c.want.name);
        EXPECT_EQ(crs.name, c.want.name);
        EXPECT_EQ(crs.description, c.want.description);
        EXPECT_EQ(crs.geodeticDatum, c.want.geodeticDatum);
        EXPECT_EQ(crs.verticalDatum, c.want.verticalDatum);
        EXPECT_EQ(crs.mapProjection, c.want.mapProjection);
        EXPECT_EQ(crs.mapZone, c.want.mapZone);
    }
}

TEST(Georeference, AStoredNameCountsAsSjtskByCodeOrByName) {
    const struct {
        const char* name;
        bool sjtsk;
    } cases[] = {
        {"EPSG:5514", true},
        {"EPSG:5513", true},
        {"EPSG:8352", true},
        {"EPSG:8353", true},
        {"epsg:5514", true},
        {"EPSG::5514", true},
        {"urn:ogc:def:crs:EPSG::8353", true},
        {"S-JTSK / Krovak East North", true},  // the samples' name
        {"S-JTSK [JTSK03] / Krovak East North", true},
        {"K\xC5\x99ov\xC3\xA1k", true},
        {"KROVAK", true},
        {"ETRS89 / UTM zone 32N", false},  // the München sample's name
        {"EPSG:25832", false},
        {"EPSG:4326", false},
        {"EPSG:55140", false},
        {"EPSG:15514", false},
        {"5514", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(azm::NamesSjtsk(c.name), c.sjtsk) << c.name;
}

// Stored numbers read as Y and X only under an S-JTSK name, whichever way
// the south-west grids' values were written.
TEST(Georeference, AStoredGeoreferenceIsReadAsWhatItIs) {
    using azm::GridSystem;
    using azm::StoredKind;
    constexpr double Y = 742123.456, X = 1043210.987;
    const struct {
        const char* name;
        double eastings, northings;
        StoredKind kind;
        GridSystem system;
        bool southWest;
    } cases[] = {
        {"", 0.0, 0.0, StoredKind::None, GridSystem::Sjtsk, false},
        {"EPSG:5514", -Y, -X, StoredKind::Sjtsk, GridSystem::Sjtsk, false},
        {"S-JTSK / Krovak East North", -Y, -X, StoredKind::Sjtsk, GridSystem::Sjtsk, false},
        {"EPSG:5513", Y, X, StoredKind::Sjtsk, GridSystem::Sjtsk, true},
        {"EPSG:5513", X, Y, StoredKind::Sjtsk, GridSystem::Sjtsk, true},
        {"EPSG:5513", -Y, -X, StoredKind::Sjtsk, GridSystem::Sjtsk, true},
        {"EPSG:8353", -Y, -X, StoredKind::Sjtsk, GridSystem::Jtsk03, false},
        {"EPSG:8352", Y, X, StoredKind::Sjtsk, GridSystem::Jtsk03, true},
        {"S-JTSK [JTSK03] / Krovak East North", -Y, -X, StoredKind::Sjtsk, GridSystem::Jtsk03,
         false},
        {"ETRS89 / UTM zone 32N", 691600.0, 5334760.0, StoredKind::Foreign, GridSystem::Sjtsk,
         false},
        {"", 691600.0, 5334760.0, StoredKind::Foreign, GridSystem::Sjtsk, false},
        {"EPSG:5514", Y, -X, StoredKind::Foreign, GridSystem::Sjtsk, false},
        {"EPSG:5514", 0.0, 0.0, StoredKind::Foreign, GridSystem::Sjtsk, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.eastings));
        const azm::StoredGeoref got = azm::ReadStored(c.name, c.eastings, c.northings);
        EXPECT_EQ(got.kind, c.kind);
        if (c.kind != StoredKind::Sjtsk)
            continue;
        EXPECT_EQ(got.system, c.system);
        EXPECT_EQ(got.southWest, c.southWest);
        EXPECT_EQ(got.yx.y, Y);
        EXPECT_EQ(got.yx.x, X);
    }
}

// Within 100 m the typed values are written; beyond, or unknown, the user
// is asked. Distances by Pythagoras' 3-4-5.
TEST(Georeference, TypedYXFarFromTheLocationAsk) {
    const azm::GridYX at{742123.456, 1043210.987};
    const struct {
        double dy, dx;
        double distance;
        bool ask;
    } cases[] = {
        {0.0, 0.0, 0.0, false},     {30.0, 40.0, 50.0, false},      {60.0, -80.0, 100.0, false},
        {-60.0, 80.5, 100.4, true}, {3000.0, 4000.0, 5000.0, true},
    };
    for (const auto& c : cases) {
        const azm::LocationGap gap = azm::GapToLocation({at.y + c.dy, at.x + c.dx}, at);
        EXPECT_NEAR(gap.distance, c.distance, 0.05) << c.dy << " " << c.dx;
        EXPECT_EQ(gap.ask, c.ask) << c.dy << " " << c.dx;
    }
    EXPECT_TRUE(azm::GapToLocation(at, {kNaN, kNaN}).ask);
    EXPECT_TRUE(azm::GapToLocation({kInf, at.x}, at).ask);
}

TEST(Georeference, GridCartoNorthIsTheStoredOneUnderTrueNorth) {
    struct Case {
        azm::State st;
        double north;
        double want;
    };
    const std::vector<Case> cases = {
        {{false, 0.0, 90.0}, 84.4, 84.4},       // cartographic north: the project north
        {{false, 0.0, 90.0}, -275.6, 84.4},     // normalised
        {{false, 5.0, 70.0}, 90.0, 90.0},       // a stale stored north counts for nothing
        {{true, 7.8331, 90.0}, 82.1669, 90.0},  // true north: the stored k, not north + convergence
        {{true, 7.8331, 450.0}, 82.1669, 90.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(azm::GridCartoNorth(c.st, c.north), c.want, 1e-12) << c.north;
    EXPECT_TRUE(std::isnan(azm::GridCartoNorth({}, kNaN)));
    EXPECT_TRUE(std::isnan(azm::GridCartoNorth({true, 7.0, 90.0}, kInf)));
}

TEST(Georeference, PlanXAxisLiesAt90MinusKFromGridEast) {
    struct Case {
        double k;
        double abscissa, ordinate;
    };
    const std::vector<Case> cases = {
        {90.0, 1.0, 0.0},    // grid north up the plan: x is grid east
        {0.0, 0.0, 1.0},     // grid north along +x
        {180.0, 0.0, -1.0},  // grid north along −x: x points grid south
        {84.4, std::cos(5.6 * kDegToRad), std::sin(5.6 * kDegToRad)},
        {95.0, std::cos(-5.0 * kDegToRad), std::sin(-5.0 * kDegToRad)},
    };
    for (const Case& c : cases) {
        const azm::GridAxis ax = azm::PlanXAxis(c.k);
        EXPECT_NEAR(ax.abscissa, c.abscissa, 1e-15) << c.k;
        EXPECT_NEAR(ax.ordinate, c.ordinate, 1e-15) << c.k;
        EXPECT_NEAR(std::hypot(ax.abscissa, ax.ordinate), 1.0, 1e-15) << c.k;
    }
    const azm::GridAxis bad = azm::PlanXAxis(kNaN);
    EXPECT_TRUE(std::isnan(bad.abscissa) && std::isnan(bad.ordinate));
}

// A survey point away from the origin is carried into the grid turned by
// 90° − k; Y grows westward and X southward.
TEST(Georeference, SurveyPointIsCarriedFromTheOrigin) {
    struct Case {
        double sx, sy, k;
        double dY, dX;  // change against the origin's own Y, X
    };
    const double c = std::cos(5.6 * kDegToRad), s = std::sin(5.6 * kDegToRad);
    const std::vector<Case> cases = {
        {100.0, 0.0, 90.0, -100.0, 0.0},     // 100 m grid east
        {0.0, 100.0, 90.0, 0.0, -100.0},     // 100 m grid north
        {100.0, 0.0, 0.0, 0.0, -100.0},      // plan x is grid north
        {-30.0, 40.0, 180.0, -40.0, -30.0},  // plan y is grid east
        {100.0, 50.0, 84.4, -(100.0 * c - 50.0 * s), -(100.0 * s + 50.0 * c)},
    };
    for (const azm::LatLon at : {kPraha, kKosice}) {
        const azm::GridYX origin = azm::ProposeSurveyYX(at, 0.0, 0.0, 90.0);
        for (const Case& t : cases) {
            const azm::GridYX p = azm::ProposeSurveyYX(at, t.sx, t.sy, t.k);
            EXPECT_NEAR(p.y - origin.y, t.dY, 1e-6) << t.sx << " " << t.sy << " " << t.k;
            EXPECT_NEAR(p.x - origin.x, t.dX, 1e-6) << t.sx << " " << t.sy << " " << t.k;
        }
    }
}

// The positive Y, X of the survey are EPSG:5514's easting and northing with
// the sign turned, after the datum step.
TEST(Georeference, ProposalIsTheDatumStepThenKrovak) {
    for (const azm::LatLon at : {kPraha, kKosice}) {
        double latB = 0.0, lonB = 0.0, e = 0.0, n = 0.0;
        vexal::Wgs84ToSjtsk(at.lat, at.lon, latB, lonB);
        vexal::KrovakEN(latB, lonB, e, n);
        const azm::GridYX p = azm::ProposeSurveyYX(at, 0.0, 0.0, 84.4);
        EXPECT_EQ(p.y, -e);
        EXPECT_EQ(p.x, -n);
        EXPECT_GT(p.y, 200000.0);
        EXPECT_GT(p.x, 900000.0);
    }
    const azm::GridYX bad = azm::ProposeSurveyYX({kNaN, 14.0}, 0.0, 0.0, 90.0);
    EXPECT_FALSE(std::isfinite(bad.y) && std::isfinite(bad.x));
}

TEST(Georeference, OriginFromSurveyReturnsTheStart) {
    struct Case {
        azm::LatLon at;
        double sx, sy, k;
    };
    const std::vector<Case> cases = {
        {kPraha, 0.0, 0.0, 90.0},
        {kPraha, 250.0, -120.0, 82.1669},
        {kKosice, -40.0, 15.0, 93.5},
        {{49.2, 16.6}, 1000.0, 1000.0, 0.0},
    };
    for (const Case& c : cases) {
        const azm::GridYX yx = azm::ProposeSurveyYX(c.at, c.sx, c.sy, c.k);
        const azm::LatLon back = azm::OriginFromSurvey(yx, c.sx, c.sy, c.k);
        // 1e-9° is about 0.1 mm.
        EXPECT_NEAR(back.lat, c.at.lat, 1e-9) << c.at.lat << " " << c.k;
        EXPECT_NEAR(back.lon, c.at.lon, 1e-9) << c.at.lon << " " << c.k;
    }
}

// The scale is the ratio of a grid distance to the Bessel ellipsoid's one:
// a kilometre of grid easting or northing, taken back to the ellipsoid and
// measured there with the radii of curvature at its middle.
TEST(Georeference, GridScaleIsTheRatioOfDistances) {
    // Bessel 1841 (EPSG:7004): semi-major axis and inverse flattening.
    const double a = 6377397.155, f = 1.0 / 299.1528128, e2 = f * (2.0 - f);
    const double step = 1000.0;
    for (const azm::GridYX at : {azm::GridYX{742000.0, 1043000.0}, azm::GridYX{260000.0, 1240000.0},
                                 azm::GridYX{600000.0, 1150000.0}}) {
        const double k = azm::GridScaleAt(at);
        for (const double dir : {0.0, 1.0}) {
            const double dE = (1.0 - dir) * step / 2.0, dN = dir * step / 2.0;
            double lat0 = 0.0, lon0 = 0.0, lat1 = 0.0, lon1 = 0.0;
            vexal::KrovakInverseEN(-at.y - dE, -at.x - dN, lat0, lon0);
            vexal::KrovakInverseEN(-at.y + dE, -at.x + dN, lat1, lon1);
            const double phi = (lat0 + lat1) / 2.0 * kDegToRad;
            const double w = 1.0 - e2 * std::sin(phi) * std::sin(phi);
            const double m = a * (1.0 - e2) / std::pow(w, 1.5);
            const double nu = a / std::sqrt(w);
            const double ds = std::hypot(m * (lat1 - lat0) * kDegToRad,
                                         nu * std::cos(phi) * (lon1 - lon0) * kDegToRad);
            EXPECT_NEAR(step / ds, k, 1e-7) << at.y << " " << at.x << " " << dir;
        }
        EXPECT_GT(k, 0.9998);
        EXPECT_LT(k, 1.0013);
    }
    EXPECT_FALSE(std::isfinite(azm::GridScaleAt({kNaN, 1e6})));
}

TEST(Georeference, HoldsPosition) {
    struct Case {
        double e, n;
        bool want;
    };
    const std::vector<Case> cases = {
        {0.0, 0.0, false},        {-0.0, 0.0, false}, {-742000.0, -1043000.0, true},
        {-742000.0, 0.0, true},   {0.0, -1.0, true},  {kNaN, -1043000.0, false},
        {-742000.0, kInf, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(azm::HoldsPosition(c.e, c.n), c.want) << c.e << " " << c.n;
}

TEST(Georeference, TextsForUsers) {
    EXPECT_EQ(azm::Decimal(742123.4564, 3), "742123,456");
    EXPECT_EQ(azm::Decimal(-0.5, 1), "-0,5");
    EXPECT_EQ(azm::Decimal(0.99991234, 6), "0,999912");
    EXPECT_EQ(azm::Decimal(kNaN, 3), "nan");
    struct Case {
        double k, angle;
    };
    for (const Case& c : std::vector<Case>{{90.0, 0.0},
                                           {84.4, 5.6},
                                           {95.0, -5.0},
                                           {270.0, 180.0},
                                           {-90.0, 180.0},
                                           {0.0, 90.0},
                                           {450.0, 0.0}})
        EXPECT_NEAR(azm::PlanXAngle(c.k), c.angle, 1e-12) << c.k;
    EXPECT_TRUE(std::isnan(azm::PlanXAngle(kNaN)));
}

#ifdef AZM_HAVE_PROJ

// The proposal for a survey point at the origin is PROJ's EPSG:4326 →
// EPSG:5514 by the step of the position's country, with the signs turned,
// within a centimetre.
TEST(Georeference, ProposalWithinACentimetreOfProj) {
    PJ_CONTEXT* ctx = proj_context_create();
    proj_context_set_enable_network(ctx, 0);
    PJ* steps[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        const std::string urn =
            "urn:ogc:def:coordinateOperation:EPSG::" + std::to_string(vexal::kSjtskSteps[i]);
        steps[i] = proj_create(ctx, urn.c_str());
        ASSERT_NE(steps[i], nullptr) << urn;
    }
    PJ* toGrid = proj_create_crs_to_crs(ctx, "EPSG:4156", "EPSG:5514", nullptr);
    ASSERT_NE(toGrid, nullptr);
    for (double lat = 47.8; lat <= 51.0; lat += 0.4) {
        for (double lon = 12.2; lon <= 22.5; lon += 0.5) {
            const int code = vexal::SjtskTransformationCode(lat, lon);
            PJ* step = steps[code == 5239 ? 0 : code == 4836 ? 1 : 2];
            const PJ_COORD b = proj_trans(step, PJ_INV, proj_coord(lat, lon, 0.0, 0.0));
            const PJ_COORD g = proj_trans(toGrid, PJ_FWD, b);
            const azm::GridYX p = azm::ProposeSurveyYX({lat, lon}, 0.0, 0.0, 90.0);
            EXPECT_NEAR(p.y, -g.xy.x, 0.01) << lat << ", " << lon;
            EXPECT_NEAR(p.x, -g.xy.y, 0.01) << lat << ", " << lon;
        }
    }
    for (PJ* step : steps) {
        proj_destroy(step);
    }
    proj_destroy(toGrid);
    proj_context_destroy(ctx);
}

#endif

}  // namespace

TEST(Georeference, TypedSurveyYXIsCheckedBeforeItIsWritten) {
    using azm::SurveyYXCheck;
    // Grid positions of places, from their latitude and longitude.
    const azm::GridYX praha = azm::ProposeSurveyYX(kPraha, 0.0, 0.0, 90.0);
    const azm::GridYX kosice = azm::ProposeSurveyYX(kKosice, 0.0, 0.0, 90.0);
    const azm::GridYX munchen = azm::ProposeSurveyYX({48.1372, 11.5756}, 0.0, 0.0, 90.0);
    const azm::GridYX poznan = azm::ProposeSurveyYX({52.4064, 16.9252}, 0.0, 0.0, 90.0);
    struct Case {
        const char* what;
        azm::GridYX yx;
        SurveyYXCheck want;
    };
    const std::vector<Case> cases = {
        {"Praha", praha, SurveyYXCheck::Plausible},
        {"Košice", kosice, SurveyYXCheck::Plausible},
        {"a survey's Praha values", {743109.0, 1043067.0}, SurveyYXCheck::Plausible},
        {"Praha swapped", {praha.x, praha.y}, SurveyYXCheck::ProbablySwapped},
        {"Košice swapped", {kosice.x, kosice.y}, SurveyYXCheck::ProbablySwapped},
        {"typed the other way round", {1043210.987, 742123.456}, SurveyYXCheck::ProbablySwapped},
        {"München", munchen, SurveyYXCheck::OutsideArea},
        {"Poznań", poznan, SurveyYXCheck::OutsideArea},
        {"Y = X", {1000000.0, 1000000.0}, SurveyYXCheck::OutsideArea},
        {"a few metres", {12.5, 30.0}, SurveyYXCheck::OutsideArea},
        {"zero", {0.0, 1043067.0}, SurveyYXCheck::NotPositive},
        {"negative, as EPSG:5514 writes it", {-743109.0, -1043067.0}, SurveyYXCheck::NotPositive},
        {"not a number", {kNaN, 1043067.0}, SurveyYXCheck::NotPositive},
        {"infinite", {743109.0, kInf}, SurveyYXCheck::NotPositive},
    };
    for (const Case& c : cases)
        EXPECT_EQ(azm::CheckSurveyYX(c.yx), c.want) << c.what << ": " << c.yx.y << ", " << c.yx.x;
    // Along the area's edge the answer follows the area test of the north.
    for (double lat = 47.75; lat <= 51.05; lat += 0.3)
        for (double lon = 12.05; lon <= 22.55; lon += 0.5)
            EXPECT_EQ(azm::CheckSurveyYX(azm::ProposeSurveyYX({lat, lon}, 0.0, 0.0, 90.0)),
                      SurveyYXCheck::Plausible)
                << lat << ", " << lon;
}
