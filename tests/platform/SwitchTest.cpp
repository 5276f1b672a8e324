// The switches and quirks of the simulated host: each does what its line says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sim/Host.hpp"

namespace {

// The API structs carry angles in radians and `host.NorthDeg()` gives degrees, so values are
// multiplied by this on the way in and divided on the way out.
constexpr double kDeg = 0.017453292519943295;
constexpr double kTwoPi = 6.283185307179586;

// The host is one shared object, so each test starts from the same baseline: north 90°, survey
// point at x 100. The expected numbers below are worked from it. `SetUp` is also called by hand
// where one test runs several cases.
class Switches : public testing::Test {
  protected:
    void SetUp() override {
        host.Reset(false);
        host.NewProject(50.0875, 14.4214, 90);
        // An x other than 0 lets a test tell a survey point that was kept (100) from one that was
        // written (3) or cleared (0).
        host.SetSurveyPoint(100, 0, 0);
    }
    // `EXPECT_EQ` rather than `ASSERT_EQ`, here and in the other helpers: gtest's fatal assertions
    // return without a value and so compile only in void functions.
    API_PlaceInfo Place() {
        API_PlaceInfo p{};
        EXPECT_EQ(ACAPI_GeoLocation_GetPlaceSets(&p), NoError);
        return p;
    }
    // Writes the geo-location with a new north and survey point.
    GSErrCode WriteGeo(double northDeg, double x, double y) {
        // Reading the current record first leaves its other fields as the host holds them, so the
        // write asks for a change of north, x and y alone.
        API_GeoLocation g{};
        EXPECT_EQ(ACAPI_GeoLocation_GetGeoLocation(&g), NoError);
        g.placeInfo.north = northDeg * kDeg;
        g.surveyPointPosition.x = x;
        g.surveyPointPosition.y = y;
        return ACAPI_GeoLocation_SetGeoLocation(&g);
    }
    // The second way to write the north, through the place settings. It carries no survey point
    // and has quirks of its own, so tests pick between this and `WriteGeo`.
    GSErrCode WritePlaceNorth(double northDeg) {
        API_PlaceInfo p = Place();
        p.north = northDeg * kDeg;
        return ACAPI_GeoLocation_ChangePlaceSets(&p);
    }
    sim::Host& host = sim::Host::Instance();
};

TEST_F(Switches, FailAlwaysOnceAndNth) {
    struct Case {
        bool once;
        int nth;
        // With `nth` 0 and `once` false each call fails; `once` stops after the first failure.
        // With `nth` 3 the first two calls pass, the third fails and the rest pass again.
        std::vector<bool> fails;  // of five calls in a row
    } cases[] = {
        {false, 0, {true, true, true, true, true}},
        {true, 0, {true, false, false, false, false}},
        {false, 3, {false, false, true, false, false}},
        {true, 1, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        host.Fail("ACAPI_GeoLocation_GetPlaceSets", APIERR_NOACCESSRIGHT, c.once, c.nth);
        std::vector<bool> seen;
        for (int i = 0; i < 5; ++i) {
            API_PlaceInfo p{};
            const GSErrCode e = ACAPI_GeoLocation_GetPlaceSets(&p);
            EXPECT_TRUE(e == NoError || e == APIERR_NOACCESSRIGHT);
            seen.push_back(e != NoError);
        }
        EXPECT_EQ(seen, c.fails) << "once " << c.once << " nth " << c.nth;
        // The first case would go on failing for ever, so its switch has to be taken off before
        // the next case sets its own.
        host.Heal("ACAPI_GeoLocation_GetPlaceSets");
    }
}

TEST_F(Switches, AFailingCallChangesNothingAndHealBringsItBack) {
    host.Fail("ACAPI_GeoLocation_ChangePlaceSets", APIERR_GENERAL);
    EXPECT_EQ(WritePlaceNorth(45), APIERR_GENERAL);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 90);
    // Without a code the switch answers `APIERR_GENERAL`, as the check of the store below shows.
    host.Fail("ACAPI_ModulData_Store");
    API_ModulData d{};
    d.dataVersion = 1;
    EXPECT_EQ(ACAPI_ModulData_Store(&d, GS::UniString("r")), APIERR_GENERAL);
    EXPECT_FALSE(host.Record("r").has_value());
    // "all" lifts every switch in one call instead of naming each function.
    host.Heal("all");
    EXPECT_EQ(WritePlaceNorth(45), NoError);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 45);
}

