// azimora-konv's datum step: by default the georeference dialog's own, digit
// for digit, both ways; with --proj PROJ's own implementation of the same
// EPSG transformation, chosen by the country; the two within a millimetre
// over the add-on's whole area and across the Czech-Slovak border; the round trip through
// --jtsk, the convergence that stays the add-on's, and the human --jtsk form
// that an architect types into Archicad.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "geodesy/Datum.hpp"
#include "geodesy/Krovak.hpp"
#include "geodesy/LocaleFree.hpp"
#include "geodesy/NorthAngles.hpp"
#include "north/Georeference.hpp"
#include "tests/konv/KonvRun.hpp"
#include "tools/azimora-konv/Area.hpp"
#include "tools/azimora-konv/Datum.hpp"

#ifdef AZM_HAVE_PROJ
#include <proj.h>
#endif

namespace {

// S-JTSK [JTSK03] is Slovakia's: a position elsewhere is refused, one in
// Czechia pointed to S-JTSK. Places as the geodesy tests source them.
TEST(KonvArea, Jtsk03OnlyInSlovakia) {
    constexpr const char* kCzechia =
        "poloha leží v Česku, kde S-JTSK [JTSK03] neplatí; použijte S-JTSK (bez --jtsk03)";
    constexpr const char* kOutside =
        "poloha leží mimo Slovensko, jediné území, pro které je S-JTSK [JTSK03] určen "
        "(EPSG:8365)";
    struct Case {
        const char* place;
        double lat, lon;
        const char* refused;
    };
    const Case cases[] = {
        {"Košice", 48.7164, 21.2611, nullptr},
        {"Skalica (en.wikipedia.org)", 48.84222, 17.22667, nullptr},
        {"49°N 18°E, Slovakia 2 km from Czechia (confluence.org visit 16391)", 49.0, 18.0, nullptr},
        {"Hodonín (sco.wikipedia.org)", 48.8489361, 17.13222, kCzechia},
        {"Praha", 50.0875, 14.4214, kCzechia},
        {"49°N 15°E, Austria (confluence.org visit 3504)", 49.0, 15.0, kOutside},
        {"51°N 16°E, Poland (confluence.org visit 20383)", 51.0, 16.0, kOutside},
    };
    for (const Case& c : cases) {
        const char* got = vexal::konv::Jtsk03PositionRefused(c.lat, c.lon);
        EXPECT_EQ(got == nullptr, c.refused == nullptr) << c.place;
        if (got != nullptr && c.refused != nullptr) {
            EXPECT_STREQ(got, c.refused) << c.place;
        }
    }
}

TEST(KonvArea, WayBackNoteOnlyOnABorder) {
    EXPECT_EQ(vexal::konv::WayBackNote(vexal::WayBack::Exact), nullptr);
    EXPECT_STREQ(vexal::konv::WayBackNote(vexal::WayBack::OneOfTwo),
                 "bod leží u hranice, kde se mění převod ze S-JTSK; tytéž Y a X má i druhá poloha "
                 "za hranicí, nejvýš o rozdíl obou převodů jinde (asi 1 m na česko-slovenské "
                 "hranici, do 15 m 5 km za hranicemi obou zemí)");
    EXPECT_STREQ(vexal::konv::WayBackNote(vexal::WayBack::Nearest),
                 "bod leží u hranice, kde se mění převod ze S-JTSK, v mezeře, do které žádná "
                 "poloha nevede; uvedená poloha vede zpět na bod vzdálený nejvýš o rozdíl obou "
                 "převodů (asi 1 m na česko-slovenské hranici, do 15 m 5 km za hranicemi obou "
                 "zemí)");
}

#ifdef AZM_HAVE_PROJ

using konvtest::Contains;
using konvtest::KonvRun;
using konvtest::RunKonv;
using konvtest::Split;

double Number(const std::string& text) {
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct Point {
    double lat, lon;
};

// Both countries on a 0.1° grid, in the box in which the add-on turns the
// north: 35 × 107 positions.
std::vector<Point> Area() {
    std::vector<Point> points;
    for (int i = 0; i <= 34; ++i) {
        for (int j = 0; j <= 106; ++j) {
            points.push_back({47.7 + 0.1 * i, 12.0 + 0.1 * j});
        }
    }
    return points;
}

std::string LatLonLines(const std::vector<Point>& points) {
    std::string text;
    for (const Point& p : points) {
        text += vexal::FormatFixed(p.lat, 1) + "," + vexal::FormatFixed(p.lon, 1) + "\n";
    }
    return text;
}

// The rows of a CSV output, split into fields, without the header.
std::vector<std::vector<std::string>> Rows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = Split(out, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        rows.push_back(Split(lines[i], ','));
    }
    return rows;
}

class KonvDatum : public testing::Test {
  protected:
    void SetUp() override {
        ctx_ = proj_context_create();
        proj_context_set_enable_network(ctx_, 0);
        // Each step as PROJ has it, from S-JTSK to WGS 84, and the EPSG:5514
        // projection from S-JTSK's geographic CRS.
        for (int i = 0; i < 3; ++i) {
            const std::string urn =
                "urn:ogc:def:coordinateOperation:EPSG::" + std::to_string(vexal::kSjtskSteps[i]);
            steps_[i] = proj_create(ctx_, urn.c_str());
            ASSERT_NE(steps_[i], nullptr) << urn;
        }
        grid_ = proj_create_crs_to_crs(ctx_, "EPSG:4156", "EPSG:5514", nullptr);
        ASSERT_NE(grid_, nullptr) << proj_context_errno_string(ctx_, proj_context_errno(ctx_));
    }
    void TearDown() override {
        for (PJ* step : steps_) {
            proj_destroy(step);
        }
        proj_destroy(grid_);
        proj_context_destroy(ctx_);
    }
    // PROJ's EPSG:5514 of a WGS 84 position by the step of its country.
    PJ_COORD Grid(double lat, double lon) const {
        const int code = vexal::SjtskTransformationCode(lat, lon);
        const int i = code == 5239 ? 0 : code == 4836 ? 1 : 2;
        const PJ_COORD b = proj_trans(steps_[i], PJ_INV, proj_coord(lat, lon, 0.0, 0.0));
        return proj_trans(grid_, PJ_FWD, b);
    }

