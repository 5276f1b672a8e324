// The north-arrow control without any window: what it draws for a north and
// a convergence, and the angle a pointer stands for. A canvas that records
// stands for the dialog framework.
#include "palette/NorthArrow.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using azm::palette::ArrowCanvas;
using azm::palette::ArrowPoint;
using azm::palette::Rgba;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

// What one call drew.
struct Mark {
    enum Kind { Ring, Fill, Stroke } kind;
    std::vector<ArrowPoint> points;  // the ring: its centre
    float size = 0.0f;               // the ring's radius, a stroke's width
    Rgba ink;
};

class Recorder : public ArrowCanvas {
  public:
    std::vector<Mark> marks;
    void Ring(ArrowPoint centre, float radius, Rgba ink) override {
        marks.push_back({Mark::Ring, {centre}, radius, ink});
    }
    void Fill(const std::vector<ArrowPoint>& corners, Rgba ink) override {
        marks.push_back({Mark::Fill, corners, 0.0f, ink});
    }
    void Stroke(const std::vector<ArrowPoint>& points, float width, Rgba ink) override {
        marks.push_back({Mark::Stroke, points, width, ink});
    }
};

// The direction from `from` to `to` in degrees in [0, 360), counter-clockwise
// from the x axis with y upwards, as the project north is measured.
double Direction(ArrowPoint from, ArrowPoint to) {
    const double a = std::atan2(-(to.y - from.y), to.x - from.x) * 180.0 / kPi;
    return a < 0 ? a + 360.0 : a;
}

