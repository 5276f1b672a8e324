// Renders a window as the user sees it: the frame and title, every item laid
// out from the resource in its present state, and the user items drawn by
// their observers through the native drawing context.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include "Internal.hpp"

namespace DG::detail {

namespace {

const char* const kFace = "DejaVu Sans";

struct Rgb {
    double r, g, b;
};
constexpr Rgb kWindowBack{0.925, 0.925, 0.925};
constexpr Rgb kTitleBack{0.86, 0.86, 0.86};
constexpr Rgb kBorder{0.62, 0.62, 0.62};
constexpr Rgb kText{0.1, 0.1, 0.1};
constexpr Rgb kDisabledText{0.6, 0.6, 0.6};
constexpr Rgb kAccent{47 / 255.0, 111 / 255.0, 208 / 255.0};

void Set(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

double FontPixels(const std::string& size) {
    if (size == "small")
        return 11.0;
    if (size == "large")
        return 13.5;
    return 12.0;
}

// A style is one value, as in the kit: Underline (0x30) is neither Bold
// (0x10) nor Italic (0x20), though it shares their bits.
void SelectFont(cairo_t* cr, double size, UInt16 style) {
    cairo_select_font_face(
        cr, kFace, style == Font::Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        style == Font::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return ext.x_advance;
}

// The text broken into lines at blanks and line feeds so that each fits the
// width; a word longer than the width stands alone on its line.
std::vector<std::string> Wrap(cairo_t* cr, const std::string& text, double width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string para = text.substr(start, end - start);
        std::string line;
        std::size_t i = 0;
        while (i < para.size()) {
            std::size_t j = para.find(' ', i);
            if (j == std::string::npos)
                j = para.size();
            const std::string word = para.substr(i, j - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && TextWidth(cr, candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = j + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void DrawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
              double size, UInt16 style, Rgb color, const std::string& align) {
    if (text.empty())
        return;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    SelectFont(cr, size, style);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double lineHeight = fe.height;
    std::vector<std::string> lines;
    if (h >= 2 * lineHeight)
        lines = Wrap(cr, text, w);
    else
        lines.push_back(text);
    double top = lines.size() == 1 ? y + (h - lineHeight) / 2 : y;
    Set(cr, color);
    for (const std::string& line : lines) {
        const double tw = TextWidth(cr, line);
        double left = x;
        if (align == "center")
            left = x + (w - tw) / 2;
        else if (align == "right")
            left = x + w - tw;
        const double base = top + fe.ascent;
        cairo_move_to(cr, left, base);
        cairo_show_text(cr, line.c_str());
        if (style == Font::Underline) {
            cairo_set_line_width(cr, 1.0);
            cairo_move_to(cr, left, base + 2.0);
            cairo_line_to(cr, left + tw, base + 2.0);
            cairo_stroke(cr);
        }
        top += lineHeight;
    }
    cairo_restore(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Box(cairo_t* cr, double x, double y, double w, double h, Rgb fill, double radius) {
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    Set(cr, fill);
    cairo_fill_preserve(cr);
    Set(cr, kBorder);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// Icons are SVG images, drawn to fit the box and centred in it.
void DrawIcon(cairo_t* cr, const Icon& icon, double x, double y, double w, double h, bool enabled) {
    if (!icon.IsValid())
        return;
    const std::string file = IconFile(icon.GetResModule(), icon.GetResourceId());
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_file(file.c_str(), &error);
    if (svg == nullptr) {
        g_clear_error(&error);
        return;
    }
    const RsvgRectangle box{x, y, w, h};
    cairo_push_group(cr);
    const bool drawn = rsvg_handle_render_document(svg, cr, &box, &error);
    cairo_pop_group_to_source(cr);
    if (drawn)
        cairo_paint_with_alpha(cr, enabled ? 1.0 : 0.4);
    g_clear_error(&error);
    g_object_unref(svg);
}

Rgb TextColour(const ItemState& st, bool enabled) {
    if (!enabled)
        return kDisabledText;
    if (st.textColor)
        return {st.textColor->GetRed() / 255.0, st.textColor->GetGreen() / 255.0,
                st.textColor->GetBlue() / 255.0};
    return kText;
}

void DrawItem(cairo_t* cr, Window& w, ItemState& st) {
    const bool enabled = ItemTakesInput(w, st);
    const double x = st.x, y = st.y, iw = st.width, ih = st.height;
    const double size = FontPixels(st.fontSize);
    const Rgb tc = TextColour(st, enabled);
    const std::string& kind = st.kind;
    if (KindIn(kind, kStaticKinds)) {
        DrawText(cr, Utf8(st.text), x, y, iw, ih, size, st.fontStyle, tc, st.align);
    } else if (kind == "RealEdit") {
        Box(cr, x, y, iw, ih, enabled ? Rgb{1, 1, 1} : Rgb{0.96, 0.96, 0.96}, 3.0);
        DrawText(cr, Utf8(st.editText), x + 5, y, iw - 10, ih, size, st.fontStyle, tc, "right");
    } else if (kind == "TextEdit") {
        Box(cr, x, y, iw, ih, enabled ? Rgb{1, 1, 1} : Rgb{0.96, 0.96, 0.96}, 3.0);
        DrawText(cr, Utf8(st.text), x + 5, y, iw - 10, ih, size, st.fontStyle, tc, "left");
    } else if (kind == "CheckBox") {
        const double b = 14.0;
        const double by = y + (ih - b) / 2;
        if (st.checked && enabled) {
            RoundedRect(cr, x + 0.5, by + 0.5, b - 1, b - 1, 3.0);
            Set(cr, kAccent);
            cairo_fill(cr);
        } else {
            Box(cr, x, by, b, b, enabled ? Rgb{1, 1, 1} : Rgb{0.94, 0.94, 0.94}, 3.0);
        }
        if (st.checked) {
            Set(cr, enabled ? Rgb{1, 1, 1} : kDisabledText);
            cairo_set_line_width(cr, 2.0);
            cairo_move_to(cr, x + 3.5, by + 7.5);
            cairo_line_to(cr, x + 6.0, by + 10.5);
            cairo_line_to(cr, x + 10.5, by + 3.5);
            cairo_stroke(cr);
        }
        DrawText(cr, Utf8(st.text), x + b + 6, y, iw - b - 6, ih, size, st.fontStyle, tc, "left");
    } else if (kind == "PopUp") {
        Box(cr, x, y, iw, ih, enabled ? Rgb{1, 1, 1} : Rgb{0.96, 0.96, 0.96}, 4.0);
        std::string shown;
        if (st.selected >= 1 && st.selected <= short(st.entries.size()))
            shown = Utf8(st.entries[st.selected - 1]);
        DrawText(cr, shown, x + 8, y, iw - 30, ih, size, st.fontStyle, tc, "left");
        // The double chevron of a pop-up button.
        const double cx = x + iw - 12, cy = y + ih / 2;
        Set(cr, enabled ? kText : kDisabledText);
        cairo_set_line_width(cr, 1.3);
        cairo_move_to(cr, cx - 3.5, cy - 2);
        cairo_line_to(cr, cx, cy - 5.5);
        cairo_line_to(cr, cx + 3.5, cy - 2);
        cairo_move_to(cr, cx - 3.5, cy + 2);
        cairo_line_to(cr, cx, cy + 5.5);
        cairo_line_to(cr, cx + 3.5, cy + 2);
        cairo_stroke(cr);
    } else if (kind == "Button") {
        Box(cr, x, y, iw, ih, Rgb{1, 1, 1}, 5.0);
        DrawText(cr, Utf8(st.text), x + 4, y, iw - 8, ih, size, st.fontStyle, tc, "center");
    } else if (kind == "IconButton") {
        Box(cr, x, y, iw, ih, Rgb{0.98, 0.98, 0.98}, 5.0);
        DrawIcon(cr, st.icon, x + 3, y + 3, iw - 6, ih - 6, enabled);
    } else if (kind == "IconItem") {
        DrawIcon(cr, st.icon, x, y, iw, ih, true);
    } else if (kind == "Separator") {
        Set(cr, kBorder);
        cairo_set_line_width(cr, 1.0);
        if (iw >= ih) {
            cairo_move_to(cr, x, y + std::floor(ih / 2) + 0.5);
            cairo_line_to(cr, x + iw, y + std::floor(ih / 2) + 0.5);
        } else {
            cairo_move_to(cr, x + std::floor(iw / 2) + 0.5, y);
            cairo_line_to(cr, x + std::floor(iw / 2) + 0.5, y + ih);
        }
        cairo_stroke(cr);
    } else if (kind == "UserItem") {
        cairo_save(cr);
        cairo_rectangle(cr, x, y, iw, ih);
        cairo_clip(cr);
        Set(cr, kWindowBack);
        cairo_paint(cr);
        cairo_translate(cr, x, y);
        SendUserItemUpdate(&w, st.id, cr);
        cairo_restore(cr);
    }
}

}  // namespace

}  // namespace DG::detail

namespace dgsim {

using namespace DG::detail;

namespace {

// cairo keeps the fonts it looked up for the rest of the process; they are
// given back at exit so that a leak check sees only real leaks.
void ReleaseFonts() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace

bool RenderPng(WindowId id, const std::string& file, double scale, std::string* error) {
    static const bool releaseAtExit = std::atexit(ReleaseFonts) == 0;
    (void)releaseAtExit;
    Window* w = FindWindow(id);
    if (w == nullptr) {
        if (error != nullptr)
            *error = "the window does not exist";
        return false;
    }
    if (!(scale > 0 && scale <= 8))
        scale = 1;
    const double fw = w->width, fh = w->height + kTitleBar;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(std::ceil(fw * scale)), int(std::ceil(fh * scale)));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);

    // Frame and title bar.
    Set(cr, kWindowBack);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, 0, fw, kTitleBar);
    Set(cr, kTitleBack);
    cairo_fill(cr);
    Set(cr, kBorder);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 0, kTitleBar - 0.5);
    cairo_line_to(cr, fw, kTitleBar - 0.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0.5, 0.5, fw - 1, fh - 1);
    cairo_stroke(cr);
    // The close box.
    cairo_arc(cr, 12, kTitleBar / 2, 5.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1.0, 0.37, 0.34);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.85, 0.27, 0.25);
    cairo_stroke(cr);
    DrawText(cr, Utf8(w->title), 24, 0, fw - 48, kTitleBar, 12.0, DG::Font::Bold, kText, "center");

    cairo_save(cr);
    cairo_translate(cr, 0, kTitleBar);
    const std::vector<short> ids = [&] {
        std::vector<short> v;
        for (auto& [n, st] : w->items) v.push_back(n);
        return v;
    }();
    for (short n : ids) {
        Window* again = FindWindow(id);
        if (again == nullptr)
            break;
        auto it = again->items.find(n);
        if (it != again->items.end() && it->second.visible)
            DrawItem(cr, *again, it->second);
    }
    cairo_restore(cr);

    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error != nullptr)
            *error = std::string("cannot write ") + file + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace dgsim