TEST_F(Switches, FailedAllocationYieldsNullAndAFailedReportIsLost) {
    // This call returns a handle and not an error code, so the failure shows as a null pointer.
    // The switch is set for one call, and the second allocation succeeds.
    host.Fail("BMAllocateHandle", APIERR_MEMFULL, true);
    EXPECT_EQ(BMAllocateHandle(8, 2, 0), nullptr);
    GSHandle h = BMAllocateHandle(8, 2, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(BMGetHandleSize(h), 8);
    BMKillHandle(&h);
    EXPECT_EQ(h, nullptr);

    // `ACAPI_WriteReport` gives its caller nothing to check, so the loss can be seen only in the
    // host's list: of two reports, just the second arrives.
    host.Fail("ACAPI_WriteReport", APIERR_GENERAL, true);
    ACAPI_WriteReport(GS::UniString("lost"), true);
    ACAPI_WriteReport(GS::UniString("kept"), false);
    ASSERT_EQ(host.Reports().size(), 1u);
    EXPECT_EQ(host.Reports()[0].text, "kept");

    host.Fail("RSGetIndString");
    GS::UniString s("untouched");
    EXPECT_FALSE(RSGetIndString(&s, 32000, 1, 100));
    // A failed lookup leaves the output string alone, so a caller that ignores the false result
    // goes on with its old text.
    EXPECT_EQ(s.ToUtf8(), "untouched");
}

TEST_F(Switches, EveryNamedCallCanBeSwitched) {
    // A switch on each call, then one of the calls itself: the log shows that
    // the name the switch takes is the name the call logs.
    (void)host.TakeCalls();
    API_PlaceInfo p{};
    (void)ACAPI_GeoLocation_GetPlaceSets(&p);
    (void)ACAPI_View_Get3DProjectionSets(nullptr);
    // Taking the log returns a count for each name and empties it, which is why `SetUp`'s own
    // calls were taken out first and why a second take at the end finds nothing.
    const auto calls = host.TakeCalls();
    const auto& known = sim::Host::SwitchableCalls();
    for (const auto& [name, count] : calls)
        EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << name;
    EXPECT_EQ(calls.at("ACAPI_GeoLocation_GetPlaceSets"), 1);
    EXPECT_EQ(calls.at("ACAPI_View_Get3DProjectionSets"), 1);
    EXPECT_TRUE(host.TakeCalls().empty());
}

TEST_F(Switches, IgnoreGeoNorthKeepsTheNorthButTakesTheSurveyPoint) {
    host.SetQuirk(sim::Quirk::IgnoreGeoNorth, true);
    EXPECT_EQ(WriteGeo(80, 3, 4), NoError);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 90);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 3);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.y, 4);
}

TEST_F(Switches, PartialGeoNorthTakesHalfTheChange) {
    host.SetQuirk(sim::Quirk::PartialGeoNorth, true);
    EXPECT_EQ(WriteGeo(80, 3, 4), NoError);
    // From 90° towards the requested 80° the host goes half way, to 85°, while the survey point is
    // taken in full.
    EXPECT_NEAR(host.NorthDeg(), 85, 1e-9);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 3);
}

TEST_F(Switches, IgnoreGeoLocationWriteChangesNothing) {
    host.SetQuirk(sim::Quirk::IgnoreGeoLocationWrite, true);
    EXPECT_EQ(WriteGeo(80, 3, 4), NoError);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 90);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 100);
}

