// The native drawing context of a user item: every call is recorded as
// shapes (for the tests) and, when the paint has a cairo surface (a render
// of the window), painted on it.
#include "Internal.hpp"

namespace DG::detail {

namespace {

void SetSource(cairo_t* cr, const Gfx::Color& c) {
    cairo_set_source_rgba(cr, c.GetRed() / 255.0, c.GetGreen() / 255.0, c.GetBlue() / 255.0,
                          c.GetAlpha() / 255.0);
}

void PathOf(cairo_t* cr, const std::vector<GS::Point<float>>& points) {
    cairo_new_path(cr);
    cairo_move_to(cr, points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
}

void CommitFill(DrawTarget& t) {
    if (t.path.size() >= 3) {
        dgsim::Shape s;
        s.kind = dgsim::Shape::Fill;
        s.points = t.path;
        s.color = t.back;
        t.drawing.shapes.push_back(s);
        if (t.cr != nullptr) {
            PathOf(t.cr, t.path);
            cairo_close_path(t.cr);
            SetSource(t.cr, t.back);
            cairo_fill(t.cr);
        }
    }
    t.path.clear();
}

}  // namespace

void DrawTarget::FlushStroke() {
    if (inPolygon)
        return;
    if (path.size() >= 2) {
        dgsim::Shape s;
        s.kind = dgsim::Shape::Stroke;
        s.points = path;
        s.color = fore;
        s.width = lineWidth;
        drawing.shapes.push_back(s);
        if (cr != nullptr) {
            PathOf(cr, path);
            SetSource(cr, fore);
            cairo_set_line_width(cr, lineWidth);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            cairo_stroke(cr);
        }
    }
    path.clear();
}

}  // namespace DG::detail

namespace NewDisplay {

using DG::detail::DrawTarget;

DisplayArc DisplayArc::CreateFullCircle(const GS::Point<float>& center, float radius) {
    DisplayArc a;
    a.center = center;
    a.radius = radius;
    a.startAngle = 0.0;
    a.endAngle = 6.283185307179586;
    a.fullCircle = true;
    return a;
}

NativeContext::NativeContext(DrawTarget* drawTarget) : target(drawTarget) {}

NativeContext::~NativeContext() {
    if (target != nullptr)
        target->FlushStroke();
}

namespace {

// A change of pen in the middle of a polyline ends it there; the path goes
// on from the same point in the new pen.
void PenChange(DrawTarget* t) {
    if (t->inPolygon || t->path.empty())
        return;
    t->FlushStroke();
    if (t->haveCurrent)
        t->path.push_back(t->current);
}

}  // namespace

void NativeContext::SetForeColor(const Gfx::Color& color) {
    if (target == nullptr || target->fore == color)
        return;
    PenChange(target);
    target->fore = color;
}

void NativeContext::SetBackColor(const Gfx::Color& color) {
    if (target != nullptr)
        target->back = color;
}

void NativeContext::SetLineWidth(float width) {
    if (target == nullptr || target->lineWidth == width)
        return;
    PenChange(target);
    target->lineWidth = width;
}

void NativeContext::MoveTo(float x, float y) {
    if (target == nullptr)
        return;
    if (target->inPolygon) {
        DG::detail::CommitFill(*target);
    } else {
        target->FlushStroke();
    }
    target->path.push_back({x, y});
    target->current = {x, y};
    target->haveCurrent = true;
}

void NativeContext::LineTo(float x, float y) {
    if (target == nullptr)
        return;
    if (target->path.empty())
        target->path.push_back(target->haveCurrent ? target->current : GS::Point<float>(x, y));
    target->path.push_back({x, y});
    target->current = {x, y};
    target->haveCurrent = true;
}

void NativeContext::BeginPolygon(const FillEffect*) {
    if (target == nullptr)
        return;
    target->FlushStroke();
    target->inPolygon = true;
    target->path.clear();
}

void NativeContext::EndPolygon() {
    if (target == nullptr || !target->inPolygon)
        return;
    DG::detail::CommitFill(*target);
    target->inPolygon = false;
}

void NativeContext::Arc(const DisplayArc& arc) {
    if (target == nullptr)
        return;
    target->FlushStroke();
    dgsim::Shape s;
    s.kind = dgsim::Shape::Circle;
    s.center = arc.GetCenter();
    s.radius = arc.GetRadius();
    s.color = target->fore;
    s.width = target->lineWidth;
    target->drawing.shapes.push_back(s);
    if (target->cr != nullptr) {
        cairo_t* cr = target->cr;
        cairo_new_path(cr);
        // Screen angles run anticlockwise with y downwards: cairo's angles
        // run clockwise, so the arc is mirrored.
        cairo_arc_negative(cr, arc.GetCenter().x, arc.GetCenter().y, arc.GetRadius(),
                           -arc.GetStartAngle(), -arc.GetEndAngle());
        DG::detail::SetSource(cr, target->fore);
        cairo_set_line_width(cr, target->lineWidth);
        cairo_stroke(cr);
    }
}

UserItemUpdateNativeContext::UserItemUpdateNativeContext(const DG::UserItemUpdateEvent& event)
    : NativeContext(event.GetDrawTarget()) {}

UserItemUpdateNativeContext::~UserItemUpdateNativeContext() = default;

}  // namespace NewDisplay
