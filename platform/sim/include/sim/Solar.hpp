// The solar position the simulated host computes for
// ACAPI_GeoLocation_CalcSunOnPlace and for a 3D sun that follows the location:
// NOAA's solar calculator (after Meeus, "Astronomical Algorithms", chapters
// 25 and 28), good to about 0.01° between 1800 and 2100.
//
// Angle convention of the results handed to the add-on: the plan's. An
// azimuth is counter-clockwise from the plan's +x axis, in radians, so a sun
// standing at compass azimuth A (clockwise from true north) lies at
//     plan angle = north − A        (normalised to [0, 2π))
// where `north` is the project north's plan angle. With north up (π/2) the
// noon sun in the northern hemisphere (A = π) is at 3π/2, straight down the
// plan. The altitude is the apparent elevation above the horizon in radians,
// with NOAA's correction for atmospheric refraction.
#pragma once

namespace sim {

// One moment in civil time: local date and clock time, the zone's standard
// offset east of UTC in minutes, and whether daylight saving adds an hour.
struct CivilTime {
    int year = 2000, month = 1, day = 1;
    int hour = 12, minute = 0;
    double second = 0;
    int zoneMinutes = 0;
    bool daylightSaving = false;
};

// The Julian day of a civil moment (Gregorian calendar).
double JulianDay(const CivilTime& t);

// The sun as NOAA's calculator derives it, for a Julian day in UT.
struct SolarEphemeris {
    double declinationDeg;     // apparent declination
    double rightAscensionDeg;  // apparent right ascension, [0, 360)
    double equationOfTimeMin;  // apparent minus mean solar time, minutes
};
SolarEphemeris SunEphemeris(double julianDayUt);

// Where the sun stands for an observer, in the sky's terms (degrees).
struct SkyPosition {
    double compassAzimuthDeg;  // clockwise from true north, [0, 360)
    double elevationDeg;       // apparent, refraction included
};
SkyPosition SunInSky(const CivilTime& t, double latitudeDeg, double longitudeDeg);

// The same in the plan's convention (radians, see above). False when an input
// is not finite or the date is not a calendar date.
bool SunOnPlan(const CivilTime& t, double latitudeDeg, double longitudeDeg, double northRad,
               double* planAzimuthRad, double* altitudeRad);

}  // namespace sim