TEST_F(Switches, NorthBelow360ForZero) {
    // Both ways of writing the north have to show the quirk, and both have to store a plain 0 once
    // it is off.
    for (bool viaGeo : {false, true}) {
        host.SetQuirk(sim::Quirk::NorthBelow360ForZero, true);
        EXPECT_EQ(viaGeo ? WriteGeo(0, 1, 1) : WritePlaceNorth(0), NoError);
        const double north = Place().north;
        // An exact comparison: the host holds the largest double below a full turn. The two checks
        // after it make sure that the conversion to degrees does not round up to 360.
        EXPECT_EQ(north, std::nextafter(kTwoPi, 0.0));
        EXPECT_LT(north / kDeg, 360.0);
        EXPECT_GT(north / kDeg, 359.999999);
        host.SetQuirk(sim::Quirk::NorthBelow360ForZero, false);
        EXPECT_EQ(viaGeo ? WriteGeo(0, 1, 1) : WritePlaceNorth(0), NoError);
        EXPECT_EQ(Place().north, 0.0);
        // Back to 90° so that the second round also starts from a north other than 0.
        EXPECT_EQ(WritePlaceNorth(90), NoError);
    }
}

TEST_F(Switches, PlaceSetsErrorButApplied) {
    host.SetQuirk(sim::Quirk::PlaceSetsErrorButApplied, true);
    // The error comes back although the north has moved, so under this quirk a caller can learn
    // the outcome only by reading the value again.
    EXPECT_EQ(WritePlaceNorth(70), APIERR_GENERAL);
    EXPECT_NEAR(host.NorthDeg(), 70, 1e-12);
}

TEST_F(Switches, NullHandle) {
    host.PutRecord("r", {1, 0x6D6D, "AZM2"});
    host.SetQuirk(sim::Quirk::NullHandle, true);
    API_ModulData d{};
    EXPECT_EQ(ACAPI_ModulData_Get(&d, GS::UniString("r")), NoError);
    EXPECT_EQ(d.dataHdl, nullptr);
    EXPECT_EQ(d.dataVersion, 1);
    // The null handle is not one that was allocated and then lost: the host counts no live handles
    // after the call.
    EXPECT_EQ(host.LiveHandles(), 0u);
}

TEST_F(Switches, SunModeChangesWithNorth) {
    host.SetQuirk(sim::Quirk::SunModeChangesWithNorth, true);
    const API_SunAngleSettings before = sim::SunOf(host.Projection());
    ASSERT_EQ(before.sunPosOpt, 1);
    EXPECT_EQ(WritePlaceNorth(80), NoError);
    const API_SunAngleSettings after = sim::SunOf(host.Projection());
    EXPECT_EQ(after.sunPosOpt, 0);
    EXPECT_EQ(after.sunAzimuth, before.sunAzimuth);  // left as they were
    EXPECT_EQ(after.sunAltitude, before.sunAltitude);
    // Mode 1 fell to 0 above; mode 2 has to come through a change of north as it was, so the quirk
    // is not a reset of any mode to 0.
    host.SetSunMode(2);
    EXPECT_EQ(WritePlaceNorth(70), NoError);
    EXPECT_EQ(sim::SunOf(host.Projection()).sunPosOpt, 2);
}

TEST_F(Switches, SunAnglesInDegrees) {
    const API_SunAngleSettings radians = sim::SunOf(host.Projection());
    host.SetQuirk(sim::Quirk::SunAnglesInDegrees, true);
    host.SetSunMode(1);  // the host derives the angles again
    const API_SunAngleSettings degrees = sim::SunOf(host.Projection());
    EXPECT_NEAR(degrees.sunAzimuth, radians.sunAzimuth / kDeg, 1e-9);
    EXPECT_NEAR(degrees.sunAltitude, radians.sunAltitude / kDeg, 1e-9);
    // 6.3 is just above a full turn of about 6.283, so an altitude beyond it cannot be an angle in
    // radians within one turn.
    EXPECT_GT(degrees.sunAltitude, 2 * 3.15);  // no longer a plausible radian
}

TEST_F(Switches, SunTurnsWithNorthInAnyMode) {
    host.SetSunMode(0);
    API_3DProjectionInfo p = host.Projection();
    sim::SunOf(p).sunAzimuth = 1.0;
    ASSERT_EQ(ACAPI_View_Change3DProjectionSets(&p), NoError);
    EXPECT_EQ(WritePlaceNorth(80), NoError);
    EXPECT_EQ(sim::SunOf(host.Projection()).sunAzimuth,
              1.0);  // a mode-0 sun stays without the quirk
    host.SetQuirk(sim::Quirk::SunTurnsWithNorth, true);
    EXPECT_EQ(WritePlaceNorth(70), NoError);
    // The north went from 80° to 70°, and the azimuth follows by the same −10°. The earlier turn
    // from 90° to 80° is not made up for, because the quirk was off then.
    EXPECT_NEAR(sim::SunOf(host.Projection()).sunAzimuth, 1.0 - 10 * kDeg, 1e-12);
}

