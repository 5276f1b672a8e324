// The north-arrow control: the angle a pointer stands for, drags, and what
// the control draws. The arrow item's size is the test's: each fixture lays
// out the add-on's resources with the arrow resized.
#include <unistd.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Fixture.hpp"

namespace paltest {
namespace {

namespace fs = std::filesystem;

// The add-on's resources with the arrow item made w by h pixels.
std::string ResourcesWithArrow(int w, int h) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("azm-arrow-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(w) + "x" + std::to_string(h));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* part : {"RFIX", "RINT", "ResourceLibrary"})
        fs::copy(fs::path(AZM_RESOURCE_DIR) / part, dir / part, fs::copy_options::recursive);
    const fs::path file = dir / "RINT" / "Palette.json";
    nlohmann::json j;
    std::ifstream(file) >> j;
    for (auto& dialog : j["GDLG"])
        if (dialog["#id"] == std::to_string(kDialogId)) {
            auto& rect = dialog["controls"][kArrow - 1]["UserItem"]["rect"];
            rect["w"] = w;
            rect["h"] = h;
        }
    std::ofstream(file) << j.dump(2);
    return dir.string();
}

template <int W, int H>
class ArrowOf : public PaletteTest {
  protected:
    std::string Resources() const override { return ResourcesWithArrow(W, H); }
    void SetUp() override {
        PaletteTest::SetUp();
        Praha();
        Open();
        ASSERT_EQ(ItemOf(kArrow).width, W);
        ASSERT_EQ(ItemOf(kArrow).height, H);
    }
    // Presses at a point and tells the value the north edit then shows.
    double PressAt(short x, short y) {
        EXPECT_TRUE(dgsim::MouseDown(Win(), kArrow, x, y));
        return Value();
    }
};

using WideArrow = ArrowOf<400, 300>;
using OddArrow = ArrowOf<101, 81>;
using SmallArrow = ArrowOf<100, 80>;

TEST_F(WideArrow, APointerStandsForTheWholeDegreeNearestToItsDirection) {
    struct Case {
        short x, y;
        double expected;
    };
    // Centre (200, 150), y downwards.
    const std::vector<Case> cases = {
        {200, 20, 90},   {380, 150, 0}, {20, 150, 180}, {200, 290, 270}, {57, 151, 180},  // -179.6°
        {295, 151, 359},                                                                  // -0.6°
        {343, 149, 0},                                                                    // 0.4°
        {300, 149, 1},                                                                    // 0.57°
        {60, 149, 180},  // 179.59°
        {346, 5, 45},    // 44.8°
        {204, 150, 0},   // exactly 4 pixels from the centre counts
        {200, 146, 90},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressAt(c.x, c.y), c.expected) << c.x << " " << c.y;
        ASSERT_TRUE(dgsim::MouseUp(Win(), kArrow, c.x, c.y));
        EXPECT_NEAR(host.NorthDeg(), c.expected, 1e-9) << c.x << " " << c.y;
    }
}

TEST_F(WideArrow, APressInTheDeadZoneKeepsTheValueAndStillAppliesIt) {
    for (const auto& [x, y] :
         std::vector<std::pair<short, short>>{{200, 150}, {203, 150}, {197, 148}, {202, 147}}) {
        host.TakeCalls();
        EXPECT_EQ(PressAt(x, y), 90.0);
        ASSERT_TRUE(dgsim::MouseUp(Win(), kArrow, x, y));
        // SetCartoNorth was asked (it checks whether the north may change)
        // and found nothing to do.
        EXPECT_EQ(Count(host.TakeCalls(), "ACAPI_GeoLocation_CanChangePlaceSets"), 1);
        EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    }
    EXPECT_TRUE(host.Reports().empty());
}

TEST_F(OddArrow, TheCentreOfAnOddSizedItemLiesBetweenPixels) {
    // Centre (50.5, 40.5).
    EXPECT_EQ(PressAt(50, 0), 91.0);    // 90.7°; a centre of (50, 40) would give 90
    EXPECT_EQ(PressAt(54, 40), 91.0);   // 3.5 pixels off: the dead zone keeps the value
    EXPECT_EQ(PressAt(55, 41), 354.0);  // 4.53 pixels off, at -6.34°
}

TEST_F(WideArrow, OneDragChangesTheProjectOnceAtTheEnd) {
    const int drawn = dgsim::UpdateCount(Win(), kArrow);
    EXPECT_EQ(PressAt(380, 150), 0.0);
    for (short y = 140; y >= 100; y -= 10) ASSERT_TRUE(dgsim::MouseMove(Win(), kArrow, 380, y));
    // The value follows in whole degrees, the arrows and the label at once.
    EXPECT_EQ(Value(), 16.0);  // atan(50 / 180)
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever (8,17°)");
    EXPECT_EQ(dgsim::UpdateCount(Win(), kArrow), drawn + 6);
    // Each step erased the one before: one ring, not a trail of arrows.
    const dgsim::Drawing now = *dgsim::LastDrawing(Win(), kArrow);
    EXPECT_EQ(std::count_if(now.shapes.begin(), now.shapes.end(),
                            [](const dgsim::Shape& s) { return s.kind == dgsim::Shape::Circle; }),
              1);
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    EXPECT_TRUE(host.Reports().empty());
    ASSERT_TRUE(dgsim::MouseUp(Win(), kArrow, 380, 100));
    EXPECT_NEAR(host.NorthDeg(), 16.0, 1e-9);
    EXPECT_EQ(host.Reports().size(), 1u);
    EXPECT_EQ(Value(), 16.0);
}

TEST_F(WideArrow, ADragThatLeavesTheItemAppliesTheLastValueInside) {
    EXPECT_EQ(PressAt(380, 150), 0.0);
    ASSERT_TRUE(dgsim::MouseMove(Win(), kArrow, 20, 150));
    ASSERT_TRUE(dgsim::MouseMove(Win(), kArrow, -5, 150));  // leaves
    EXPECT_NEAR(host.NorthDeg(), 180.0, 1e-9);
    EXPECT_FALSE(dgsim::MouseMove(Win(), kArrow, -10, 100));
    // Back inside with the button still down: the drag does not resume.
    ASSERT_TRUE(dgsim::MouseMove(Win(), kArrow, 200, 20));
    ASSERT_TRUE(dgsim::MouseUp(Win(), kArrow, 200, 20));
    EXPECT_EQ(Value(), 180.0);
    EXPECT_NEAR(host.NorthDeg(), 180.0, 1e-9);
    EXPECT_EQ(host.Reports().size(), 1u);
}

TEST_F(WideArrow, ADragMayEndByLeaving) {
    EXPECT_EQ(PressAt(200, 290), 270.0);
    ASSERT_TRUE(dgsim::MouseLeave(Win(), kArrow));
    EXPECT_NEAR(host.NorthDeg(), 270.0, 1e-9);
}

// One arrow as drawn: its direction, whether it is the filled primary one,
// its colour and outline.
struct DrawnArrow {
    double angle = 0;
    bool primary = false;
    Gfx::Color color;
    float width = 0;
    double tipFraction = 0;  // tip distance from the centre, of the radius
    double halfWidthFraction = 0;
};

struct Seen {
    dgsim::Shape ring;
    std::vector<DrawnArrow> arrows;
};

Seen Look(const dgsim::Drawing& d) {
    Seen seen;
    EXPECT_FALSE(d.shapes.empty());
    if (d.shapes.empty())
        return seen;
    // No drawing call gets a coordinate that is not finite.
    for (const dgsim::Shape& s : d.shapes) {
        EXPECT_TRUE(std::isfinite(s.center.x) && std::isfinite(s.center.y) &&
                    std::isfinite(s.radius));
        for (const auto& p : s.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    seen.ring = d.shapes.front();
    EXPECT_EQ(seen.ring.kind, dgsim::Shape::Circle);
    const double cx = seen.ring.center.x, cy = seen.ring.center.y, r = seen.ring.radius;
    bool filled = false;
    for (std::size_t i = 1; i < d.shapes.size(); ++i) {
        const dgsim::Shape& s = d.shapes[i];
        if (s.kind == dgsim::Shape::Fill) {
            // The left half: tip, left barb, centre.
            EXPECT_EQ(s.points.size(), 4u);
            filled = true;
            continue;
        }
        EXPECT_EQ(s.kind, dgsim::Shape::Stroke);
        EXPECT_EQ(s.points.size(), 5u);  // tip, right, centre, left, tip
        if (s.points.size() != 5)
            continue;
        DrawnArrow a;
        const auto& tip = s.points[0];
        a.angle = std::atan2(cy - tip.y, tip.x - cx) / 0.017453292519943295;
        if (a.angle < 0)
            a.angle += 360;
        a.primary = filled;
        a.color = s.color;
        a.width = s.width;
        a.tipFraction = std::hypot(tip.x - cx, tip.y - cy) / r;
        a.halfWidthFraction =
            std::hypot(s.points[1].x - s.points[3].x, s.points[1].y - s.points[3].y) / 2 / r;
        EXPECT_NEAR(s.points[2].x, cx, 1e-4);
        EXPECT_NEAR(s.points[2].y, cy, 1e-4);
        seen.arrows.push_back(a);
        filled = false;
    }
    return seen;
}

const Gfx::Color kBlue(47, 111, 208, 255);
const Gfx::Color kGrey(150, 150, 150, 255);
const Gfx::Color kDisabled(160, 160, 160, 255);

TEST_F(SmallArrow, TheRingLiesOnTheItemsCentre) {
    ASSERT_TRUE(dgsim::Redraw(Win(), kArrow));
    const Seen seen = Look(*dgsim::LastDrawing(Win(), kArrow));
    EXPECT_EQ(seen.ring.center, GS::Point<float>(50.0f, 40.0f));
    EXPECT_EQ(seen.ring.radius, 38.5f);
    EXPECT_EQ(seen.ring.color, Gfx::Color(170, 170, 170, 255));
    EXPECT_EQ(seen.ring.width, 1.0f);
}

TEST_F(SmallArrow, TheNorthInEffectIsDrawnLastAndEmphasised) {
    struct Case {
        const char* what;
        std::function<void(sim::Host&, dgsim::WindowId)> scene;
        std::vector<std::pair<double, Gfx::Color>> arrows;  // in drawing order; the last primary
    };
    const std::vector<Case> cases = {
        {"cartographic north", [](sim::Host&, dgsim::WindowId) {}, {{82.1669, kGrey}, {90, kBlue}}},
        {"true north",
         [](sim::Host&, dgsim::WindowId w) { ASSERT_TRUE(dgsim::ClickCheck(w, kTrueNorth)); },
         {{90, kGrey}, {82.1669, kBlue}}},
        {"outside the area",
         [](sim::Host& h, dgsim::WindowId) {
             h.SetLocation(kMunichLat, kMunichLon);
             TellShownChanged();
         },
         {{90, kBlue}}},
        {"no project",
         [](sim::Host& h, dgsim::WindowId) {
             h.CloseProject();
             TellShownChanged();
         },
         {{90, kDisabled}}},
        // A north that cannot be read draws the ring alone.
        {"a north that is not finite",
         [](sim::Host& h, dgsim::WindowId) {
             h.SetNorthDeg(std::nan(""));
             TellShownChanged();
         },
         {}},
        {"items disabled by the host",
         [](sim::Host& h, dgsim::WindowId) {
             ASSERT_TRUE(h.SendPaletteMessage(APIPalMsg_DisableItems_Begin, 0).has_value());
         },
         {{82.1669, kGrey}, {90, kDisabled}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.scene(host, Win());
        ASSERT_TRUE(dgsim::Redraw(Win(), kArrow));
        const Seen seen = Look(*dgsim::LastDrawing(Win(), kArrow));
        ASSERT_EQ(seen.arrows.size(), c.arrows.size());
        for (std::size_t i = 0; i < c.arrows.size(); ++i) {
            const DrawnArrow& a = seen.arrows[i];
            const bool primary = i + 1 == c.arrows.size();
            EXPECT_NEAR(a.angle, c.arrows[i].first, 1e-3);
            EXPECT_EQ(a.color, c.arrows[i].second);
            EXPECT_EQ(a.primary, primary);
            EXPECT_EQ(a.width, primary ? 1.2f : 1.0f);
            EXPECT_NEAR(a.tipFraction, primary ? 0.86 : 0.8, 1e-5);
            EXPECT_NEAR(a.halfWidthFraction, primary ? 0.17 : 0.12, 1e-5);
        }
    }
}

}  // namespace
}  // namespace paltest