    PJ_CONTEXT* ctx_ = nullptr;
    PJ* steps_[3] = {nullptr, nullptr, nullptr};
    PJ* grid_ = nullptr;
};

// The default grid is the dialog's proposal for a survey point at the
// project origin, to the last bit; --proj's is PROJ's own EPSG:4326 →
// EPSG:5514 by the country's step to well below a millimetre; and the two lie within a millimetre
// of each other everywhere in the box in which the add-on turns the north.
TEST_F(KonvDatum, DefaultIsTheDialogsDigitsAndProjAgreesWithinAMillimetre) {
    const std::vector<Point> points = Area();
    const KonvRun addon = RunKonv({"--csv"}, LatLonLines(points));
    const KonvRun proj = RunKonv({"--csv", "--proj"}, LatLonLines(points));
    ASSERT_EQ(addon.status, 0) << addon.err;
    ASSERT_EQ(proj.status, 0) << proj.err;
    const auto rows = Rows(addon.out);
    const auto projRows = Rows(proj.out);
    ASSERT_EQ(rows.size(), points.size());
    ASSERT_EQ(projRows.size(), points.size());
    double maxBetween = 0.0, maxProj = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        SCOPED_TRACE(testing::Message() << p.lat << ", " << p.lon);
        ASSERT_EQ(rows[i].size(), 6u);
        ASSERT_EQ(projRows[i].size(), 6u);
        // The position as the tool read it from its text.
        const double lat = Number(vexal::FormatFixed(p.lat, 1));
        const double lon = Number(vexal::FormatFixed(p.lon, 1));
        const azm::GridYX dialog = azm::ProposeSurveyYX({lat, lon}, 0.0, 0.0, 90.0);
        EXPECT_EQ(Number(rows[i][2]), -dialog.y);
        EXPECT_EQ(Number(rows[i][3]), -dialog.x);
        const PJ_COORD en = Grid(lat, lon);
        const double projMiss =
            std::hypot(Number(projRows[i][2]) - en.xy.x, Number(projRows[i][3]) - en.xy.y);
        EXPECT_LT(projMiss, 1e-4);
        const double between = std::hypot(Number(rows[i][2]) - Number(projRows[i][2]),
                                          Number(rows[i][3]) - Number(projRows[i][3]));
        EXPECT_LT(between, 0.001);
        maxBetween = std::max(maxBetween, between);
        maxProj = std::max(maxProj, projMiss);
        // The convergence is the add-on's from the latitude and longitude as given.
        EXPECT_EQ(rows[i][4], vexal::FormatFixed(vexal::GridConvergence(lat, lon), 4));
        EXPECT_EQ(projRows[i][4], rows[i][4]);
    }
    std::cout << points.size() << " points: max |add-on - --proj| = " << maxBetween
              << " m, max |--proj - PROJ by the country's step| = " << maxProj << " m\n";
    RecordProperty("max_addon_proj_m", testing::PrintToString(maxBetween));
}

