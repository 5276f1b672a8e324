// The north-arrow control's drawing and its pointer angle.
#include "palette/NorthArrow.hpp"

#include <cmath>

#include "geodesy/NorthAngles.hpp"

namespace azm::palette {

namespace {

// One arrow: a dart with its tip ahead of the centre, two barbs behind it
// and a notch at the centre; the primary one longer, wider and half filled.
void DrawDart(ArrowCanvas& canvas, ArrowPoint c, float r, double angle, bool primary, Rgba ink) {
    const double theta = angle * vexal::kDegToRad;
    const float dx = static_cast<float>(std::cos(theta));
    const float dy = static_cast<float>(-std::sin(theta));
    const float px = -dy;
    const float py = dx;
    const float length = primary ? 0.86f : 0.8f;
    const float halfWidth = r * (primary ? 0.17f : 0.12f);
    const ArrowPoint tip{c.x + dx * r * length, c.y + dy * r * length};
    const ArrowPoint tail{c.x - 0.5f * r * dx, c.y - 0.5f * r * dy};
    const ArrowPoint right{tail.x + halfWidth * px, tail.y + halfWidth * py};
    const ArrowPoint left{tail.x - halfWidth * px, tail.y - halfWidth * py};
    if (primary)
        canvas.Fill({tip, left, c, tip}, ink);
    canvas.Stroke({tip, right, c, left, tip}, primary ? 1.2f : 1.0f, ink);
}

}  // namespace

void DrawNorthArrow(ArrowCanvas& canvas, float width, float height, double cartoNorth,
                    double convergence, bool trueNorthOn, bool enabled) {
    const ArrowPoint c{width / 2, height / 2};
    const float r = (width < height ? width : height) / 2 - 1.5f;
    const Rgba primary = enabled ? kPrimaryInk : kDisabledInk;

    canvas.Ring(c, r, kRingInk);
    const bool cartoKnown = std::isfinite(cartoNorth);
    const double trueNorth = vexal::TrueNorthDeg(cartoNorth, convergence);
    const bool trueKnown = std::isfinite(trueNorth);
    if (trueNorthOn && trueKnown) {
        DrawDart(canvas, c, r, cartoNorth, false, kSecondaryInk);
        DrawDart(canvas, c, r, trueNorth, true, primary);
    } else {
        if (trueKnown)
            DrawDart(canvas, c, r, trueNorth, false, kSecondaryInk);
        if (cartoKnown)
            DrawDart(canvas, c, r, cartoNorth, true, primary);
    }
}

namespace {

// A unit vector of the control (y downwards) for an angle counter-clockwise
// from the x axis with y upwards.
ArrowPoint Unit(double angle) {
    const double theta = angle * vexal::kDegToRad;
    return {static_cast<float>(std::cos(theta)), static_cast<float>(-std::sin(theta))};
}

// The box of `size` whose side towards -n touches the line through `anchor`
// across n, `gap` beyond it: the box lies wholly on n's side.
ArrowBox BoxBeyond(ArrowPoint anchor, ArrowPoint n, ArrowPoint size, float gap) {
    const float reach = 0.5f * size.x * std::fabs(n.x) + 0.5f * size.y * std::fabs(n.y) + gap;
    const float cx = anchor.x + n.x * reach;
    const float cy = anchor.y + n.y * reach;
    return {cx - 0.5f * size.x, cy - 0.5f * size.y, size.x, size.y};
}

// The shift that brings [low, high] into [0, extent] where it fits.
float ShiftInto(float low, float high, float extent) {
    if (high - low > extent)
        return 0.5f * (extent - low - high);
    if (low < 0)
        return -low;
    if (high > extent)
        return extent - high;
    return 0.0f;
}

}  // namespace

ArrowLabels PlaceArrowLabels(float width, float height, double cartoNorth, double convergence,
                             bool trueNorthOn, ArrowPoint primarySize, ArrowPoint secondarySize) {
    const ArrowPoint c{width / 2, height / 2};
    const float r = (width < height ? width : height) / 2 - 1.5f;
    const float halfway = 0.5f * r;
    const double trueNorth = vexal::TrueNorthDeg(cartoNorth, convergence);
    const bool trueKnown = std::isfinite(trueNorth);
    ArrowLabels labels;
    if (!std::isfinite(cartoNorth))
        return labels;
    if (!trueKnown) {
        const ArrowPoint u = Unit(cartoNorth);
        const ArrowPoint anchor{c.x + u.x * halfway, c.y + u.y * halfway};
        // Beside the arrow, on its clockwise side.
        labels.primary = BoxBeyond(anchor, {-u.y, u.x}, primarySize, kLabelGap);
    } else {
        const double primaryAngle = trueNorthOn ? trueNorth : cartoNorth;
        const double secondaryAngle = trueNorthOn ? cartoNorth : trueNorth;
        // The secondary's turn from the primary, in (-180, 180].
        double turn = vexal::NormDeg(secondaryAngle - primaryAngle);
        if (turn > 180.0)
            turn -= 360.0;
        const double middle = primaryAngle + 0.5 * turn;
        // Across the middle line, towards the secondary's side.
        const ArrowPoint m = Unit(middle + (turn >= 0 ? 90.0 : -90.0));
        const ArrowPoint up = Unit(primaryAngle);
        const ArrowPoint us = Unit(secondaryAngle);
        const ArrowPoint ap{c.x + up.x * halfway, c.y + up.y * halfway};
        const ArrowPoint as{c.x + us.x * halfway, c.y + us.y * halfway};
        // Each anchor lies on its own side of the middle line (or on it),
        // so the line parts the two boxes.
        const float dp = (ap.x - c.x) * m.x + (ap.y - c.y) * m.y;
        const float ds = (as.x - c.x) * m.x + (as.y - c.y) * m.y;
        const ArrowPoint onP{ap.x - m.x * dp, ap.y - m.y * dp};
        const ArrowPoint onS{as.x - m.x * ds, as.y - m.y * ds};
        labels.primary = BoxBeyond(onP, {-m.x, -m.y}, primarySize, kLabelGap + std::fabs(dp));
        labels.secondary = BoxBeyond(onS, m, secondarySize, kLabelGap + std::fabs(ds));
    }
    // One shift for both, so that what parts them stays.
    float left = labels.primary->left, top = labels.primary->top;
    float right = left + labels.primary->width, bottom = top + labels.primary->height;
    if (labels.secondary) {
        left = std::fmin(left, labels.secondary->left);
        top = std::fmin(top, labels.secondary->top);
        right = std::fmax(right, labels.secondary->left + labels.secondary->width);
        bottom = std::fmax(bottom, labels.secondary->top + labels.secondary->height);
    }
    const float sx = ShiftInto(left, right, width);
    const float sy = ShiftInto(top, bottom, height);
    for (std::optional<ArrowBox>* box : {&labels.primary, &labels.secondary})
        if (*box) {
            (*box)->left += sx;
            (*box)->top += sy;
        }
    return labels;
}

std::optional<double> AngleAt(double x, double y, double width, double height) {
    // The centre in double precision, also for an odd width or height.
    const double dx = x - width / 2.0;
    const double dy = height / 2.0 - y;
    if (std::hypot(dx, dy) < kDeadRadius)
        return std::nullopt;
    const double a = std::atan2(dy, dx) / vexal::kDegToRad;
    // Half a degree rounds away from zero; the largest double below 0.5
    // keeps a value just under a half from being rounded up by the addition.
    const double whole = std::trunc(a + std::copysign(0.49999999999999994, a));
    return vexal::NormDeg(whole);
}

}  // namespace azm::palette
