#include "geodesy/NorthAngles.hpp"

#include <cmath>
#include <limits>

#include "geodesy/Krovak.hpp"
#include "geodesy/LocaleFree.hpp"

namespace vexal {

double NormDeg(double x) {
    double r = std::fmod(x, 360.0);
    if (r < 0) {
        r = 360.0 + r;
    }
    // Not 360: a tiny negative r gives a sum that rounds to exactly 360.0.
    if (r >= 359.999999999) {
        r = 0.0;
    }
    return r;
}

double ReducedDeg(double north) {
    return north >= 0.0 && north < 360.0 ? north : NormDeg(north);
}

namespace {

// A convergence beyond a full turn reduced first, as ReducedDeg does the
// north; values inside are taken exactly as given.
double ReducedTurn(double convergence) {
    return std::fabs(convergence) < 360.0 ? convergence : std::fmod(convergence, 360.0);
}

}  // namespace

double CartographicNorthDeg(double north, double convergence) {
    return NormDeg(ReducedDeg(north) + ReducedTurn(convergence));
}

double TrueNorthDeg(double north, double convergence) {
    return NormDeg(ReducedDeg(north) - ReducedTurn(convergence));
}

}  // namespace vexal

namespace azm {

double ConvAt(double lat, double lon) {
    if (!InCzSk(lat, lon)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return vexal::GridConvergence(lat, lon);
}

std::string Deg(double x) {
    // The text once went into a 32-byte buffer; keep its 31-byte limit, but
    // cut between characters so that an absurd value (a damaged record can
    // hold 1e26) cannot leave half a degree sign behind.
    constexpr std::size_t kMaxBytes = 31;
    std::string text = Decimal(x, 2) + "°";
    vexal::CutUtf8(text, kMaxBytes);
    return text;
}

std::string Decimal(double x, int decimals) {
    // A NaN is "nan" whatever its sign bit, as the platform's printf writes it
    // (an infinite north turns into a NaN with the sign bit set).
    std::string text = std::isnan(x) ? std::string("nan") : vexal::FormatFixed(x, decimals);
    for (char& ch : text) {
        if (ch == '.') {
            ch = ',';
        }
    }
    return text;
}

void RotatePoint(double x, double y, double angle, double& outX, double& outY) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    outX = x * c - y * s;
    outY = x * s + y * c;
}

}  // namespace azm
