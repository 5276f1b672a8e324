// The host's solar position against published values: Meeus's worked
// examples, the 2024 equinox and solstice, and solar noon in Prague.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/Host.hpp"
#include "sim/Solar.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

sim::CivilTime Utc(int y, int mo, int d, int h, int mi) {
    sim::CivilTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    return t;
}

sim::CivilTime Prague(int y, int mo, int d, int h, int mi, bool dst) {
    sim::CivilTime t = Utc(y, mo, d, h, mi);
    t.zoneMinutes = 60;
    t.daylightSaving = dst;
    return t;
}

// Meeus, Astronomical Algorithms, examples 7.a, 25.a and 28.b.
TEST(Solar, MatchesMeeusWorkedExamples) {
    sim::CivilTime sputnik = Utc(1957, 10, 4, 19, 26);  // 1957 October 4.81
    sputnik.second = 24;
    EXPECT_NEAR(sim::JulianDay(sputnik), 2436116.31, 1e-6);
    const sim::SolarEphemeris sun = sim::SunEphemeris(2448908.5);  // 1992 October 13.0
    EXPECT_NEAR(sun.declinationDeg, -7.78507, 2e-5);
    EXPECT_NEAR(sun.rightAscensionDeg, 198.38083, 2e-5);
    EXPECT_NEAR(sun.equationOfTimeMin, 13.0 + 42.7 / 60.0, 0.05 / 60.0 + 1e-3);
}

// The March equinox of 2024 fell on 20 March at 03:06 UTC and the June
// solstice on 20 June at 20:51 UTC; the mean obliquity of 2024 is 23.4361°.
TEST(Solar, DeclinationAtTheEquinoxAndTheSolstice) {
    EXPECT_NEAR(sim::SunEphemeris(sim::JulianDay(Utc(2024, 3, 20, 3, 6))).declinationDeg, 0.0,
                0.01);
    const double solstice =
        sim::SunEphemeris(sim::JulianDay(Utc(2024, 6, 20, 20, 51))).declinationDeg;
    EXPECT_NEAR(solstice, 23.4361, 0.005);
    for (int days : {-3, 3})
        EXPECT_LT(sim::SunEphemeris(sim::JulianDay(Utc(2024, 6, 20 + days, 20, 51))).declinationDeg,
                  solstice);
}

TEST(Solar, SolarNoonInPragueAtMidsummer) {
    // The highest sun of the day, searched minute by minute.
    int bestMinute = 0;
    double best = -90;
    for (int m = 0; m < 24 * 60; ++m) {
        const double e =
            sim::SunInSky(Prague(2024, 6, 21, m / 60, m % 60, true), 50.0875, 14.4214).elevationDeg;
        if (e > best) {
            best = e;
            bestMinute = m;
        }
    }
    // Solar noon at 13:04 CEST (12:00 UT − 4 min per degree of longitude −
    // the equation of time of about −1.7 min); the sun due south at an
    // altitude of 90° − latitude + declination (refraction adds 0.01°).
    EXPECT_NEAR(bestMinute, 13 * 60 + 4, 1);
    EXPECT_NEAR(best, 90.0 - 50.0875 + 23.435, 0.02);
    const sim::SkyPosition noon = sim::SunInSky(Prague(2024, 6, 21, 13, 4, true), 50.0875, 14.4214);
    EXPECT_NEAR(noon.compassAzimuthDeg, 180.0, 0.3);
}

TEST(Solar, TheEquinoxSunRisesInTheEastAndSetsInTheWest) {
    auto crossing = [](int fromMinute, int step) {
        for (int m = fromMinute; m >= 0 && m < 24 * 60; m += step) {
            const sim::SkyPosition p =
                sim::SunInSky(Prague(2024, 3, 20, m / 60, m % 60, false), 50.0875, 14.4214);
            if (p.elevationDeg > -0.833)  // the upper limb on the horizon
                return p;
        }
        return sim::SkyPosition{-1, -90};
    };
    // Refraction lifts the sun over the horizon a little north of due east
    // and west (about 1° at this latitude).
    EXPECT_NEAR(crossing(0, 1).compassAzimuthDeg, 90.0, 2.0);
    EXPECT_NEAR(crossing(24 * 60 - 1, -1).compassAzimuthDeg, 270.0, 2.0);
}

