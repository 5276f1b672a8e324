// The palette as the user sees it, rendered to an image.
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Fixture.hpp"

namespace paltest {
namespace {

using RenderTest = PaletteTest;

struct Pixel {
    int r, g, b;
};

Pixel At(cairo_surface_t* s, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto* p = reinterpret_cast<const uint32_t*>(data + y * stride) + x;
    return {int((*p >> 16) & 0xFF), int((*p >> 8) & 0xFF), int(*p & 0xFF)};
}

TEST_F(RenderTest, TheImageShowsTheWholePaletteWithTheArrowsTheAddOnDrew) {
    Praha();
    Open();
    const std::string file = (std::filesystem::path(::testing::TempDir()) /
                              ("azm-palette-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(dgsim::RenderPng(Win(), file, 2.0, &error)) << error;
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    // The frame: the client area and a 22-pixel title bar, at twice the size.
    EXPECT_EQ(cairo_image_surface_get_width(img), 2 * 260);
    EXPECT_EQ(cairo_image_surface_get_height(img), 2 * (368 + 22));
    // The primary arrow points up from the arrow item's centre: just above
    // the centre, on its filled left half, the image is the arrow's blue.
    const dgsim::ItemInfo arrow = ItemOf(kArrow);
    const int cx = 2 * (arrow.x + arrow.width / 2) - 3;
    const int cy = 2 * (22 + arrow.y + arrow.height / 2) - 40;
    const Pixel p = At(img, cx, cy);
    EXPECT_LT(std::abs(p.r - 47) + std::abs(p.g - 111) + std::abs(p.b - 208), 30)
        << p.r << " " << p.g << " " << p.b;
    // Off the arrows, inside the ring, the window's background.
    const Pixel q = At(img, 2 * (arrow.x + 20), 2 * (22 + arrow.y + arrow.height / 2) + 60);
    EXPECT_GT(q.r, 200);
    EXPECT_EQ(q.r, q.b);
    // The icons are drawn from their SVG images: the add-on's icon and the
    // help button's each show the accent blue somewhere in their box.
    for (const short item : {short(kIcon), short(kHelp)}) {
        const dgsim::ItemInfo icon = ItemOf(item);
        int blue = 0;
        for (int y = 2 * (22 + icon.y); y < 2 * (22 + icon.y + icon.height); ++y)
            for (int x = 2 * icon.x; x < 2 * (icon.x + icon.width); ++x) {
                const Pixel b = At(img, x, y);
                blue += std::abs(b.r - 47) + std::abs(b.g - 111) + std::abs(b.b - 208) < 30;
            }
        EXPECT_GT(blue, 20) << "item " << item;
    }
    cairo_surface_destroy(img);
    std::filesystem::remove(file);
}

// Font styles are values, not bits: the title's Bold shares a bit with
// Underline (0x30), and a renderer that tests bits underlines the title.
TEST_F(RenderTest, TheBoldTitleIsNotUnderlined) {
    Praha();
    Open();
    const std::string file = (std::filesystem::path(::testing::TempDir()) /
                              ("azm-title-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(dgsim::RenderPng(Win(), file, 2.0, &error)) << error;
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    // Within the title bar (22 pixels, twice the size, short of its bottom
    // border), glyphs give dark runs of a few pixels; a line under the title
    // gives one as long as the title.
    int longestRun = 0;
    for (int y = 0; y < 2 * 22 - 4; ++y) {
        int run = 0;
        for (int x = 0; x < cairo_image_surface_get_width(img); ++x) {
            run = At(img, x, y).r < 110 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_LT(longestRun, 40);
    cairo_surface_destroy(img);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace paltest
