#include "geodesy/Datum.hpp"

#include <cmath>

#include "geodesy/NorthAngles.hpp"

namespace vexal {
namespace {

constexpr double kArcSecond = 4.84813681109536e-06;  // π/648000
constexpr double kPpm = 1e-6;

struct Ellipsoid {
    double a;   // semi-major axis (metres)
    double e2;  // first eccentricity squared
};

// e² = f(2 − f) with 1/f = 298.257223563 and 299.1528128.
constexpr Ellipsoid kWgs84{6378137.0, 0.0066943799901413165};
constexpr Ellipsoid kBessel{6377397.155, 0.006674372231802145};

// S-JTSK → WGS 84 as a position-vector transformation: the rotations of the
// coordinate-frame method are those of the position vector with their signs
// changed.
struct Helmert {
    double tx, ty, tz;  // metres
    double rx, ry, rz;  // radians, position vector convention
    double s;           // scale difference, dimensionless
};

constexpr Helmert kCzechia{
    572.213,      85.334, 461.94, 4.9732 * kArcSecond, 1.529 * kArcSecond, 5.2484 * kArcSecond,
    3.5378 * kPpm};
constexpr Helmert kSlovakia{
    485.0, 169.5, 483.8, 7.786 * kArcSecond, 4.398 * kArcSecond, 4.103 * kArcSecond, 0.0};
constexpr Helmert kCzechoslovakia{589.0, 76.0, 480.0, 0.0, 0.0, 0.0, 0.0};

const Helmert& For(double lat, double lon) {
    if (lat >= 48.58 && lat <= 51.06 && lon >= 12.09 && lon <= 18.86) {
        return kCzechia;
    }
    if (lat >= 47.73 && lat <= 49.61 && lon >= 16.84 && lon <= 22.56) {
        return kSlovakia;
    }
    return kCzechoslovakia;
}

struct Xyz {
    double x, y, z;
};

Xyz ToGeocentric(const Ellipsoid& el, double lat, double lon) {
    const double phi = lat * kDegToRad;
    const double lambda = lon * kDegToRad;
    const double sinPhi = std::sin(phi);
    const double N = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
    return {N * std::cos(phi) * std::cos(lambda), N * std::cos(phi) * std::sin(lambda),
            N * (1.0 - el.e2) * sinPhi};
}

// The latitude by fixed-point iteration on tan φ = (z + e²N sin φ) / p; the
// height is not needed. Over the country p is far from 0.
void ToGeographic(const Ellipsoid& el, const Xyz& g, double& lat, double& lon) {
    const double p = std::hypot(g.x, g.y);
    double phi = std::atan2(g.z, p * (1.0 - el.e2));
    for (int i = 0; i < 10; ++i) {
        const double sinPhi = std::sin(phi);
        const double N = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
        const double next = std::atan2(g.z + el.e2 * N * sinPhi, p);
        const bool settled = std::fabs(next - phi) < 1e-14;
        phi = next;
        if (settled) {
            break;
        }
    }
    lat = phi / kDegToRad;
    lon = std::atan2(g.y, g.x) / kDegToRad;
}

// X' = T + (1 + s) R X with the linearised rotation R of small angles.
Xyz Forward(const Helmert& h, const Xyz& v) {
    const double m = 1.0 + h.s;
    return {h.tx + m * (v.x - h.rz * v.y + h.ry * v.z), h.ty + m * (h.rz * v.x + v.y - h.rx * v.z),
            h.tz + m * (-h.ry * v.x + h.rx * v.y + v.z)};
}

// X = Rᵀ (X' − T) / (1 + s).
Xyz Inverse(const Helmert& h, const Xyz& v) {
    const double m = 1.0 + h.s;
    const double x = (v.x - h.tx) / m;
    const double y = (v.y - h.ty) / m;
    const double z = (v.z - h.tz) / m;
    return {x + h.rz * y - h.ry * z, -h.rz * x + y + h.rx * z, h.ry * x - h.rx * y + z};
}

}  // namespace

void Wgs84ToSjtsk(double lat, double lon, double& latB, double& lonB) {
    const Xyz w = ToGeocentric(kWgs84, lat, lon);
    ToGeographic(kBessel, Inverse(For(lat, lon), w), latB, lonB);
}

int SjtskTransformationCode(double lat, double lon) {
    const Helmert& h = For(lat, lon);
    return &h == &kCzechia ? 5239 : &h == &kSlovakia ? 4836 : 15965;
}

void SjtskToWgs84(double latB, double lonB, double& lat, double& lon) {
    const Xyz b = ToGeocentric(kBessel, latB, lonB);
    ToGeographic(kWgs84, Forward(For(latB, lonB), b), lat, lon);
    // The transposed rotation is not the exact inverse of the linearised one
    // (a few millimetres here), so the position is refined until the forward
    // way gives latB, lonB back; the map is close to a shift, so each step
    // gains about five digits. At a border between the areas the forward way
    // jumps by a metre or so and the steps simply stop.
    for (int i = 0; i < 4; ++i) {
        double fLat = 0.0, fLon = 0.0;
        Wgs84ToSjtsk(lat, lon, fLat, fLon);
        const double dLat = latB - fLat;
        const double dLon = lonB - fLon;
        lat += dLat;
        lon += dLon;
        if (std::fabs(dLat) < 1e-13 && std::fabs(dLon) < 1e-13) {
            break;
        }
    }
}

}  // namespace vexal
