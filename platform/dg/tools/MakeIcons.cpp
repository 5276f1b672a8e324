// Draws the add-on's icons into RFIX/Images:
//   azimora.png  icon 10003, the add-on's own: a north ring with the grid
//                north (blue, straight up) and the true north (grey, turned
//                clockwise by a convergence)
//   help.png     icon 10004, the help button's question mark
// Usage: azm_make_icons OUTPUT_DIR
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

void Dart(cairo_t* cr, double cx, double cy, double r, double deg, double len, double half,
          bool filled, double red, double green, double blue) {
    const double t = deg * M_PI / 180.0;
    const double dx = std::cos(t), dy = -std::sin(t);
    const double px = -dy, py = dx;
    const double tipX = cx + dx * r * len, tipY = cy + dy * r * len;
    const double bx = cx - 0.5 * r * dx, by = cy - 0.5 * r * dy;
    const double w = r * half;
    cairo_set_source_rgb(cr, red, green, blue);
    if (filled) {
        cairo_move_to(cr, tipX, tipY);
        cairo_line_to(cr, bx - w * px, by - w * py);
        cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, tipX, tipY);
    cairo_line_to(cr, bx + w * px, by + w * py);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, bx - w * px, by - w * py);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

bool Write(cairo_surface_t* s, const std::string& file) {
    const cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), cairo_status_to_string(st));
        return false;
    }
    return true;
}

bool AddOnIcon(const std::string& file) {
    const int size = 64;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    // Rounded tile.
    const double r0 = 12, m = 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, size - m - r0, m + r0, r0, -M_PI / 2, 0);
    cairo_arc(cr, size - m - r0, size - m - r0, r0, 0, M_PI / 2);
    cairo_arc(cr, m + r0, size - m - r0, r0, M_PI / 2, M_PI);
    cairo_arc(cr, m + r0, m + r0, r0, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, size);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.97, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.84, 0.89, 0.96);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgb(cr, 0.55, 0.62, 0.74);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Ring with ticks.
    const double cx = size / 2.0, cy = size / 2.0, r = 23;
    cairo_set_source_rgb(cr, 0.45, 0.5, 0.58);
    cairo_set_line_width(cr, 2.0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        const double a = k * M_PI / 2;
        cairo_move_to(cr, cx + std::cos(a) * (r - 4), cy + std::sin(a) * (r - 4));
        cairo_line_to(cr, cx + std::cos(a) * (r + 1), cy + std::sin(a) * (r + 1));
    }
    cairo_stroke(cr);
    // True north, grey, turned clockwise; grid north on top, blue.
    cairo_set_line_width(cr, 1.6);
    Dart(cr, cx, cy, r, 90.0 - 16.0, 0.82, 0.16, false, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 2.0);
    Dart(cr, cx, cy, r, 90.0, 0.9, 0.22, true, 47 / 255.0, 111 / 255.0, 208 / 255.0);
    cairo_destroy(cr);
    const bool ok = Write(s, file);
    cairo_surface_destroy(s);
    return ok;
}

bool HelpIcon(const std::string& file) {
    const int size = 32;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_arc(cr, 16, 16, 13.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 47 / 255.0, 111 / 255.0, 208 / 255.0);
    cairo_fill(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "?", &e);
    cairo_move_to(cr, 16 - e.width / 2 - e.x_bearing, 16 - e.height / 2 - e.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, "?");
    cairo_destroy(cr);
    const bool ok = Write(s, file);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    return AddOnIcon(dir + "/azimora.png") && HelpIcon(dir + "/help.png") ? 0 : 1;
}