TEST(Solar, DaylightSavingAndTheZoneOnlyShiftTheClock) {
    const sim::SkyPosition summer =
        sim::SunInSky(Prague(2024, 6, 21, 15, 30, true), 50.0875, 14.4214);
    const sim::SkyPosition standard =
        sim::SunInSky(Prague(2024, 6, 21, 14, 30, false), 50.0875, 14.4214);
    const sim::SkyPosition utc = sim::SunInSky(Utc(2024, 6, 21, 13, 30), 50.0875, 14.4214);
    EXPECT_DOUBLE_EQ(summer.compassAzimuthDeg, standard.compassAzimuthDeg);
    EXPECT_DOUBLE_EQ(summer.elevationDeg, utc.elevationDeg);
    EXPECT_GT(summer.compassAzimuthDeg, 180.0);  // afternoon: west of south
}

// The plan convention: plan angle = north − compass azimuth.
TEST(Solar, PlanAnglesFollowTheProjectNorth) {
    const sim::CivilTime noon = Prague(2024, 6, 21, 13, 4, true);
    struct Case {
        double northDeg;
        double expectedPlanDeg;  // where the noon sun (due south) lies on the plan
    } cases[] = {
        {90, 270},  // north up: the sun straight down the plan
        {0, 180},   // north along +x: south along −x
        {180, 0},
        {84.42, 264.42},
    };
    for (const Case& c : cases) {
        double az = 0, alt = 0;
        ASSERT_TRUE(sim::SunOnPlan(noon, 50.0875, 14.4214, c.northDeg * kDeg, &az, &alt));
        EXPECT_NEAR(az / kDeg, c.expectedPlanDeg, 0.3) << "north " << c.northDeg;
        EXPECT_GE(az, 0.0);
        EXPECT_LT(az, 2 * kPi);
        EXPECT_NEAR(alt / kDeg, 63.36, 0.02);
    }
    // In the morning the sun is in the east: +x on a plan with north up.
    double az = 0, alt = 0;
    ASSERT_TRUE(
        sim::SunOnPlan(Prague(2024, 3, 20, 6, 30, false), 50.0875, 14.4214, 90 * kDeg, &az, &alt));
    EXPECT_LT(std::fabs(std::remainder(az, 2 * kPi)), 10 * kDeg);
}

TEST(Solar, RefusesWhatIsNoMoment) {
    double az = 7, alt = 7;
    const sim::CivilTime fine = Prague(2024, 6, 21, 12, 0, true);
    EXPECT_FALSE(sim::SunOnPlan(fine, 50, 14, std::nan(""), &az, &alt));
    EXPECT_FALSE(sim::SunOnPlan(fine, std::nan(""), 14, 0, &az, &alt));
    EXPECT_FALSE(sim::SunOnPlan(Prague(2023, 2, 29, 12, 0, false), 50, 14, 0, &az, &alt));
    EXPECT_FALSE(sim::SunOnPlan(Prague(2024, 13, 1, 12, 0, false), 50, 14, 0, &az, &alt));
    EXPECT_FALSE(sim::SunOnPlan(Prague(2024, 6, 21, 24, 0, false), 50, 14, 0, &az, &alt));
    EXPECT_EQ(az, 7);
    EXPECT_EQ(alt, 7);
    EXPECT_TRUE(sim::SunOnPlan(Prague(2024, 2, 29, 12, 0, false), 50, 14, 0, &az, &alt));
}

// Through the API: the record's own moment, place and north count, not the project's.
TEST(Solar, CalcSunOnPlaceUsesTheRecordItIsGiven) {
    sim::Host& host = sim::Host::Instance();
    host.Reset(false);
    host.NewProject(50.0875, 14.4214, 90);
    API_PlaceInfo place{};
    ASSERT_EQ(ACAPI_GeoLocation_GetPlaceSets(&place), NoError);
    place.year = 2024;
    place.month = 6;
    place.day = 21;
    place.hour = 13;
    place.minute = 4;
    place.second = 0;
    place.sumTime = true;
    place.north = 30 * kDeg;
    ASSERT_EQ(ACAPI_GeoLocation_CalcSunOnPlace(&place), NoError);
    EXPECT_NEAR(place.sunAngXY / kDeg, 30 - 180 + 360, 0.3);
    EXPECT_NEAR(place.sunAngZ / kDeg, 63.36, 0.02);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 90.0);  // nothing written back
    place.north = std::nan("");
    EXPECT_NE(ACAPI_GeoLocation_CalcSunOnPlace(&place), NoError);
}

}  // namespace