TEST_F(Switches, PerspectiveFlipsWithNorth) {
    ASSERT_TRUE(host.Projection().isPersp);
    host.SetQuirk(sim::Quirk::PerspectiveFlipsWithNorth, true);
    EXPECT_EQ(WritePlaceNorth(80), NoError);
    EXPECT_FALSE(host.Projection().isPersp);
    EXPECT_EQ(WritePlaceNorth(80), NoError);  // no change of north, no flip
    EXPECT_FALSE(host.Projection().isPersp);
}

// Writes the host answers with success and does not carry out, or only in
// part: each case writes with its quirk on, then looks at what the host holds.
TEST_F(Switches, SwallowedWritesAnswerSuccessAndKeepWhatWasThere) {
    const GS::UniString record("r");
    const auto store = [&](const std::string& text) {
        GSHandle h = BMAllocateHandle(GSSize(text.size()), 2, 0);
        std::memcpy(*h, text.data(), text.size());
        API_ModulData d{};
        d.dataVersion = 1;
        d.dataHdl = h;
        const GSErrCode err = ACAPI_ModulData_Store(&d, record);
        // The handle stays the caller's and is freed whether or not the store succeeded. The host
        // therefore needs its own copy of the bytes, which the check for "new" at the end reads
        // after this point.
        BMKillHandle(&h);
        return err;
    };
    // Changes the north, the survey point, a text and a number in one write, so a case can show
    // which part was dropped and that the others still went through.
    const auto writeGeoref = [&] {
        API_GeoLocation g{};
        EXPECT_EQ(ACAPI_GeoLocation_GetGeoLocation(&g), NoError);
        g.placeInfo.north = 80 * kDeg;
        g.surveyPointPosition.x = 3;
        g.geoReferenceData.name = GS::UniString("EPSG:5514");
        g.geoReferenceData.eastings = -742123.456;
        return ACAPI_GeoLocation_SetGeoLocation(&g);
    };
    // `write` returns the code of the call under test, which has to be `NoError`; `expect` then
    // looks at the host's state, the only place where the swallowed part shows.
    struct Case {
        sim::Quirk quirk;
        std::function<GSErrCode()> write;
        std::function<void()> expect;
    } cases[] = {
        {sim::Quirk::IgnoreGeoSurvey, [&] { return WriteGeo(80, 3, 4); },
         [&] {
             EXPECT_NEAR(host.NorthDeg(), 80, 1e-12);
             EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 100);
             EXPECT_EQ(host.GeoLocation().surveyPointPosition.y, 0);
         }},
        {sim::Quirk::GeoReferenceKept, writeGeoref,
         [&] {
             EXPECT_NEAR(host.NorthDeg(), 80, 1e-12);
             EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 3);
             EXPECT_EQ(host.GeoLocation().geoReferenceData.eastings, 0);
             EXPECT_TRUE(host.GeoLocation().geoReferenceData.name.IsEmpty());
         }},
        {sim::Quirk::GeoReferenceTextsKept, writeGeoref,
         [&] {
             EXPECT_EQ(host.GeoLocation().geoReferenceData.eastings, -742123.456);
             EXPECT_TRUE(host.GeoLocation().geoReferenceData.name.IsEmpty());
         }},
        {sim::Quirk::IgnorePlaceSetsWrite, [&] { return WritePlaceNorth(70); },
         [&] { EXPECT_DOUBLE_EQ(host.NorthDeg(), 90); }},
        {sim::Quirk::IgnoreSunWrite,
         [&] {
             API_3DProjectionInfo p = host.Projection();
             sim::SetProjectionKind(p, false);
             sim::SunOf(p).sunPosOpt = API_SunPosition_GivenByAngles;
             sim::SunOf(p).sunAzimuth = 1.0;
             return ACAPI_View_Change3DProjectionSets(&p);
         },
         [&] {
             EXPECT_FALSE(host.Projection().isPersp);  // the rest is taken
             EXPECT_EQ(sim::SunOf(host.Projection()).sunPosOpt, 1);
         }},
        {sim::Quirk::IgnoreRecordStore,
         [&] {
             // Put straight into the host, past the API, so that there is an old value for the
             // ignored store to leave in place. The next case runs the same store with no record
             // there, and none may appear.
             host.PutRecord("r", {1, 0x6D6D, "old"});
             return store("new");
         },
         [&] { EXPECT_EQ(host.Record("r")->bytes, "old"); }},
        {sim::Quirk::IgnoreRecordStore, [&] { return store("new"); },
         [&] { EXPECT_FALSE(host.Record("r").has_value()); }},
        {sim::Quirk::IgnoreRecordDelete,
         [&] {
             host.PutRecord("r", {1, 0x6D6D, "old"});
             return ACAPI_ModulData_Delete(record);
         },
         [&] { EXPECT_EQ(host.Record("r")->bytes, "old"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sim::Host::QuirkName(c.quirk));
        // gtest runs `SetUp` once per test, not per case. It has to come before the quirk is set,
        // since a reset host is expected to have every quirk off.
        SetUp();
        host.SetQuirk(c.quirk, true);
        EXPECT_EQ(c.write(), NoError);
        c.expect();
        host.SetQuirk(c.quirk, false);
    }
    // Without them, the same writes take.
    SetUp();
    EXPECT_EQ(writeGeoref(), NoError);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, 3);
    EXPECT_EQ(host.GeoLocation().geoReferenceData.name.ToUtf8(), "EPSG:5514");
    // The store has to come before the delete, which would otherwise have no record to remove.
    EXPECT_EQ(store("new"), NoError);
    EXPECT_EQ(host.Record("r")->bytes, "new");
    EXPECT_EQ(ACAPI_ModulData_Delete(record), NoError);
    EXPECT_FALSE(host.Record("r").has_value());
    EXPECT_EQ(WritePlaceNorth(70), NoError);
    EXPECT_NEAR(host.NorthDeg(), 70, 1e-12);
}

