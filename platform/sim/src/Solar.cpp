// NOAA's solar position calculation, in the form of its published spreadsheet.
#include "sim/Solar.hpp"

#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

double Wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    return r < 0 ? r + 360.0 : r;
}

bool IsCalendarDate(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// NOAA's approximation of the refraction near the horizon, in degrees, for a
// true elevation in degrees.
double Refraction(double elevationDeg) {
    if (elevationDeg > 85.0)
        return 0.0;
    const double te = std::tan(elevationDeg * kRad);
    double arcsec;
    if (elevationDeg > 5.0)
        arcsec = 58.1 / te - 0.07 / (te * te * te) + 0.000086 / std::pow(te, 5);
    else if (elevationDeg > -0.575)
        arcsec =
            1735.0 +
            elevationDeg *
                (-518.2 + elevationDeg * (103.4 + elevationDeg * (-12.79 + elevationDeg * 0.711)));
    else
        arcsec = -20.772 / te;
    return arcsec / 3600.0;
}

}  // namespace

double JulianDay(const CivilTime& t) {
    // Meeus, chapter 7; the clock time goes in as UT.
    const double offsetMin = t.zoneMinutes + (t.daylightSaving ? 60 : 0);
    const double dayFraction =
        (t.hour * 3600.0 + t.minute * 60.0 + t.second - offsetMin * 60.0) / 86400.0;
    int y = t.year, m = t.month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const int a = y / 100;
    const int b = 2 - a + a / 4;
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + t.day + b - 1524.5 +
           dayFraction;
}

SolarEphemeris SunEphemeris(double jd) {
    const double jc = (jd - 2451545.0) / 36525.0;
    const double l0 = Wrap360(280.46646 + jc * (36000.76983 + jc * 0.0003032));
    const double m = 357.52911 + jc * (35999.05029 - 0.0001537 * jc);
    const double e = 0.016708634 - jc * (0.000042037 + 0.0000001267 * jc);
    const double mr = m * kRad;
    const double center = std::sin(mr) * (1.914602 - jc * (0.004817 + 0.000014 * jc)) +
                          std::sin(2 * mr) * (0.019993 - 0.000101 * jc) +
                          std::sin(3 * mr) * 0.000289;
    const double trueLong = l0 + center;
    const double omega = (125.04 - 1934.136 * jc) * kRad;
    const double appLong = (trueLong - 0.00569 - 0.00478 * std::sin(omega)) * kRad;
    const double meanObliq =
        23.0 + (26.0 + (21.448 - jc * (46.815 + jc * (0.00059 - jc * 0.001813))) / 60.0) / 60.0;
    const double obliq = (meanObliq + 0.00256 * std::cos(omega)) * kRad;

    SolarEphemeris out;
    out.rightAscensionDeg =
        Wrap360(std::atan2(std::cos(obliq) * std::sin(appLong), std::cos(appLong)) / kRad);
    out.declinationDeg = std::asin(std::sin(obliq) * std::sin(appLong)) / kRad;
    const double y = std::tan(obliq / 2) * std::tan(obliq / 2);
    const double l0r = l0 * kRad;
    const double eot = y * std::sin(2 * l0r) - 2 * e * std::sin(mr) +
                       4 * e * y * std::sin(mr) * std::cos(2 * l0r) -
                       0.5 * y * y * std::sin(4 * l0r) - 1.25 * e * e * std::sin(2 * mr);
    out.equationOfTimeMin = 4.0 * eot / kRad;
    return out;
}

SkyPosition SunInSky(const CivilTime& t, double latitudeDeg, double longitudeDeg) {
    const double jd = JulianDay(t);
    const SolarEphemeris sun = SunEphemeris(jd);
    // Minutes of the UT day, then true solar time at the observer's meridian.
    const double utMinutes = (jd + 0.5 - std::floor(jd + 0.5)) * 1440.0;
    double trueSolar = std::fmod(utMinutes + sun.equationOfTimeMin + 4.0 * longitudeDeg, 1440.0);
    if (trueSolar < 0)
        trueSolar += 1440.0;
    const double hourAngle = (trueSolar / 4.0 - 180.0) * kRad;  // negative before noon
    const double lat = latitudeDeg * kRad;
    const double dec = sun.declinationDeg * kRad;
    const double cosZenith =
        std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(hourAngle);
    const double zenith = std::acos(std::fmax(-1.0, std::fmin(1.0, cosZenith)));
    const double trueElevation = 90.0 - zenith / kRad;

    SkyPosition out;
    out.elevationDeg = trueElevation + Refraction(trueElevation);
    // Measured from south towards west, then turned to a bearing from north.
    const double fromSouth = std::atan2(
        std::sin(hourAngle), std::cos(hourAngle) * std::sin(lat) - std::tan(dec) * std::cos(lat));
    out.compassAzimuthDeg = Wrap360(fromSouth / kRad + 180.0);
    return out;
}

bool SunOnPlan(const CivilTime& t, double latitudeDeg, double longitudeDeg, double northRad,
               double* planAzimuthRad, double* altitudeRad) {
    if (!std::isfinite(latitudeDeg) || !std::isfinite(longitudeDeg) || !std::isfinite(northRad) ||
        !std::isfinite(t.second) || std::fabs(latitudeDeg) > 90.0 ||
        !IsCalendarDate(t.year, t.month, t.day) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second >= 61)
        return false;
    const SkyPosition sky = SunInSky(t, latitudeDeg, longitudeDeg);
    double plan = std::fmod(northRad - sky.compassAzimuthDeg * kRad, 2 * kPi);
    if (plan < 0)
        plan += 2 * kPi;
    *planAzimuthRad = plan;
    *altitudeRad = sky.elevationDeg * kRad;
    return true;
}

}  // namespace sim
