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