// Global because the host takes plain functions as handlers, which cannot capture a test's locals.
// Both handlers append to this one list, so its order is the order in which the events came.
std::vector<std::string> gEvents;
GSErrCode OnProject(API_NotifyEventID id, Int32) {
    gEvents.push_back("project " + std::to_string(int(id)));
    return NoError;
}
GSErrCode OnView(const API_NotifyViewEventType* e) {
    gEvents.push_back("view " + std::to_string(int(e->notifID)));
    return NoError;
}

TEST_F(Switches, ChangeWindowFirstOrdersTheTwoEvents) {
    ASSERT_EQ(ACAPI_ProjectOperation_CatchProjectEvent(0x90027, OnProject), NoError);
    ASSERT_EQ(ACAPI_Notification_CatchViewEvent(8, API_PublicViewMap, OnView), NoError);
    host.AddView("A");
    host.AddView("B");
    for (bool first : {false, true}) {
        host.SetQuirk(sim::Quirk::ChangeWindowFirst, first);
        // Cleared after the views are added and before the one call under test, so that only the
        // events of `OpenView` are compared.
        gEvents.clear();
        // B is opened in the first round and A in the second, so each round opens a view other
        // than the one opened before it.
        ASSERT_TRUE(host.OpenView(first ? "A" : "B"));
        const std::vector<std::string> expected =
            first ? std::vector<std::string>{"project 524288", "view 8"}
                  : std::vector<std::string>{"view 8", "project 524288"};
        EXPECT_EQ(gEvents, expected);
    }
}

TEST_F(Switches, EveryQuirkHasANameAndALine) {
    for (sim::Quirk q : sim::Host::AllQuirks()) {
        EXPECT_EQ(sim::Host::QuirkByName(sim::Host::QuirkName(q)), q);
        EXPECT_FALSE(sim::Host::QuirkHelp(q).empty());
        // Holds only if `SetUp` clears quirks left by earlier tests, such as the one above, which
        // ends with its quirk still on.
        EXPECT_FALSE(host.QuirkOn(q));
    }
    EXPECT_FALSE(sim::Host::QuirkByName("NoSuchQuirk").has_value());
}

}  // namespace