// The way back is the dialog's too: the project origin it finds from a
// survey point's Y and X, to the last bit; and --proj's within a millimetre.
TEST_F(KonvDatum, JtskIsTheDialogsWayBack) {
    std::string input = "Y;X\n";
    std::vector<azm::GridYX> grid;
    for (const Point& p : Area()) {
        const azm::GridYX yx = azm::ProposeSurveyYX({p.lat, p.lon}, 0.0, 0.0, 90.0);
        // As a survey writes them, to the millimetre.
        grid.push_back({std::round(yx.y * 1000.0) / 1000.0, std::round(yx.x * 1000.0) / 1000.0});
        input += vexal::FormatFixed(grid.back().y, 3) + ";" + vexal::FormatFixed(grid.back().x, 3) +
                 "\n";
    }
    const KonvRun addon = RunKonv({"--csv"}, input);
    const KonvRun proj = RunKonv({"--csv", "--proj"}, input);
    ASSERT_EQ(addon.status, 0) << addon.err;
    ASSERT_EQ(proj.status, 0) << proj.err;
    const std::vector<std::string> lines = Split(addon.out, '\n');
    const std::vector<std::string> projLines = Split(proj.out, '\n');
    ASSERT_EQ(lines.size(), grid.size() + 1);
    ASSERT_EQ(projLines.size(), grid.size() + 1);
    EXPECT_EQ(lines[0], "Y;X;lat_wgs84;lon_wgs84;convergence;in_area");
    double maxBetween = 0.0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const std::vector<std::string> row = Split(lines[i + 1], ';');
        const std::vector<std::string> projRow = Split(projLines[i + 1], ';');
        ASSERT_EQ(row.size(), 6u);
        ASSERT_EQ(projRow.size(), 6u);
        const azm::LatLon dialog = azm::OriginFromSurvey(grid[i], 0.0, 0.0, 90.0);
        EXPECT_EQ(Number(row[2]), dialog.lat) << lines[i + 1];
        EXPECT_EQ(Number(row[3]), dialog.lon) << lines[i + 1];
        const double lat = Number(row[2]);
        const double between = std::hypot(
            (Number(projRow[2]) - lat) * 111320.0,
            (Number(projRow[3]) - Number(row[3])) * 111320.0 * std::cos(lat * M_PI / 180));
        maxBetween = std::max(maxBetween, between);
    }
    EXPECT_LT(maxBetween, 0.001);
    std::cout << "way back: max |add-on - --proj| = " << maxBetween * 1000.0 << " mm\n";
}

// The datum matters: the Bessel grid is 100–150 m off WGS 84's.
TEST_F(KonvDatum, BesselDiffersFromWgs84ByTheDatumShift) {
    for (const Point& p : {Point{50.0875, 14.4214}, Point{48.7164, 21.2611}}) {
        double e = 0.0, n = 0.0;
        vexal::KrovakEN(p.lat, p.lon, e, n);
        const PJ_COORD proj = Grid(p.lat, p.lon);
        const double shift = std::hypot(e - proj.xy.x, n - proj.xy.y);
        EXPECT_GT(shift, 100.0) << p.lat << ", " << p.lon;
        EXPECT_LT(shift, 160.0) << p.lat << ", " << p.lon;
    }
}

