// The north writer against the host's misbehaviours: which way the north is
// written, where the survey point ends up, and what becomes of the 3D sun.
#include <functional>

#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

constexpr GSErrCode kRefused = APIERR_REFUSEDCMD;

struct WriteCase {
    const char* name;
    std::function<void(sim::Host&)> arrange;
    double target;
    GSErrCode result;
    double north;          // what the project holds afterwards
    double surveyTurnDeg;  // how far the survey point turned
    int geoWrites;
    int placeWrites;
};

class NorthWriter : public AddOnTest, public ::testing::WithParamInterface<WriteCase> {};

void Plain(sim::Host&) {}
void IgnoreGeoNorth(sim::Host& h) {
    h.SetQuirk(sim::Quirk::IgnoreGeoNorth, true);
}

const WriteCase kWriteCases[] = {
    // The host takes north and survey point through the geo-location.
    {"PathA", Plain, 82.1669, NoError, 82.1669, -7.8331, 1, 0},
    // The geo-location write leaves the north: the place settings carry it;
    // the host already holds the turned survey point.
    {"GeoNorthIgnored", IgnoreGeoNorth, 82.1669, NoError, 82.1669, -7.8331, 1, 1},
    {"GeoNorthTakenInPart", [](sim::Host& h) { h.SetQuirk(sim::Quirk::PartialGeoNorth, true); },
     82.1669, NoError, 82.1669, -7.8331, 1, 1},
    // The geo-location write is lost altogether: the survey point follows in
    // a second write, by the change the host really made.
    {"GeoWriteLost",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_SetGeoLocation", APIERR_GENERAL, true); },
     82.1669, NoError, 82.1669, -7.8331, 2, 1},
    {"GeoUnreadable", [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetGeoLocation"); }, 82.1669,
     NoError, 82.1669, 0.0, 0, 1},
    {"GeoUnreadableAfterPlaceWrite",
     [](sim::Host& h) {
         IgnoreGeoNorth(h);
         h.Fail("ACAPI_GeoLocation_GetGeoLocation", APIERR_GENERAL, false, 2);
     },
     82.1669, NoError, 82.1669, -7.8331, 1, 1},
    // An error from the place write that the read-back overrules.
    {"PlaceErrorButApplied",
     [](sim::Host& h) {
         IgnoreGeoNorth(h);
         h.SetQuirk(sim::Quirk::PlaceSetsErrorButApplied, true);
     },
     82.1669, NoError, 82.1669, -7.8331, 1, 1},
    // The read-back of path A fails once; the place write confirms.
    {"ReadBackFailsOnce",
     [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetPlaceSets", APIERR_GENERAL, true); }, 82.1669,
     NoError, 82.1669, -7.8331, 1, 1},
    // 0° comes back as just below 360°: not taken for set, the place settings
    // are written as well.
    {"ZeroComesBackBelow360",
     [](sim::Host& h) { h.SetQuirk(sim::Quirk::NorthBelow360ForZero, true); }, 0.0, NoError, 360.0,
     -90.0, 1, 1},
    // The north cannot be written: the survey point goes back too.
    {"PlaceWriteRefused",
     [](sim::Host& h) {
         IgnoreGeoNorth(h);
         h.Fail("ACAPI_GeoLocation_ChangePlaceSets", kRefused);
     },
     82.1669, kRefused, 90.0, 0.0, 2, 1},
    {"PlaceUnreadable", [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetPlaceSets", kRefused); },
     82.1669, kRefused, 90.0, 0.0, 2, 0},
};

TEST_P(NorthWriter, WritesNorthAndTurnsSurveyPoint) {
    const WriteCase& c = GetParam();
    host.SetSurveyPoint(100.0, 50.0, 3.0);
    c.arrange(host);
    host.TakeCalls();

    EXPECT_EQ(SetNorthDegPlace(c.target), c.result);

    const auto calls = host.TakeCalls();
    host.Heal("ACAPI_GeoLocation_GetPlaceSets");
    EXPECT_NEAR(host.NorthDeg(), c.north, 1e-9);
    const auto [x, y] = Turned(100.0, 50.0, c.surveyTurnDeg);
    const API_Coord3D survey = host.GeoLocation().surveyPointPosition;
    EXPECT_NEAR(survey.x, x, 1e-6);
    EXPECT_NEAR(survey.y, y, 1e-6);
    EXPECT_EQ(survey.z, 3.0);
    EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_SetGeoLocation"), c.geoWrites);
    EXPECT_EQ(Calls(calls, "ACAPI_GeoLocation_ChangePlaceSets"), c.placeWrites);
}

INSTANTIATE_TEST_SUITE_P(Cases, NorthWriter, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the 3D sun

// The sun's angles (radians) the host computes for the project's place and
// north at the moment the 3D sun is set to.
std::pair<double, double> HostSun(const sim::Host& h) {
    API_PlaceInfo place = h.Place();
    const API_SunAngleSettings sun = h.Projection().u.sunAngSets;
    place.year = sun.year;
    place.month = sun.month;
    place.day = sun.day;
    place.hour = sun.hour;
    place.minute = sun.minute;
    place.second = sun.second;
    place.sumTime = sun.sumTime;
    EXPECT_EQ(ACAPI_GeoLocation_CalcSunOnPlace(&place), NoError);
    return {place.sunAngXY, place.sunAngZ};
}

enum class SunAfter {
    AsTheHostLeftIt,   // not written
    NewAnglesRadians,  // mode 1, angles for the new north, radians
    NewAnglesDegrees,  // mode 1, angles for the new north, degrees
    AsBefore,          // the settings before the change, exactly
};

struct SunCase {
    const char* name;
    std::function<void(sim::Host&)> arrange;
    SunAfter after;
};

class Sun : public AddOnTest, public ::testing::WithParamInterface<SunCase> {};

void DropsMode(sim::Host& h) {
    h.SetQuirk(sim::Quirk::SunModeChangesWithNorth, true);
}

const SunCase kSunCases[] = {
    {"FollowsPlaceBeforeAndAfter", Plain, SunAfter::AsTheHostLeftIt},
    {"ProjectionUnreadable",
     [](sim::Host& h) {
         DropsMode(h);
         h.Fail("ACAPI_View_Get3DProjectionSets");
     },
     SunAfter::AsTheHostLeftIt},
    {"ModeDroppedRadians", DropsMode, SunAfter::NewAnglesRadians},
    {"ModeDroppedDegrees",
     [](sim::Host& h) {
         DropsMode(h);
         h.SetQuirk(sim::Quirk::SunAnglesInDegrees, true);
     },
     SunAfter::NewAnglesDegrees},
    // The old sun cannot be computed: the settings go back as they were.
    {"ModeDroppedOldSunUnknown",
     [](sim::Host& h) {
         DropsMode(h);
         h.Fail("ACAPI_GeoLocation_CalcSunOnPlace", APIERR_GENERAL, true);
     },
     SunAfter::AsBefore},
    {"OtherModeUnchanged", [](sim::Host& h) { h.SetSunMode(0); }, SunAfter::AsTheHostLeftIt},
    // The north does not turn; nothing changed, nothing written.
    {"NorthWriteFailed",
     [](sim::Host& h) {
         DropsMode(h);
         IgnoreGeoNorth(h);
         h.Fail("ACAPI_GeoLocation_ChangePlaceSets");
     },
     SunAfter::AsTheHostLeftIt},
};

TEST_P(Sun, KeepsThe3DSun) {
    const SunCase& c = GetParam();
    host.SetSunMode(1);
    host.SetSunDate(2024, 6, 21, 15, 30, 0, true);
    c.arrange(host);
    const API_SunAngleSettings before = host.Projection().u.sunAngSets;
    const API_PlaceInfo placeBefore = host.Place();
    host.TakeCalls();

    const GSErrCode err = SetNorthDeg(82.1669);

    const auto calls = host.TakeCalls();
    host.Heal("ACAPI_GeoLocation_CalcSunOnPlace");
    host.Heal("ACAPI_View_Get3DProjectionSets");
    const API_SunAngleSettings now = host.Projection().u.sunAngSets;
    const int sunWrites = Calls(calls, "ACAPI_View_Change3DProjectionSets");
    switch (c.after) {
        case SunAfter::AsTheHostLeftIt:
            EXPECT_EQ(sunWrites, 0);
            break;
        case SunAfter::NewAnglesRadians:
        case SunAfter::NewAnglesDegrees: {
            EXPECT_EQ(err, NoError);
            EXPECT_EQ(sunWrites, 1);
            EXPECT_EQ(now.sunMode, 1);
            auto [az, alt] = HostSun(host);
            if (c.after == SunAfter::NewAnglesDegrees) {
                az /= kDegToRad;
                alt /= kDegToRad;
            }
            EXPECT_NEAR(now.sunAngXY, az, 1e-9);
            EXPECT_NEAR(now.sunAngZ, alt, 1e-9);
            // It really moved with the north.
            EXPECT_GT(std::fabs(now.sunAngXY - before.sunAngXY), 1e-3);
            break;
        }
        case SunAfter::AsBefore:
            EXPECT_EQ(sunWrites, 1);
            EXPECT_TRUE(SameSun(now, before));
            break;
    }
    EXPECT_EQ(now.year, 2024);
    EXPECT_EQ(now.hour, 15);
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

// RestoreSun on snapshots that the host's switches cannot produce: the host
// now holds a sun in mode 0 at fixed angles, the snapshot is what it held
// before the north changed.
struct SnapshotCase {
    const char* name;
    std::function<void(API_3DProjectionInfo&)> before;  // from the host's current projection
    bool haveOldSun;
    bool oldSunMatches;  // the old angles are those the snapshot holds
    enum { Nothing, Snapshot, NewAngles } written;
};

class RestoreSunSnapshot : public AddOnTest, public ::testing::WithParamInterface<SnapshotCase> {};

const SnapshotCase kSnapshotCases[] = {
    {"PerspectiveChanged",
     [](API_3DProjectionInfo& p) {
         p.isPersp = !p.isPersp;
         p.u.sunAngSets.sunAngXY += 0.2;
     },
     false, false, SnapshotCase::Nothing},
    {"OtherModeChangedByHost", [](API_3DProjectionInfo& p) { p.u.sunAngSets.sunAngXY += 0.2; },
     false, false, SnapshotCase::Snapshot},
    {"OtherModeUnchanged", [](API_3DProjectionInfo&) {}, false, false, SnapshotCase::Nothing},
    {"OtherModeNaNAngles", [](API_3DProjectionInfo& p) { p.u.sunAngSets.sunAngZ = std::nan(""); },
     false, false, SnapshotCase::Snapshot},
    {"PlaceModeOldSunUnknown", [](API_3DProjectionInfo& p) { p.u.sunAngSets.sunMode = 1; }, false,
     false, SnapshotCase::Snapshot},
    {"PlaceModeAnglesNotRecognised", [](API_3DProjectionInfo& p) { p.u.sunAngSets.sunMode = 1; },
     true, false, SnapshotCase::Snapshot},
    {"PlaceModeAnglesRecognised", [](API_3DProjectionInfo& p) { p.u.sunAngSets.sunMode = 1; }, true,
     true, SnapshotCase::NewAngles},
};

TEST_P(RestoreSunSnapshot, WritesBackWhatTheSnapshotCalls) {
    const SnapshotCase& c = GetParam();
    host.SetSunMode(0);
    host.SetSunDate(2024, 3, 20, 11, 0, 0, false);
    API_3DProjectionInfo before = host.Projection();
    c.before(before);
    const API_SunAngleSettings hostSun = host.Projection().u.sunAngSets;
    const bool hostPersp = host.Projection().isPersp;
    const double oldAz = c.oldSunMatches ? before.u.sunAngSets.sunAngXY : 2.5;
    const double oldAlt = c.oldSunMatches ? before.u.sunAngSets.sunAngZ : -0.5;
    host.TakeCalls();

    RestoreSun(before, c.haveOldSun, oldAz, oldAlt);

    const int writes = Calls(host.TakeCalls(), "ACAPI_View_Change3DProjectionSets");
    const API_3DProjectionInfo now = host.Projection();
    EXPECT_EQ(now.isPersp, hostPersp);
    switch (c.written) {
        case SnapshotCase::Nothing:
            EXPECT_EQ(writes, 0);
            EXPECT_TRUE(SameSun(now.u.sunAngSets, hostSun));
            break;
        case SnapshotCase::Snapshot: {
            EXPECT_EQ(writes, 1);
            const API_SunAngleSettings& s = now.u.sunAngSets;
            const API_SunAngleSettings& b = before.u.sunAngSets;
            EXPECT_EQ(s.sunMode, b.sunMode);
            EXPECT_EQ(s.sunAngXY, b.sunAngXY);
            EXPECT_EQ(std::isnan(s.sunAngZ), std::isnan(b.sunAngZ));
            if (!std::isnan(b.sunAngZ)) {
                EXPECT_EQ(s.sunAngZ, b.sunAngZ);
            }
            break;
        }
        case SnapshotCase::NewAngles: {
            EXPECT_EQ(writes, 1);
            EXPECT_EQ(now.u.sunAngSets.sunMode, 1);
            const auto [az, alt] = HostSun(host);
            EXPECT_NEAR(now.u.sunAngSets.sunAngXY, az, 1e-12);
            EXPECT_NEAR(now.u.sunAngSets.sunAngZ, alt, 1e-12);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreSunSnapshot, ::testing::ValuesIn(kSnapshotCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace azmtest
