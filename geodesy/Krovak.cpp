#include "geodesy/Krovak.hpp"

#include <cmath>
#include <limits>

#include "geodesy/NorthAngles.hpp"

namespace vexal {
namespace {

// Bessel 1841 and the S-JTSK parameters; angles in radians (degrees × kDegToRad).
constexpr double kA = 6377397.155;
constexpr double kE2 = 0.006674372231802145;
constexpr double kOneMinusE2 = 0.9933256277681979;
constexpr double kPhi0 = 0.8639379797371931;      // 49°30′
constexpr double kLambda0 = 0.43342343091192514;  // 24°50′
constexpr double kAlphaC = 0.5286277629901536;    // 30°17′17.30311″
constexpr double kS0 = 1.3700834628155487;        // 78°30′
constexpr double kK0 = 0.9999;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kQuarterPiPlusHalfPhi0 = 1.2173671532660448;  // 69°45′
constexpr double kQuarterPiPlusHalfS0 = 1.4704398948052226;    // 84°15′

// The forward Křovák formulas for K latitudes at one longitude. Each point gets
// exactly the published operations in the published order, so the results are
// those of projecting the points one by one, to the bit. The points are taken
// step by step side by side only because the two projections of a convergence
// are independent chains of maths calls that the processor can then overlap;
// the longitude terms, equal for all points, are computed once.
template <int K>
inline void ProjectAtLon(const double (&lat)[K], double lon, double (&easting)[K],
                         double (&northing)[K]) {
    // Quantities of the constants alone (steps 1-7); the compiler may fold them.
    const double e = std::sqrt(kE2);
    const double sinPhi0 = std::sin(kPhi0);
    const double cosPhi0 = std::cos(kPhi0);
    const double b = kA * std::sqrt(kOneMinusE2);
    const double R = b / (1.0 - kE2 * (sinPhi0 * sinPhi0));
    const double cos2Phi0 = cosPhi0 * cosPhi0;
    const double B = std::sqrt(1.0 + kE2 * (cos2Phi0 * cos2Phi0) / kOneMinusE2);
    const double U0 = std::asin(sinPhi0 / B);
    const double eB2 = e * B / 2.0;
    const double t0 = std::tan(kQuarterPi + U0 / 2.0) *
                      std::pow((1.0 + e * sinPhi0) / (1.0 - e * sinPhi0), eB2) /
                      std::pow(std::tan(kQuarterPiPlusHalfPhi0), B);
    const double n = std::sin(kS0);
    const double r0 = kK0 * R / std::tan(kS0);

    // Steps 8-15 for the position.
    const double lambda = lon * kDegToRad;
    const double V = B * (kLambda0 - lambda);
    const double sinV = std::sin(V);
    const double cosV = std::cos(V);
    double phi[K], sinPhi[K], tanA[K], powA[K], powQ[K], U[K];
    for (int k = 0; k < K; ++k) {
        phi[k] = lat[k] * kDegToRad;
    }
    for (int k = 0; k < K; ++k) {
        sinPhi[k] = std::sin(phi[k]);
    }
    for (int k = 0; k < K; ++k) {
        tanA[k] = std::tan(phi[k] / 2.0 + kQuarterPi);
    }
    for (int k = 0; k < K; ++k) {
        powA[k] = std::pow(tanA[k], B);
    }
    for (int k = 0; k < K; ++k) {
        const double eSinPhi = e * sinPhi[k];
        powQ[k] = std::pow((1.0 + eSinPhi) / (1.0 - eSinPhi), eB2);
    }
    for (int k = 0; k < K; ++k) {
        U[k] = 2.0 * (std::atan(t0 * powA[k] / powQ[k]) - kQuarterPi);
    }
    double sinU[K], cosU[K], T[K], cosT[K], D[K], powT[K];
    for (int k = 0; k < K; ++k) {
        sinU[k] = std::sin(U[k]);
        cosU[k] = std::cos(U[k]);
    }
    for (int k = 0; k < K; ++k) {
        T[k] = std::asin(std::cos(kAlphaC) * sinU[k] + std::sin(kAlphaC) * cosU[k] * cosV);
    }
    for (int k = 0; k < K; ++k) {
        cosT[k] = std::cos(T[k]);
    }
    for (int k = 0; k < K; ++k) {
        D[k] = std::asin(cosU[k] * sinV / cosT[k]);
    }
    for (int k = 0; k < K; ++k) {
        powT[k] = std::pow(std::tan(T[k] / 2.0 + kQuarterPi), n);
    }
    for (int k = 0; k < K; ++k) {
        const double theta = n * D[k];
        const double r = r0 * std::pow(std::tan(kQuarterPiPlusHalfS0), n) / powT[k];
        easting[k] = -r * std::sin(theta);
        northing[k] = -r * std::cos(theta);
    }
}

// The quantities of the constants alone (steps 1-7), for the inverse and the
// scale factor; the forward projection keeps its own copy in its step order.
struct Derived {
    double e, B, R, t0, n, r0;
};

Derived Constants() {
    Derived d{};
    d.e = std::sqrt(kE2);
    const double sinPhi0 = std::sin(kPhi0);
    const double cosPhi0 = std::cos(kPhi0);
    d.R = kA * std::sqrt(kOneMinusE2) / (1.0 - kE2 * (sinPhi0 * sinPhi0));
    const double cos2Phi0 = cosPhi0 * cosPhi0;
    d.B = std::sqrt(1.0 + kE2 * (cos2Phi0 * cos2Phi0) / kOneMinusE2);
    const double U0 = std::asin(sinPhi0 / d.B);
    d.t0 = std::tan(kQuarterPi + U0 / 2.0) *
           std::pow((1.0 + d.e * sinPhi0) / (1.0 - d.e * sinPhi0), d.e * d.B / 2.0) /
           std::pow(std::tan(kQuarterPiPlusHalfPhi0), d.B);
    d.n = std::sin(kS0);
    d.r0 = kK0 * d.R / std::tan(kS0);
    return d;
}

const Derived& K() {
    static const Derived d = Constants();
    return d;
}

}  // namespace

void KrovakEN(double lat, double lon, double& easting, double& northing) {
    const double lats[1] = {lat};
    double e[1], n[1];
    ProjectAtLon(lats, lon, e, n);
    easting = e[0];
    northing = n[0];
}

double GridConvergence(double lat, double lon) {
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (lat < 46.5 || lat > 52.0 || lon < 11.0 || lon > 23.5) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // A step of 0.001° northward at the same longitude.
    const double lats[2] = {lat, lat + 0.001};
    double e[2], n[2];
    ProjectAtLon(lats, lon, e, n);
    const double c = std::atan2(e[1] - e[0], n[1] - n[0]) / kDegToRad;
    return konv_detail::JsRound(c * 10000.0) / 10000.0;
}

void KrovakInverseEN(double easting, double northing, double& lat, double& lon) {
    const Derived& k = K();
    // Southing and westing, the classic X and Y.
    const double x = -northing;
    const double y = -easting;
    const double r = std::hypot(x, y);
    const double D = std::atan2(y, x) / k.n;
    const double T =
        2.0 *
        (std::atan(std::pow(k.r0 / r, 1.0 / k.n) * std::tan(kQuarterPiPlusHalfS0)) - kQuarterPi);
    const double U =
        std::asin(std::cos(kAlphaC) * std::sin(T) - std::sin(kAlphaC) * std::cos(T) * std::cos(D));
    const double V = std::asin(std::cos(T) * std::sin(D) / std::cos(U));
    lon = (kLambda0 - V / k.B) / kDegToRad;

    const double tanU = std::pow(std::tan(U / 2.0 + kQuarterPi) / k.t0, 1.0 / k.B);
    double phi = U;
    // The step contracts by about e², so 30 steps are far more than enough; a
    // NaN never satisfies the test and leaves after them.
    for (int i = 0; i < 30; ++i) {
        const double eSinPhi = k.e * std::sin(phi);
        const double next =
            2.0 *
            (std::atan(tanU * std::pow((1.0 + eSinPhi) / (1.0 - eSinPhi), k.e / 2.0)) - kQuarterPi);
        const bool settled = std::fabs(next - phi) < 1e-12;
        phi = next;
        if (settled) {
            break;
        }
    }
    lat = phi / kDegToRad;
}

double KrovakScale(double lat, double lon) {
    const Derived& k = K();
    const double phi = lat * kDegToRad;
    const double sinPhi = std::sin(phi);
    const double eSinPhi = k.e * sinPhi;
    const double U =
        2.0 * (std::atan(k.t0 * std::pow(std::tan(phi / 2.0 + kQuarterPi), k.B) /
                         std::pow((1.0 + eSinPhi) / (1.0 - eSinPhi), k.e * k.B / 2.0)) -
               kQuarterPi);
    const double V = k.B * (kLambda0 - lon * kDegToRad);
    const double T =
        std::asin(std::cos(kAlphaC) * std::sin(U) + std::sin(kAlphaC) * std::cos(U) * std::cos(V));
    const double r = k.r0 * std::pow(std::tan(kQuarterPiPlusHalfS0), k.n) /
                     std::pow(std::tan(T / 2.0 + kQuarterPi), k.n);
    // Ellipsoid to the Gaussian sphere (longitudes scaled by B), then the
    // sphere to the cone; both conformal, so the scales multiply.
    const double N = kA / std::sqrt(1.0 - kE2 * sinPhi * sinPhi);
    const double toSphere = k.R * k.B * std::cos(U) / (N * std::cos(phi));
    const double toCone = k.n * r / (k.R * std::cos(T));
    return toSphere * toCone;
}

double HeightReduction(double h) {
    return kKrovakSphereRadius / (kKrovakSphereRadius + h);
}

double CombinedScale(double lat, double lon, double h) {
    return KrovakScale(lat, lon) * HeightReduction(h);
}

namespace konv_detail {

double JsRound(double x) {
    return std::floor(x + 0.5);
}

}  // namespace konv_detail
}  // namespace vexal

namespace azm {

bool InCzSk(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && lat >= 47.7 && lat <= 51.1 && lon >= 12.0 &&
           lon <= 22.6;
}

}  // namespace azm