TEST_F(KonvDatum, RoundTripThroughJtskReturnsWithinAMillimetre) {
    const std::vector<Point> points = Area();
    const KonvRun forward = RunKonv({"--csv"}, LatLonLines(points));
    ASSERT_EQ(forward.status, 0) << forward.err;
    const auto grid = Rows(forward.out);
    ASSERT_EQ(grid.size(), points.size());
    // Once as EPSG:5514's negative easting,northing, once as a survey's positive Y;X.
    std::string negative = "E,N\n", positive = "Y;X\n";
    for (const auto& row : grid) {
        negative += row[2] + "," + row[3] + "\n";
        positive += row[2].substr(1) + ";" + row[3].substr(1) + "\n";
    }
    for (const std::string* input : {&negative, &positive}) {
        const KonvRun back = RunKonv({"--csv", "--jtsk"}, *input);
        ASSERT_EQ(back.status, 0) << back.err;
        const std::vector<std::string> lines = Split(back.out, '\n');
        ASSERT_EQ(lines.size(), points.size() + 1);
        const char sep = input == &positive ? ';' : ',';
        // The header names the columns, which stay as they are.
        EXPECT_EQ(lines[0], input == &positive ? "Y;X;lat_wgs84;lon_wgs84;convergence;in_area"
                                               : "E,N,lat_wgs84,lon_wgs84,convergence,in_area");
        double maxMiss = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::vector<std::string> row = Split(lines[i + 1], sep);
            ASSERT_EQ(row.size(), 6u) << lines[i + 1];
            const Point& p = points[i];
            const double lat = Number(row[2]), lon = Number(row[3]);
            const double miss = std::hypot((lat - p.lat) * 111320.0,
                                           (lon - p.lon) * 111320.0 * std::cos(p.lat * M_PI / 180));
            // Where the step changes, a grid point in the fold has a twin
            // across the line, and the way back may give the twin: no
            // further away than the jump, 16 m at most at the outer reach.
            double latB = 0.0, lonB = 0.0, twinLat = 0.0, twinLon = 0.0;
            vexal::KrovakInverseEN(Number(grid[i][2]), Number(grid[i][3]), latB, lonB);
            const bool twin =
                vexal::SjtskToWgs84(latB, lonB, twinLat, twinLon).how == vexal::WayBack::OneOfTwo;
            EXPECT_LT(miss, twin ? 16.0 : 0.001) << p.lat << ", " << p.lon;
            maxMiss = std::max(maxMiss, miss);
            EXPECT_EQ(std::fabs(Number(row[0])), -Number(grid[i][2]));
            EXPECT_EQ(row[4], vexal::FormatFixed(vexal::GridConvergence(lat, lon), 4));
        }
        std::cout << "round trip: max miss " << maxMiss * 1000.0 << " mm\n";
    }
}

// What an architect types into Archicad's Project Location for a surveyed
// point at Staroměstské náměstí and at Košice, and the transformation named
// as PROJ names it.
TEST_F(KonvDatum, JtskForAPersonGivesDegreesAndDms) {
    struct Case {
        double lat, lon;
        const char *latText, *lonText;
    };
    const Case cases[] = {
        {50.0875, 14.4214, "50,08750000° = 50°05′15,0000″ s. š.",
         "14,42140000° = 14°25′17,0400″ v. d."},
        {48.7164, 21.2611, "48,71640000° = 48°42′59,0400″ s. š.",
         "21,26110000° = 21°15′39,9600″ v. d."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
        const PJ_COORD en = Grid(c.lat, c.lon);
        const std::string code = std::to_string(vexal::SjtskTransformationCode(c.lat, c.lon));
        const std::string y = vexal::FormatFixed(-en.xy.x, 4), x = vexal::FormatFixed(-en.xy.y, 4);
        const KonvRun run = RunKonv({"--jtsk", y, x});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, std::string("Zeměpisná šířka (WGS 84):  ") + c.latText))
            << run.out;
        EXPECT_TRUE(Contains(run.out, std::string("Zeměpisná délka (WGS 84):  ") + c.lonText))
            << run.out;
        EXPECT_TRUE(Contains(run.out, "Meridiánová konvergence:   " +
                                          azm::Deg(vexal::GridConvergence(c.lat, c.lon))))
            << run.out;
        EXPECT_TRUE(Contains(run.out,
                             "Převod ze S-JTSK:          vexal. Azimora, jako dialog "
                             "georeference: S-JTSK to WGS 84 ("))
            << run.out;
        EXPECT_TRUE(Contains(run.out, ", EPSG:" + code + ", přesnost 1 m\n")) << run.out;
        EXPECT_TRUE(Contains(run.out, "Oblast doplňku:            ano")) << run.out;
        const KonvRun viaProj = RunKonv({"--jtsk", "--proj", y, x});
        EXPECT_EQ(viaProj.status, 0) << viaProj.err;
        EXPECT_TRUE(Contains(viaProj.out, "Převod ze S-JTSK:          PROJ: ")) << viaProj.out;
        EXPECT_TRUE(Contains(viaProj.out, ", EPSG:" + code + ", přesnost ")) << viaProj.out;

        const KonvRun forward =
            RunKonv({"--proj", vexal::FormatFixed(c.lat, 4), vexal::FormatFixed(c.lon, 4)});
        EXPECT_TRUE(Contains(forward.out, "Převod na S-JTSK:          PROJ: ")) << forward.out;
        EXPECT_TRUE(Contains(forward.out, ", EPSG:" + code + ", přesnost ")) << forward.out;
    }
}

