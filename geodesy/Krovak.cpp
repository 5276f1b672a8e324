#include "geodesy/Krovak.hpp"

#include <cmath>
#include <limits>

namespace vexal {
namespace {

constexpr double kDegree = 0.017453292519943295;  // π/180

// Bessel 1841 and the S-JTSK parameters; angles in radians (degrees × kDegree).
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

}  // namespace

void KrovakEN(double lat, double lon, double& easting, double& northing) {
    // Quantities of the constants alone, kept in the published order.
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

    const double phi = lat * kDegree;
    const double lambda = lon * kDegree;
    const double eSinPhi = e * std::sin(phi);
    const double U = 2.0 * (std::atan(t0 * std::pow(std::tan(phi / 2.0 + kQuarterPi), B) /
                                      std::pow((1.0 + eSinPhi) / (1.0 - eSinPhi), eB2)) -
                            kQuarterPi);
    const double V = B * (kLambda0 - lambda);
    const double T =
        std::asin(std::cos(kAlphaC) * std::sin(U) + std::sin(kAlphaC) * std::cos(U) * std::cos(V));
    const double D = std::asin(std::cos(U) * std::sin(V) / std::cos(T));
    const double theta = n * D;
    const double r = r0 * std::pow(std::tan(kQuarterPiPlusHalfS0), n) /
                     std::pow(std::tan(T / 2.0 + kQuarterPi), n);
    easting = -r * std::sin(theta);
    northing = -r * std::cos(theta);
}

double GridConvergence(double lat, double lon) {
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (lat < 46.5 || lat > 52.0 || lon < 11.0 || lon > 23.5) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double e1 = 0.0, n1 = 0.0, e2 = 0.0, n2 = 0.0;
    KrovakEN(lat, lon, e1, n1);
    KrovakEN(lat + 0.001, lon, e2, n2);
    const double c = std::atan2(e2 - e1, n2 - n1) / kDegree;
    return konv_detail::JsRound(c * 10000.0) / 10000.0;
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