double Distance(ArrowPoint a, ArrowPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// One arrow as the recorder saw it: its stroke (and fill, for the primary).
struct Dart {
    double angle;  // the direction of its tip (degrees)
    bool primary;  // filled, longer and drawn with the wider line
    Rgba ink;
};

TEST(NorthArrow, DrawsTheRingThenTheOtherNorthThenTheNorthInEffect) {
    const Rgba blue = azm::palette::kPrimaryInk;
    const Rgba grey = azm::palette::kSecondaryInk;
    const Rgba off = azm::palette::kDisabledInk;
    // True north is the cartographic north less the convergence
    // (vexal::TrueNorthDeg): 90 − 7.8331 = 82.1669.
    struct Case {
        std::string name;
        double carto, convergence;
        bool trueNorthOn, enabled;
        std::vector<Dart> darts;  // in drawing order
    };
    const std::vector<Case> cases = {
        {"cartographic north in effect",
         90.0,
         7.8331,
         false,
         true,
         {{82.1669, false, grey}, {90.0, true, blue}}},
        {"true north in effect",
         90.0,
         7.8331,
         true,
         true,
         {{90.0, false, grey}, {82.1669, true, blue}}},
        {"a disabled control",
         90.0,
         7.8331,
         false,
         false,
         {{82.1669, false, grey}, {90.0, true, off}}},
        {"outside the area", 90.0, kNaN, false, true, {{90.0, true, blue}}},
        {"true north on, convergence unknown", 90.0, kNaN, true, true, {{90.0, true, blue}}},
        {"across zero", 3.0, 7.8331, true, true, {{3.0, false, grey}, {355.1669, true, blue}}},
        {"a north not known", kNaN, 7.8331, false, true, {}},
    };
    for (const Case& c : cases) {
        Recorder rec;
        azm::palette::DrawNorthArrow(rec, 120.0f, 100.0f, c.carto, c.convergence, c.trueNorthOn,
                                     c.enabled);
        ASSERT_FALSE(rec.marks.empty()) << c.name;
        // The ring fills the shorter side, 1.5 pixels in.
        const Mark& ring = rec.marks.front();
        EXPECT_EQ(ring.kind, Mark::Ring) << c.name;
        EXPECT_FLOAT_EQ(ring.points[0].x, 60.0f) << c.name;
        EXPECT_FLOAT_EQ(ring.points[0].y, 50.0f) << c.name;
        EXPECT_FLOAT_EQ(ring.size, 48.5f) << c.name;
        EXPECT_EQ(ring.ink, azm::palette::kRingInk) << c.name;

        std::vector<Dart> seen;
        for (std::size_t i = 1; i < rec.marks.size(); ++i) {
            const Mark& m = rec.marks[i];
            const bool filled = m.kind == Mark::Fill;
            if (filled) {
                // The fill is the half of the same dart on its left, drawn
                // just before its outline.
                ASSERT_LT(i + 1, rec.marks.size()) << c.name;
                const Mark& outline = rec.marks[i + 1];
                ASSERT_EQ(outline.kind, Mark::Stroke) << c.name;
                EXPECT_EQ(m.ink, outline.ink) << c.name;
                ASSERT_EQ(m.points.size(), 4u) << c.name;
                EXPECT_FLOAT_EQ(m.points[0].x, outline.points[0].x) << c.name;
                EXPECT_FLOAT_EQ(m.points[1].x, outline.points[3].x) << c.name;
                EXPECT_FLOAT_EQ(m.points[2].x, 60.0f) << c.name;
                ++i;
            }
            const Mark& outline = rec.marks[i];
            ASSERT_EQ(outline.kind, Mark::Stroke) << c.name;
            // Tip, right barb, centre, left barb, back to the tip.
            ASSERT_EQ(outline.points.size(), 5u) << c.name;
            const ArrowPoint tip = outline.points[0];
            EXPECT_FLOAT_EQ(outline.points[4].x, tip.x) << c.name;
            EXPECT_FLOAT_EQ(outline.points[4].y, tip.y) << c.name;
            EXPECT_NEAR(Distance(outline.points[2], ring.points[0]), 0.0, 1e-5) << c.name;
            // The primary is the longer and wider one.
            EXPECT_NEAR(Distance(tip, ring.points[0]), (filled ? 0.86 : 0.8) * 48.5, 1e-3)
                << c.name;
            EXPECT_FLOAT_EQ(outline.size, filled ? 1.2f : 1.0f) << c.name;
            seen.push_back({Direction(ring.points[0], tip), filled, outline.ink});
        }
        ASSERT_EQ(seen.size(), c.darts.size()) << c.name;
        for (std::size_t k = 0; k < seen.size(); ++k) {
            EXPECT_NEAR(seen[k].angle, c.darts[k].angle, 1e-4) << c.name << " dart " << k;
            EXPECT_EQ(seen[k].primary, c.darts[k].primary) << c.name << " dart " << k;
            EXPECT_EQ(seen[k].ink, c.darts[k].ink) << c.name << " dart " << k;
        }
    }
}

TEST(NorthArrow, APointerStandsForTheWholeDegreeNearestToItsDirection) {
    struct Case {
        double x, y, width, height;
        std::optional<double> angle;
    };
    // The directions, from the centre with y downwards, worked out by hand.
    const std::vector<Case> cases = {
        // 400 by 300: the centre (200, 150).
        {200, 20, 400, 300, 90},
        {380, 150, 400, 300, 0},
        {20, 150, 400, 300, 180},
        {200, 290, 400, 300, 270},
        {57, 151, 400, 300, 180},   // −179.6°
        {295, 151, 400, 300, 359},  // −0.6°
        {343, 149, 400, 300, 0},    // 0.4°
        {300, 149, 400, 300, 1},    // 0.57°
        {346, 5, 400, 300, 45},     // 44.8°
        {204, 150, 400, 300, 0},    // exactly the dead radius away counts
        {200, 150, 400, 300, std::nullopt},
        {203, 150, 400, 300, std::nullopt},
        {197, 148, 400, 300, std::nullopt},
        // 101 by 81: the centre lies between pixels, (50.5, 40.5).
        {50, 0, 101, 81, 91},  // 90.7°; a centre of (50, 40) would give 90
        {54, 40, 101, 81, std::nullopt},
        {55, 41, 101, 81, 354},  // −6.34°
    };
    for (const Case& c : cases)
        EXPECT_EQ(azm::palette::AngleAt(c.x, c.y, c.width, c.height), c.angle)
            << c.x << " " << c.y << " in " << c.width << "x" << c.height;
}

TEST(NorthArrow, APointerOnAnArrowsTipStandsForThatArrowsNorth) {
    for (int north = 0; north < 360; ++north) {
        Recorder rec;
        azm::palette::DrawNorthArrow(rec, 200.0f, 160.0f, north, kNaN, false, true);
        ASSERT_EQ(rec.marks.size(), 3u) << north;
        const ArrowPoint tip = rec.marks.back().points[0];
        EXPECT_EQ(azm::palette::AngleAt(tip.x, tip.y, 200.0, 160.0), std::optional<double>(north))
            << north;
    }
}

bool Intersect(const azm::palette::ArrowBox& a, const azm::palette::ArrowBox& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

bool Inside(const azm::palette::ArrowBox& a, float width, float height) {
    const float slack = 1e-3f;
    return a.left >= -slack && a.top >= -slack && a.left + a.width <= width + slack &&
           a.top + a.height <= height + slack;
}

// The side of the line from the centre at `angle` a point lies on:
// positive counter-clockwise of it (y upwards).
double Side(ArrowPoint c, double angle, ArrowPoint p) {
    const double t = angle * kPi / 180.0;
    return std::cos(t) * (c.y - p.y) - std::sin(t) * (p.x - c.x);
}

TEST(NorthArrow, TheTwoLabelsStayApartOnTheirOwnArrowsSideAtEveryNorth) {
    // Košice's convergence, 2.67° (the palette's arrows there were seen as
    // one), the smallest one the area shows and its largest, 9.6° (the
    // help's range); none at all draws the arrows over each other.
    struct Case {
        double convergence;
        bool trueNorthOn;
        ArrowPoint primarySize, secondarySize;
    };
    const std::vector<Case> cases = {
        {2.67, false, {78, 13}, {52, 13}}, {2.67, true, {52, 13}, {78, 13}},
        {0.0, false, {78, 13}, {52, 13}},  {0.3, true, {40, 26}, {90, 13}},
        {9.6, false, {78, 13}, {52, 13}},  {-4.2, true, {78, 13}, {52, 13}},
    };
    const float w = 160.0f, h = 160.0f;
    const ArrowPoint c{w / 2, h / 2};
    for (const Case& k : cases)
        for (int tenth = 0; tenth < 3600; ++tenth) {
            const double carto = tenth / 10.0;
            const auto labels = azm::palette::PlaceArrowLabels(
                w, h, carto, k.convergence, k.trueNorthOn, k.primarySize, k.secondarySize);
            const std::string at = std::to_string(k.convergence) + " at " + std::to_string(carto);
            ASSERT_TRUE(labels.primary && labels.secondary) << at;
            const auto& p = *labels.primary;
            const auto& s = *labels.secondary;
            EXPECT_FLOAT_EQ(p.width, k.primarySize.x) << at;
            EXPECT_FLOAT_EQ(s.height, k.secondarySize.y) << at;
            EXPECT_FALSE(Intersect(p, s)) << at;
            EXPECT_TRUE(Inside(p, w, h) && Inside(s, w, h)) << at;
            // Halfway between the arrows, the primary's label lies on the
            // primary's side and the other on the other's.
            const double trueNorth = carto - k.convergence;
            const double primary = k.trueNorthOn ? trueNorth : carto;
            const double secondary = k.trueNorthOn ? carto : trueNorth;
            const double turn = secondary - primary;
            if (turn == 0.0)
                continue;
            const double middle = primary + 0.5 * turn;
            const ArrowPoint pc{p.left + p.width / 2, p.top + p.height / 2};
            const ArrowPoint sc{s.left + s.width / 2, s.top + s.height / 2};
            EXPECT_GT(Side(c, middle, sc) * turn, 0.0) << at;
            EXPECT_LT(Side(c, middle, pc) * turn, 0.0) << at;
        }
}

TEST(NorthArrow, OnlyTheArrowsDrawnHaveLabels) {
    struct Case {
        std::string name;
        double carto, convergence;
        bool primary, secondary;
    };
    const std::vector<Case> cases = {
        {"both norths known", 90.0, 7.8331, true, true},
        {"outside the area", 90.0, kNaN, true, false},
        {"a north not known", kNaN, 7.8331, false, false},
    };
    for (const Case& k : cases)
        for (const bool trueNorthOn : {false, true}) {
            Recorder rec;
            azm::palette::DrawNorthArrow(rec, 160.0f, 160.0f, k.carto, k.convergence, trueNorthOn,
                                         true);
            const auto labels = azm::palette::PlaceArrowLabels(
                160.0f, 160.0f, k.carto, k.convergence, trueNorthOn, {60, 13}, {60, 13});
            EXPECT_EQ(labels.primary.has_value(), k.primary) << k.name;
            EXPECT_EQ(labels.secondary.has_value(), k.secondary) << k.name;
            // One stroke an arrow drawn, besides the ring.
            std::size_t strokes = 0;
            for (const Mark& m : rec.marks) strokes += m.kind == Mark::Stroke;
            EXPECT_EQ(strokes, std::size_t(k.primary) + std::size_t(k.secondary)) << k.name;
        }
}

}  // namespace