// S-JTSK [JTSK03] through the tool's datum step, the add-on's and PROJ's:
// EPSG:8353 as PROJ gives it for EPSG:4258 → EPSG:8353 within a micrometre,
// the way back to where it started, and the step named as PROJ names it.
TEST_F(KonvDatum, Jtsk03ByBothStepsAgreesWithProj) {
    using vexal::konv::Datum;
    using vexal::konv::Geographic;
    using vexal::konv::Step;
    using vexal::konv::System;
    PJ* toJtsk03 = proj_create_crs_to_crs(ctx_, "EPSG:4258", "EPSG:8353", nullptr);
    ASSERT_NE(toJtsk03, nullptr);
    for (const Step step : {Step::Addon, Step::Proj}) {
        SCOPED_TRACE(step == Step::Proj ? "--proj" : "the add-on's");
        std::string error;
        const auto datum = Datum::Open(Geographic::Wgs84, step, System::Jtsk03, error);
        ASSERT_TRUE(datum) << error;
        double worst = 0.0, worstBack = 0.0;
        for (double lat = 47.8; lat <= 49.55; lat += 0.25) {
            for (double lon = 17.0; lon <= 22.5; lon += 0.5) {
                double e = 0.0, n = 0.0, backLat = 0.0, backLon = 0.0;
                EXPECT_EQ(datum->ToGrid(lat, lon, e, n), 8365);
                const PJ_COORD p = proj_trans(toJtsk03, PJ_FWD, proj_coord(lat, lon, 0, 0));
                worst = std::max(worst, std::hypot(e - p.xy.x, n - p.xy.y));
                ASSERT_TRUE(datum->FromGrid(e, n, backLat, backLon));
                EXPECT_EQ(datum->LastWayBack(), vexal::WayBack::Exact);
                worstBack = std::max(
                    worstBack, std::hypot((backLat - lat) * 111320.0,
                                          (backLon - lon) * 111320.0 * std::cos(lat * M_PI / 180)));
            }
        }
        EXPECT_LT(worst, 1e-6);
        EXPECT_LT(worstBack, 1e-6);
        EXPECT_EQ(datum->LastTransformation(),
                  "ETRS89 to S-JTSK [JTSK03] (1), EPSG:8365, přesnost 0,001 m");
    }
    proj_destroy(toJtsk03);
}

