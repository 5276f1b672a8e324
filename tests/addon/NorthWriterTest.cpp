// The north writer against the host's misbehaviours: which way the north is
// written, that the survey point stays where it stands, and what becomes of
// the 3D sun.
#include <functional>
#include <tuple>

#include "north/Georeference.hpp"
#include "sim/Solar.hpp"

#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

constexpr GSErrCode kRefused = APIERR_REFUSEDCMD;

struct WriteCase {
    const char* name;
    std::function<void(sim::Host&)> arrange;
    double target;
    GSErrCode result;
    double north;  // what the project holds afterwards
    int geoWrites;
    int placeWrites;
    // A new cartographic north for the georeference, and the x-axis angle
    // from grid east (90° − k) it holds afterwards.
    double georefNorth = kKeepGeoref;
    double axisDeg = 0.0;
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class NorthWriter : public AddOnTest, public ::testing::WithParamInterface<WriteCase> {};

void Plain(sim::Host&) {}
void IgnoreGeoNorth(sim::Host& h) {
    h.SetQuirk(sim::Quirk::IgnoreGeoNorth, true);
}

const WriteCase kWriteCases[] = {
    // The host takes the north through the geo-location.
    {"PathA", Plain, 82.1669, NoError, 82.1669, 1, 0},
    // The geo-location write leaves the north: the place settings carry it.
    {"GeoNorthIgnored", IgnoreGeoNorth, 82.1669, NoError, 82.1669, 1, 1},
    {"GeoNorthTakenInPart", [](sim::Host& h) { h.SetQuirk(sim::Quirk::PartialGeoNorth, true); },
     82.1669, NoError, 82.1669, 1, 1},
    // The geo-location write is lost altogether: the place settings carry
    // the north, and the survey point, where it was, needs no second write.
    {"GeoWriteLost",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_SetGeoLocation", APIERR_GENERAL, true); },
     82.1669, NoError, 82.1669, 1, 1},
    // Where the survey point stands is not known: a north written now could
    // not be checked against it, so nothing is written.
    {"GeoUnreadable", [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetGeoLocation"); }, 82.1669,
     APIERR_GENERAL, 90.0, 0, 0},
    // The geo-location cannot be read again after the place write: the first
    // one, with the north the host now holds, is written for the survey point.
    {"GeoUnreadableAfterPlaceWrite",
     [](sim::Host& h) {
         IgnoreGeoNorth(h);
         h.Fail("ACAPI_GeoLocation_GetGeoLocation", APIERR_GENERAL, false, 2);
     },
     82.1669, NoError, 82.1669, 2, 1},
    // An error from the place write that the read-back overrules.
    {"PlaceErrorButApplied",
     [](sim::Host& h) {
         IgnoreGeoNorth(h);
         h.SetQuirk(sim::Quirk::PlaceSetsErrorButApplied, true);
     },
     82.1669, NoError, 82.1669, 1, 1},
    // The read-back of path A fails once; the place write confirms.
    {"ReadBackFailsOnce",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetPlaceSets", APIERR_GENERAL, true); }, 82.1669,
     NoError, 82.1669, 1, 1},
    // 0° comes back as just below 360°: not taken for set, the place settings
    // are written as well.
    {"ZeroComesBackBelow360",
     [](sim::Host& h) { h.SetQuirk(sim::Quirk::NorthBelow360ForZero, true); }, 0.0, NoError, 360.0,
     1, 1},
    // The north cannot be written: the geo-location goes back as it was.
    {"PlaceWriteRefused",
     [](sim::Host& h) {
         IgnoreGeoNorth(h);
         h.Fail("ACAPI_GeoLocation_ChangePlaceSets", kRefused);
     },
     82.1669, kRefused, 90.0, 2, 1},
    // No geo-location write takes: a north alone needs none, so the place
    // settings carry it and the survey point stays.
    {"GeoWriteRefused", [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_SetGeoLocation", kRefused); },
     82.1669, NoError, 82.1669, 1, 1},
    {"PlaceUnreadable", [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetPlaceSets", kRefused); },
     82.1669, kRefused, 90.0, 2, 0},
    // Writes answered with success and not carried out, judged by reading
    // back: the geo-location write lost whole, and the place settings carry
    // the north.
    {"GeoWriteSwallowed",
     [](sim::Host& h) { h.SetQuirk(sim::Quirk::IgnoreGeoLocationWrite, true); }, 82.1669, NoError,
     82.1669, 1, 1},
    // The survey point's position not taken: it is not asked to move.
    {"SurveyPointSwallowed", [](sim::Host& h) { h.SetQuirk(sim::Quirk::IgnoreGeoSurvey, true); },
     82.1669, NoError, 82.1669, 1, 0},
    // Neither write takes the north: the geo-location goes back as it was.
    {"PlaceWriteSwallowed",
     [](sim::Host& h) {
         IgnoreGeoNorth(h);
         h.SetQuirk(sim::Quirk::IgnorePlaceSetsWrite, true);
     },
     82.1669, kRefused, 90.0, 2, 1},
    // A new cartographic north turns the georeference about the survey
    // point in the same write.
    {"GeorefTurnedWithTheNorth", Plain, 95.0, NoError, 95.0, 1, 0, 95.0, -5.0},
    // The host takes the north but keeps the georeference's axis: the north
    // goes back, since the plan would be mapped turned by 5°.
    {"GeorefAxisKept", [](sim::Host& h) { h.SetQuirk(sim::Quirk::GeoReferenceKept, true); }, 95.0,
     kRefused, 90.0, 3, 0, 95.0, 0.0},
    // No geo-location write takes: the north the place settings took goes
    // back, since the axis cannot follow it.
    {"GeorefWriteRefused",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_SetGeoLocation", kRefused); }, 95.0, kRefused,
     90.0, 3, 2, 95.0, 0.0},
};

// The survey of a plot: its survey point's Y and X (metres), at the Praha
// sample's place; the values matter only as a position the georeference holds.
constexpr double kSurveyY = 742123.456, kSurveyX = 1043210.987;

TEST_P(NorthWriter, WritesNorthAndKeepsSurveyPoint) {
    const WriteCase& c = GetParam();
    host.SetSurveyPoint(100.0, 50.0, 3.0);
    {
        API_GeoLocation geo = host.GeoLocation();
        geo.geoReferenceData.eastings = -kSurveyY;
        geo.geoReferenceData.northings = -kSurveyX;
        const azm::GridAxis axis = azm::PlanXAxis(90.0);
        geo.geoReferenceData.xAxisAbscissa = axis.abscissa;
        geo.geoReferenceData.xAxisOrdinate = axis.ordinate;
        ASSERT_EQ(InCommand([&] { return ACAPI_GeoLocation_SetGeoLocation(&geo); }), NoError);
    }
    c.arrange(host);
    host.TakeCalls();

    EXPECT_EQ(InCommand([&] { return SetNorthDegPlace(c.target, c.georefNorth); }).err, c.result);

    const auto calls = host.TakeCalls();
    host.Heal("ACAPI_GeoLocation_GetPlaceSets");
    EXPECT_NEAR(host.NorthDeg(), c.north, 1e-9);
    // The survey point marks a surveyed point: no north moves it, and the
    // georeference's position stays with it.
    const API_GeoLocation after = host.GeoLocation();
    EXPECT_EQ(after.surveyPointPosition.x, 100.0);
    EXPECT_EQ(after.surveyPointPosition.y, 50.0);
    EXPECT_EQ(after.surveyPointPosition.z, 3.0);
    EXPECT_EQ(after.geoReferenceData.eastings, -kSurveyY);
    EXPECT_EQ(after.geoReferenceData.northings, -kSurveyX);
    EXPECT_NEAR(
        std::atan2(after.geoReferenceData.xAxisOrdinate, after.geoReferenceData.xAxisAbscissa) /
            kDegToRad,
        c.axisDeg, 1e-9);
    EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_SetGeoLocation"), c.geoWrites);
    EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_ChangePlaceSets"), c.placeWrites);
}

INSTANTIATE_TEST_SUITE_P(Cases, NorthWriter, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the 3D sun

// The moment the 3D sun is set to in these cases: 21 June 2024, 15:30 summer
// time in Praha (Central European Time, UTC+1).
constexpr int kSunYear = 2024, kSunMonth = 6, kSunDay = 21, kSunHour = 15, kSunMinute = 30;
constexpr int kPragueZoneMinutes = 60;
constexpr double kNewNorth = 82.1669;

// Where that sun stands on the plan (radians) once the north is `northDeg`:
// the sky's position by the host's solar calculator for the test's own
// moment and place, turned into the plan by the north.
std::pair<double, double> SunOnPlanFor(double northDeg) {
    sim::CivilTime t;
    t.year = kSunYear;
    t.month = kSunMonth;
    t.day = kSunDay;
    t.hour = kSunHour;
    t.minute = kSunMinute;
    t.zoneMinutes = kPragueZoneMinutes;
    t.daylightSaving = true;
    double azimuth = 0.0, altitude = 0.0;
    EXPECT_TRUE(
        sim::SunOnPlan(t, kPragueLat, kPragueLon, northDeg * kDegToRad, &azimuth, &altitude));
    return {azimuth, altitude};
}

// Every field of a 3D sun, to compare two as wholes.
auto Fields(const API_SunAngleSettings& s) {
    return std::make_tuple(s.sunPosOpt, s.sunAzimuth, s.sunAltitude, s.year, s.month, s.day, s.hour,
                           s.minute, s.second, s.summerTime);
}

enum class SunAfter {
    NotWritten,
    PlaceSunForNewNorth,  // mode 1 again, its angles for the new north
    AsBefore,             // the settings before the change, exactly
};

struct SunCase {
    const char* name;
    std::function<void(sim::Host&)> arrange;
    SunAfter after;
};
void PrintTo(const SunCase& c, std::ostream* os) {
    *os << c.name;
}

class Sun : public AddOnTest, public ::testing::WithParamInterface<SunCase> {};

void DropsMode(sim::Host& h) {
    h.SetQuirk(sim::Quirk::SunModeChangesWithNorth, true);
}

const SunCase kSunCases[] = {
    {"FollowsPlaceBeforeAndAfter", Plain, SunAfter::NotWritten},
    {"ProjectionUnreadable",
     [](sim::Host& h) {
         DropsMode(h);
         h.Fail("ACAPI_View_Get3DProjectionSets");
     },
     SunAfter::NotWritten},
    // Another kind of projection after the change: its sun is not touched.
    {"PerspectiveFlipped",
     [](sim::Host& h) {
         DropsMode(h);
         h.SetQuirk(sim::Quirk::PerspectiveFlipsWithNorth, true);
     },
     SunAfter::NotWritten},
    {"ModeDroppedRadians", DropsMode, SunAfter::PlaceSunForNewNorth},
    {"ModeDroppedDegrees",
     [](sim::Host& h) {
         DropsMode(h);
         h.SetQuirk(sim::Quirk::SunAnglesInDegrees, true);
     },
     SunAfter::PlaceSunForNewNorth},
    {"ModeDroppedOldSunUnknown",
     [](sim::Host& h) {
         DropsMode(h);
         h.Fail("ACAPI_GeoLocation_CalcSunOnPlace", APIERR_GENERAL, true);
     },
     SunAfter::PlaceSunForNewNorth},
    {"OtherModeUnchanged", [](sim::Host& h) { h.SetSunMode(0); }, SunAfter::NotWritten},
    {"OtherModeTurnedByHost",
     [](sim::Host& h) {
         h.SetSunMode(0);
         h.SetQuirk(sim::Quirk::SunTurnsWithNorth, true);
     },
     SunAfter::AsBefore},
    // The north does not turn: nothing changed, nothing written.
    {"NorthWriteFailed",
     [](sim::Host& h) {
         DropsMode(h);
         h.SetQuirk(sim::Quirk::SunTurnsWithNorth, true);
         h.SetQuirk(sim::Quirk::IgnoreGeoLocationWrite, true);
         h.Fail("ACAPI_GeoLocation_ChangePlaceSets");
     },
     SunAfter::NotWritten},
};

TEST_P(Sun, KeepsThe3DSun) {
    const SunCase& c = GetParam();
    ASSERT_EQ(host.Place().timeZoneInMinutes, kPragueZoneMinutes);
    host.SetSunMode(1);
    host.SetSunDate(kSunYear, kSunMonth, kSunDay, kSunHour, kSunMinute, 0, true);
    c.arrange(host);
    const API_SunAngleSettings before = sim::SunOf(host.Projection());
    const API_PlaceInfo placeBefore = host.Place();
    host.TakeCalls();

    const GSErrCode err = InCommand([&] { return SetNorthDeg(kNewNorth); }).err;

    const auto calls = host.TakeCalls();
    host.Heal("ACAPI_GeoLocation_CalcSunOnPlace");
    host.Heal("ACAPI_View_Get3DProjectionSets");
    const API_SunAngleSettings now = sim::SunOf(host.Projection());
    const int sunWrites = Calls(calls, "ACAPI_View_Change3DProjectionSets");
    switch (c.after) {
        case SunAfter::NotWritten:
            EXPECT_EQ(sunWrites, 0);
            break;
        case SunAfter::PlaceSunForNewNorth: {
            EXPECT_EQ(err, NoError);
            EXPECT_EQ(sunWrites, 1);
            EXPECT_EQ(now.sunPosOpt, 1);
            auto [az, alt] = SunOnPlanFor(kNewNorth);
            if (host.QuirkOn(sim::Quirk::SunAnglesInDegrees)) {
                az /= kDegToRad;
                alt /= kDegToRad;
            }
            EXPECT_NEAR(now.sunAzimuth, az, 1e-9);
            EXPECT_NEAR(now.sunAltitude, alt, 1e-9);
            EXPECT_GT(std::fabs(now.sunAzimuth - before.sunAzimuth),
                      1e-3);  // it moved with the north
            break;
        }
        case SunAfter::AsBefore:
            EXPECT_EQ(sunWrites, 1);
            EXPECT_EQ(Fields(now), Fields(before));
            break;
    }
    EXPECT_EQ(now.year, kSunYear);
    EXPECT_EQ(now.hour, kSunHour);
    // Computing the sun for the 3D moment leaves the project's own moment.
    const API_PlaceInfo placeNow = host.Place();
    EXPECT_EQ(placeNow.year, placeBefore.year);
    EXPECT_EQ(placeNow.month, placeBefore.month);
    EXPECT_EQ(placeNow.day, placeBefore.day);
    EXPECT_EQ(placeNow.hour, placeBefore.hour);
    EXPECT_EQ(placeNow.minute, placeBefore.minute);
    EXPECT_EQ(placeNow.sumTime, placeBefore.sumTime);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sun, ::testing::ValuesIn(kSunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 3D sun the host answers with success and does not take: the north goes
// back, survey point and all, and the sun is tried once more at the old
// north; the writer says whether it is as it was.
TEST_F(AddOnTest, ASunTheHostWillNotTakeTurnsTheNorthBack) {
    struct {
        const char* name;
        Int32 mode;
        sim::Quirk disturbs;
        bool sunKept;  // the host turns it back with the north
    } const cases[] = {
        {"TurnedWithTheNorth", 0, sim::Quirk::SunTurnsWithNorth, true},
        {"ModeDropped", 1, sim::Quirk::SunModeChangesWithNorth, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.NewProject(50.0875, 14.4214, 90.0);
        host.SetSurveyPoint(100.0, 50.0, 3.0);
        host.SetSunMode(c.mode);
        const API_SunAngleSettings before = sim::SunOf(host.Projection());
        host.SetQuirk(c.disturbs, true);
        host.SetQuirk(sim::Quirk::IgnoreSunWrite, true);

        const NorthWrite w = InCommand([&] { return SetNorthDeg(kNewNorth); });

        EXPECT_EQ(w.err, APIERR_REFUSEDCMD);
        EXPECT_EQ(w.sunKept, c.sunKept);
        EXPECT_EQ(w.restored, c.sunKept);
        EXPECT_TRUE(w.surveyKept);
        EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
        EXPECT_NEAR(host.GeoLocation().surveyPointPosition.x, 100.0, 1e-9);
        EXPECT_NEAR(host.GeoLocation().surveyPointPosition.y, 50.0, 1e-9);
        EXPECT_EQ(Fields(sim::SunOf(host.Projection())) == Fields(before), c.sunKept);
        host.SetQuirk(c.disturbs, false);
        host.SetQuirk(sim::Quirk::IgnoreSunWrite, false);
    }
}

}  // namespace
}  // namespace azmtest