// The step by the country the position lies in, as the README and the user
// guide name them, the same with --proj and without: Žilina, Skalica and
// Trenčín lie in the Czech step's box, by which PROJ itself would choose,
// and get the Slovak step. With PROJ's network switched on the answer stays
// the same: the tool switches it off for itself.
TEST_F(KonvDatum, TheToolTakesTheStepOfTheCountry) {
    struct Case {
        const char *place, *lat, *lon, *code;
    };
    const Case cases[] = {
        {"Praha", "50.0875", "14.4214", "EPSG:5239"},
        {"Brno", "49.1951", "16.6068", "EPSG:5239"},
        {"Hodonín (sco.wikipedia.org)", "48.8489361", "17.13222", "EPSG:5239"},
        {"Žilina", "49.2232", "18.7394", "EPSG:4836"},
        {"Skalica (en.wikipedia.org)", "48.84222", "17.22667", "EPSG:4836"},
        {"Bratislava", "48.1486", "17.1077", "EPSG:4836"},
        {"Košice", "48.7164", "21.2611", "EPSG:4836"},
        {"Salzburg, in neither country's reach", "47.8", "13.04", "EPSG:15965"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        const KonvRun run = RunKonv({"--proj", c.lat, c.lon});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(Contains(run.out, std::string(", ") + c.code + ", přesnost ")) << run.out;
        konvtest::KonvIo network;
        network.env = {"PROJ_NETWORK=ON"};
        EXPECT_EQ(RunKonv({"--proj", c.lat, c.lon}, network).out, run.out);
        const KonvRun addon = RunKonv({c.lat, c.lon});
        EXPECT_EQ(addon.status, 0);
        EXPECT_TRUE(Contains(addon.out, std::string(", ") + c.code + ", přesnost ")) << addon.out;
    }
}

// Across the Czech-Slovak border between Hodonín and Skalica, half a metre
// apart: --proj and the default agree within a millimetre both ways, and a
// position's round trip returns it, but within the fold along the border,
// where the grid point has a twin across it: then the way back gives one of
// the two, no more than the steps' jump (1.8 m at most there) away.
TEST_F(KonvDatum, AcrossTheBorderProjAgreesAndTheRoundTripIsBounded) {
    // The change of step on the parallel, by bisection.
    double west = 17.13222, east = 17.22667;
    while (east - west > 1e-10) {
        const double mid = 0.5 * (west + east);
        (vexal::SjtskTransformationCode(48.845, mid) == 5239 ? west : east) = mid;
    }
    std::vector<Point> points;
    for (int i = -40; i <= 40; ++i) {
        points.push_back({48.845, west + i * 6.8e-6});
    }
    std::string input;
    for (const Point& p : points) {
        input += vexal::FormatFixed(p.lat, 8) + "," + vexal::FormatFixed(p.lon, 8) + "\n";
    }
    const KonvRun addon = RunKonv({"--csv"}, input);
    const KonvRun proj = RunKonv({"--csv", "--proj"}, input);
    ASSERT_EQ(addon.status, 0) << addon.err;
    ASSERT_EQ(proj.status, 0) << proj.err;
    const auto rows = Rows(addon.out), projRows = Rows(proj.out);
    ASSERT_EQ(rows.size(), points.size());
    ASSERT_EQ(projRows.size(), points.size());
    std::string grid = "E,N\n";
    bool bothSteps[2] = {false, false};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_LT(std::hypot(Number(rows[i][2]) - Number(projRows[i][2]),
                             Number(rows[i][3]) - Number(projRows[i][3])),
                  0.001)
            << i;
        grid += rows[i][2] + "," + rows[i][3] + "\n";
        bothSteps[vexal::SjtskTransformationCode(points[i].lat, points[i].lon) == 4836] = true;
    }
    EXPECT_TRUE(bothSteps[0] && bothSteps[1]);
    const KonvRun back = RunKonv({"--csv", "--jtsk"}, grid);
    const KonvRun projBack = RunKonv({"--csv", "--jtsk", "--proj"}, grid);
    ASSERT_EQ(back.status, 0) << back.err;
    ASSERT_EQ(projBack.status, 0) << projBack.err;
    const auto backRows = Rows(back.out), projBackRows = Rows(projBack.out);
    ASSERT_EQ(backRows.size(), points.size());
    ASSERT_EQ(projBackRows.size(), points.size());
    int returned = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double lat = Number(backRows[i][2]), lon = Number(backRows[i][3]);
        const double metresPerDegree = 111320.0 * std::cos(lat * M_PI / 180);
        EXPECT_LT(std::hypot((Number(projBackRows[i][2]) - lat) * 111320.0,
                             (Number(projBackRows[i][3]) - lon) * metresPerDegree),
                  0.001)
            << i;
        const double miss =
            std::hypot((lat - points[i].lat) * 111320.0, (lon - points[i].lon) * metresPerDegree);
        EXPECT_LT(miss, 1.8) << i;
        returned += miss < 0.001;
    }
    // Most of the 40 m lie outside the fold.
    EXPECT_GT(returned, 60);
    std::cout << returned << " of " << points.size() << " positions returned within 1 mm\n";
}

#else

TEST(KonvDatum, DefaultIsTheDialogsDigitsAndProjAgreesWithinAMillimetre) {
    GTEST_SKIP() << "PROJ was not found at configure time (pkg-config proj; Debian package "
                    "libproj-dev, installed by scripts/setup): cross-check skipped";
}

#endif

}  // namespace
