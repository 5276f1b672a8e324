// The simulated host's API as the add-on meets it: data store, location and
// geo-location, 3D sun, notifications, View Map, menus, report window,
// preferences, palettes and resources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/Host.hpp"
#include "sim/MenuString.hpp"
#include "sim/Resources.hpp"

namespace {

constexpr double kDeg = 0.017453292519943295;

std::vector<std::string> gEvents;

GSErrCode OnProject(API_NotifyEventID id, Int32) {
    gEvents.push_back("project " + std::to_string(int(id)));
    return NoError;
}

GSErrCode OnView(const API_NotifyViewEventType* e) {
    if (e == nullptr) {
        gEvents.push_back("view null");
        return NoError;
    }
    API_NavigatorItem item{};
    std::string name = "?";
    if (ACAPI_Navigator_GetNavigatorItem(&e->itemGuid, &item) == NoError)
        name = GS::UniString(item.uName).ToUtf8();
    gEvents.push_back("view " + std::to_string(int(e->notifID)) + " map " +
                      std::to_string(int(e->mapId)) + " " + name);
    return NoError;
}

class Api : public testing::Test {
  protected:
    void SetUp() override {
        host.Reset(false);
        gEvents.clear();
    }
    std::filesystem::path AddOnFolder(const std::string& name) const {
        const auto dir = std::filesystem::path(testing::TempDir()) /
                         ("api-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "RFIX");
        std::filesystem::create_directories(dir / "RINT");
        return dir;
    }
    sim::Host& host = sim::Host::Instance();
};

TEST_F(Api, WithNoProjectOpenTheProjectCallsRefuse) {
    API_PlaceInfo place{};
    API_GeoLocation geo{};
    API_3DProjectionInfo proj{};
    API_ModulData data{};
    API_WindowInfo window{};
    bool interactive = true;
    EXPECT_EQ(ACAPI_GeoLocation_GetPlaceSets(&place), APIERR_NOPLAN);
    EXPECT_EQ(ACAPI_GeoLocation_ChangePlaceSets(&place), APIERR_NOPLAN);
    EXPECT_EQ(ACAPI_GeoLocation_CanChangePlaceSets(&interactive), APIERR_NOPLAN);
    EXPECT_EQ(ACAPI_GeoLocation_GetGeoLocation(&geo), APIERR_NOPLAN);
    EXPECT_EQ(ACAPI_View_Get3DProjectionSets(&proj), APIERR_NOPLAN);
    EXPECT_EQ(ACAPI_ModulData_Get(&data, GS::UniString("vexal_Azimora_Sever")), APIERR_NOPLAN);
    EXPECT_EQ(ACAPI_ModulData_Delete(GS::UniString("vexal_Azimora_Sever")), APIERR_NOPLAN);
    EXPECT_EQ(ACAPI_Window_GetCurrentWindow(&window), APIERR_NOPLAN);
    EXPECT_EQ(data.dataHdl, nullptr);
    EXPECT_TRUE(host.HostMessages().empty());
}

TEST_F(Api, TheDataStoreKeepsNamedRecordsAsGiven) {
    host.NewProject(50.0875, 14.4214, 90);
    const GS::UniString name("vexal_Azimora_Sever");
    API_ModulData missing{};
    EXPECT_EQ(ACAPI_ModulData_Get(&missing, name), APIERR_NOMODULEDATA);
    EXPECT_EQ(ACAPI_ModulData_Delete(name), APIERR_NOMODULEDATA);

    const std::string text("AZM2 1 5.5800000000 90.0000000000", 33);
    GSHandle h = BMAllocateHandle(GSSize(text.size() + 1), 2, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ((*h)[text.size()], '\0');  // zero-filled
    std::memcpy(*h, text.c_str(), text.size() + 1);
    API_ModulData in{};
    in.dataVersion = 1;
    in.platformSign = 0x6D6D;
    in.dataHdl = h;
    ASSERT_EQ(ACAPI_ModulData_Store(&in, name), NoError);
    std::memset(*h, 'x', text.size());  // the host kept its own copy
    BMKillHandle(&h);

    API_ModulData out{};
    ASSERT_EQ(ACAPI_ModulData_Get(&out, name), NoError);
    ASSERT_NE(out.dataHdl, nullptr);
    EXPECT_EQ(BMGetHandleSize(out.dataHdl), GSSize(text.size() + 1));
    EXPECT_EQ(std::string(*out.dataHdl, text.size() + 1), text + '\0');
    EXPECT_EQ(out.dataVersion, 1);
    EXPECT_EQ(out.platformSign, 0x6D6D);
    EXPECT_EQ(host.LiveHandles(), 1u);
    BMKillHandle(&out.dataHdl);
    EXPECT_EQ(host.LiveHandles(), 0u);

    EXPECT_EQ(ACAPI_ModulData_Delete(name), NoError);
    EXPECT_FALSE(host.Record("vexal_Azimora_Sever").has_value());
    API_ModulData gone{};
    EXPECT_EQ(ACAPI_ModulData_Get(&gone, name), APIERR_NOMODULEDATA);

    // A record with an empty handle, and a null handle stored.
    host.PutRecord("empty", {1, 0, ""});
    API_ModulData e{};
    ASSERT_EQ(ACAPI_ModulData_Get(&e, GS::UniString("empty")), NoError);
    EXPECT_EQ(BMGetHandleSize(e.dataHdl), 0);
    BMKillHandle(&e.dataHdl);
    API_ModulData nullData{};
    nullData.dataVersion = 3;
    EXPECT_EQ(ACAPI_ModulData_Store(&nullData, GS::UniString("none")), NoError);
    EXPECT_EQ(host.Record("none")->bytes, "");
    EXPECT_EQ(host.Record("none")->dataVersion, 3);
}

TEST_F(Api, AHandleTheHostNeverGaveOutIsRefused) {
    host.NewProject(50, 14, 90);
    char block[4] = "abc";
    char* fake = block;
    API_ModulData in{};
    in.dataHdl = &fake;
    EXPECT_EQ(ACAPI_ModulData_Store(&in, GS::UniString("r")), APIERR_BADPARS);
    EXPECT_EQ(BMGetHandleSize(&fake), 0);
    GSHandle h = &fake;
    EXPECT_EQ(BMKillHandle(&h), APIERR_BADPARS);
    GSHandle none = nullptr;
    EXPECT_EQ(BMKillHandle(&none), NoError);
}

TEST_F(Api, PlaceSettingsAndGeoLocationShareOneNorth) {
    host.NewProject(49.1951, 16.6068, 90);
    host.SetSurveyPoint(10, 20, 1);
    API_GeoLocation geo{};
    ASSERT_EQ(ACAPI_GeoLocation_GetGeoLocation(&geo), NoError);
    EXPECT_EQ(geo.placeInfo.north, 90 * kDeg);
    EXPECT_EQ(geo.surveyPointPosition.y, 20);
    geo.placeInfo.north = 80 * kDeg;
    geo.surveyPointPosition.x = -5;
    geo.geoReferenceData.name = GS::UniString("S-JTSK");
    geo.geoReferenceData.xAxisAbscissa = 0.6;
    geo.geoReferenceData.xAxisOrdinate = 0.8;
    ASSERT_EQ(ACAPI_GeoLocation_SetGeoLocation(&geo), NoError);
    API_PlaceInfo place{};
    ASSERT_EQ(ACAPI_GeoLocation_GetPlaceSets(&place), NoError);
    EXPECT_EQ(place.north, 80 * kDeg);
    EXPECT_EQ(host.GeoLocation().surveyPointPosition.x, -5);
    EXPECT_EQ(host.GeoLocation().geoReferenceData.name.ToUtf8(), "S-JTSK");

    place.north = 70 * kDeg;
    ASSERT_EQ(ACAPI_GeoLocation_ChangePlaceSets(&place), NoError);
    API_GeoLocation again{};
    ASSERT_EQ(ACAPI_GeoLocation_GetGeoLocation(&again), NoError);
    EXPECT_EQ(again.placeInfo.north, 70 * kDeg);
    EXPECT_EQ(again.surveyPointPosition.x, -5);  // a place write leaves the survey point
    // and the georeference: nothing in the host turns it with the north.
    EXPECT_EQ(again.geoReferenceData.name.ToUtf8(), "S-JTSK");
    EXPECT_EQ(again.geoReferenceData.xAxisAbscissa, 0.6);
    EXPECT_EQ(again.geoReferenceData.xAxisOrdinate, 0.8);
    host.SetNorthDeg(60);
    EXPECT_EQ(host.GeoLocation().geoReferenceData.xAxisAbscissa, 0.6);
    EXPECT_EQ(host.GeoLocation().geoReferenceData.xAxisOrdinate, 0.8);
}

TEST_F(Api, AReservedLocationCannotBeChanged) {
    host.NewProject(50.0875, 14.4214, 90);
    bool interactive = false;
    EXPECT_EQ(ACAPI_GeoLocation_CanChangePlaceSets(&interactive), NoError);
    host.SetReserved(true);
    EXPECT_EQ(ACAPI_GeoLocation_CanChangePlaceSets(&interactive), APIERR_NOTEDITABLE);
    EXPECT_TRUE(host.HostMessages().empty());  // the quiet path: nobody is told
    interactive = true;
    EXPECT_EQ(ACAPI_GeoLocation_CanChangePlaceSets(&interactive), APIERR_NOTEDITABLE);
    EXPECT_EQ(host.HostMessages().size(), 1u);  // the host tells the user itself
    API_PlaceInfo place = host.Place();
    place.north = 10 * kDeg;
    EXPECT_EQ(ACAPI_GeoLocation_ChangePlaceSets(&place), APIERR_NOACCESSRIGHT);
    API_GeoLocation geo = host.GeoLocation();
    geo.placeInfo.north = 10 * kDeg;
    // The code SetGeoLocation's header gives for a location not reserved.
    EXPECT_EQ(ACAPI_GeoLocation_SetGeoLocation(&geo), APIERR_NOTEDITABLE);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 90);
    host.SetReserved(false);
    EXPECT_EQ(ACAPI_GeoLocation_CanChangePlaceSets(&interactive), NoError);
}

TEST_F(Api, TheSurveyPointsLockKeepsTheNorthAndItsPlanPositionOnly) {
    bool locked = false;
    EXPECT_EQ(ACAPI_SurveyPoint_IsSurveyPointLocked(&locked), APIERR_NOPLAN);
    host.NewProject(50.0875, 14.4214, 90);
    host.SetSurveyPoint(125.5, -48.25, 0);
    EXPECT_EQ(ACAPI_SurveyPoint_IsSurveyPointLocked(nullptr), APIERR_BADPARS);
    EXPECT_EQ(ACAPI_SurveyPoint_SetSurveyPointLocked(nullptr), APIERR_BADPARS);
    bool lock = true;
    ASSERT_EQ(ACAPI_SurveyPoint_SetSurveyPointLocked(&lock), NoError);
    ASSERT_EQ(ACAPI_SurveyPoint_IsSurveyPointLocked(&locked), NoError);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(host.SurveyLocked());

    struct Case {
        const char* what;
        void (*change)(API_GeoLocation&);
        GSErrCode want;
    };
    const std::vector<Case> writes = {
        {"the north", [](API_GeoLocation& g) { g.placeInfo.north += 0.1; }, APIERR_NOTEDITABLE},
        {"the survey point's x", [](API_GeoLocation& g) { g.surveyPointPosition.x += 1; },
         APIERR_NOTEDITABLE},
        {"its y", [](API_GeoLocation& g) { g.surveyPointPosition.y += 1; }, APIERR_NOTEDITABLE},
        {"its height", [](API_GeoLocation& g) { g.surveyPointPosition.z += 1; }, NoError},
        {"the latitude", [](API_GeoLocation& g) { g.placeInfo.latitude += 0.01; }, NoError},
        {"the georeference", [](API_GeoLocation& g) { g.geoReferenceData.eastings = -743109.0; },
         NoError},
    };
    for (const Case& c : writes) {
        const API_GeoLocation before = host.GeoLocation();
        API_GeoLocation geo = before;
        c.change(geo);
        EXPECT_EQ(ACAPI_GeoLocation_SetGeoLocation(&geo), c.want) << c.what;
        const API_GeoLocation after = host.GeoLocation();
        if (c.want != NoError) {  // nothing of a refused write is taken
            EXPECT_EQ(after.placeInfo.north, before.placeInfo.north) << c.what;
            EXPECT_EQ(after.surveyPointPosition.x, before.surveyPointPosition.x) << c.what;
            EXPECT_EQ(after.surveyPointPosition.z, before.surveyPointPosition.z) << c.what;
        }
    }
    API_PlaceInfo place = host.Place();
    place.north = 80 * kDeg;
    EXPECT_EQ(ACAPI_GeoLocation_ChangePlaceSets(&place), APIERR_NOTEDITABLE);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 90);
    place = host.Place();
    place.longitude += 0.01;
    EXPECT_EQ(ACAPI_GeoLocation_ChangePlaceSets(&place), NoError);
    // The reservation alone answers this one.
    bool withDialog = false;
    EXPECT_EQ(ACAPI_GeoLocation_CanChangePlaceSets(&withDialog), NoError);

    lock = false;
    ASSERT_EQ(ACAPI_SurveyPoint_SetSurveyPointLocked(&lock), NoError);
    API_GeoLocation geo = host.GeoLocation();
    geo.placeInfo.north = 80 * kDeg;
    EXPECT_EQ(ACAPI_GeoLocation_SetGeoLocation(&geo), NoError);
    EXPECT_DOUBLE_EQ(host.NorthDeg(), 80);
}

TEST_F(Api, TheProjectLocationsLockableSetInTeamwork) {
    const API_Guid none = ACAPI_Teamwork_FindLockableObjectSet("Favorites");
    EXPECT_EQ(none, APINULLGuid);
    const API_Guid set = ACAPI_Teamwork_FindLockableObjectSet("GeoLocation");
    EXPECT_NE(set, APINULLGuid);
    EXPECT_EQ(ACAPI_Teamwork_ReserveLockable(set), APIERR_NOPLAN);

    struct Case {
        const char* what;
        const char* holder;  // null: a solo project
        bool right, server;
        API_LockableStatus status;
        const char* conflict;  // the member named by the conflicts, or null
        GSErrCode reserve, release;
        bool writableAfter;  // after the reservation
    };
    const std::vector<Case> cases = {
        {"solo", nullptr, true, true, APILockableStatus_NotExist, nullptr, APIERR_NOTEAMWORKPROJECT,
         APIERR_NOTEAMWORKPROJECT, true},
        {"free", "nobody", true, true, APILockableStatus_Free, nullptr, NoError, NoError, true},
        {"reserved by this user", "me", true, true, APILockableStatus_Editable, nullptr, NoError,
         NoError, true},
        {"held by a member", "Jana Dvořáková", true, true, APILockableStatus_Locked,
         "Jana Dvořáková", APIERR_SERVICEFAILED, APIERR_SERVICEFAILED, false},
        {"no right", "nobody", false, true, APILockableStatus_Free, nullptr, APIERR_SERVICEFAILED,
         APIERR_SERVICEFAILED, false},
        {"server not available", "nobody", true, false, APILockableStatus_NotAvailable, nullptr,
         APIERR_SERVICEFAILED, APIERR_SERVICEFAILED, false},
        // Still editable offline, but not to be released until back online.
        {"reserved, then offline", "me", true, false, APILockableStatus_Editable, nullptr, NoError,
         APIERR_SERVICEFAILED, true},
    };
    for (const Case& c : cases) {
        host.NewProject(50.0875, 14.4214, 90);
        if (c.holder != nullptr) {
            ASSERT_TRUE(host.SetLocationHolder(c.holder)) << c.what;
            host.SetModifyRight(c.right);
            host.SetServerAvailable(c.server);
        }
        EXPECT_EQ(ACAPI_Teamwork_HasConnection(), c.holder != nullptr) << c.what;
        EXPECT_EQ(ACAPI_Teamwork_HasDeleteModifyRight(set), c.right) << c.what;
        GS::PagedArray<short> conflicts;
        EXPECT_EQ(ACAPI_Teamwork_GetLockableStatus(set, &conflicts), c.status) << c.what;
        EXPECT_EQ(ACAPI_Teamwork_GetLockableStatus(none), APILockableStatus_NotExist) << c.what;
        ASSERT_EQ(conflicts.GetSize(), c.conflict != nullptr ? 1u : 0u) << c.what;
        if (c.conflict != nullptr) {
            GS::UniString name;
            ASSERT_EQ(ACAPI_Teamwork_GetUsernameFromId(conflicts[0], &name), NoError);
            EXPECT_EQ(name.ToUtf8(), c.conflict);
        }
        EXPECT_EQ(ACAPI_Teamwork_ReserveLockable(none),
                  c.holder ? APIERR_BADID : APIERR_NOTEAMWORKPROJECT)
            << c.what;
        EXPECT_EQ(ACAPI_Teamwork_ReserveLockable(set, nullptr, false), c.reserve) << c.what;
        API_GeoLocation geo = host.GeoLocation();
        geo.placeInfo.north = 80 * kDeg;
        EXPECT_EQ(ACAPI_GeoLocation_SetGeoLocation(&geo) == NoError, c.writableAfter) << c.what;
        bool withDialog = false;
        EXPECT_EQ(ACAPI_GeoLocation_CanChangePlaceSets(&withDialog) == NoError, c.writableAfter)
            << c.what;
        EXPECT_EQ(ACAPI_Teamwork_ReleaseLockable(set, false), c.release) << c.what;
        if (c.holder != nullptr && c.release == NoError) {  // released: no longer editable
            EXPECT_EQ(ACAPI_Teamwork_GetLockableStatus(set), APILockableStatus_Free) << c.what;
            EXPECT_EQ(ACAPI_GeoLocation_SetGeoLocation(&geo), APIERR_NOTEDITABLE) << c.what;
        }
        EXPECT_TRUE(host.HostMessages().empty()) << c.what;  // no dialogs were asked for
    }
}

TEST_F(Api, ASunOfMode1FollowsTheNorthAndTheHostDerivesIt) {
    host.NewProject(50.0875, 14.4214, 90);
    const API_SunAngleSettings before = sim::SunOf(host.Projection());
    ASSERT_EQ(before.sunPosOpt, 1);
    host.SetNorthDeg(80);
    const API_SunAngleSettings after = sim::SunOf(host.Projection());
    // The sun stays where it is in the sky; on the plan it turns with the north.
    EXPECT_NEAR(std::remainder(after.sunAzimuth - before.sunAzimuth, 2 * M_PI), -10 * kDeg, 1e-9);
    EXPECT_DOUBLE_EQ(after.sunAltitude, before.sunAltitude);

    API_3DProjectionInfo p{};
    ASSERT_EQ(ACAPI_View_Get3DProjectionSets(&p), NoError);
    sim::SunOf(p).sunAzimuth = 0.5;  // mode 1: not the caller's to give
    bool changed = true;
    ASSERT_EQ(ACAPI_View_Change3DProjectionSets(&p, &changed), NoError);
    EXPECT_FALSE(changed);
    EXPECT_EQ(sim::SunOf(host.Projection()).sunAzimuth, after.sunAzimuth);
    sim::SunOf(p).sunPosOpt = API_SunPosition_GivenByAngles;
    ASSERT_EQ(ACAPI_View_Change3DProjectionSets(&p, &changed), NoError);
    EXPECT_TRUE(changed);
    EXPECT_EQ(sim::SunOf(host.Projection()).sunAzimuth, 0.5);
    host.SetNorthDeg(70);
    EXPECT_EQ(sim::SunOf(host.Projection()).sunAzimuth, 0.5);  // another mode stays put
}

TEST_F(Api, ProjectEventsReachTheHandlerOnlyForItsMask) {
    ASSERT_EQ(ACAPI_ProjectOperation_CatchProjectEvent(APINotify_Open | APINotify_Close, OnProject),
              NoError);
    host.NewProject(50, 14, 90);  // New: not asked for
    const std::string file =
        testing::TempDir() + "api-events-" + std::to_string(getpid()) + ".json";
    ASSERT_TRUE(host.SaveProject(file, nullptr));
    ASSERT_TRUE(host.OpenProject(file, nullptr));  // closes the open one first
    host.CloseProject();
    host.SendProjectEvent(APINotify_New);  // raw: whatever the mask
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"project 32", "project 4", "project 32", "project 1"}));
    EXPECT_FALSE(host.ProjectOpen());
    gEvents.clear();
    ASSERT_EQ(ACAPI_ProjectOperation_CatchProjectEvent(0x90027, nullptr), NoError);
    host.NewProject(50, 14, 90);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(Api, OpeningAViewSendsItsEventAndMakesItsWindowCurrent) {
    host.NewProject(50.0875, 14.4214, 90);
    ASSERT_EQ(ACAPI_ProjectOperation_CatchProjectEvent(0x90027, OnProject), NoError);
    ASSERT_EQ(ACAPI_Notification_CatchViewEvent(8, API_PublicViewMap, OnView), NoError);
    host.AddView("Půdorys");
    const std::string first = "Půdorys";
    host.AddView("Situace", &first);
    host.AddView("Řez");
    const auto views = host.Views();

    ASSERT_TRUE(host.OpenView("Půdorys"));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"view 8 map 2 Půdorys", "project 524288"}));
    API_WindowInfo w{};
    ASSERT_EQ(ACAPI_Window_GetCurrentWindow(&w), NoError);
    EXPECT_EQ(sim::Host::WindowKey(w), sim::Host::WindowKey(views[0].window));

    gEvents.clear();
    ASSERT_TRUE(host.OpenView("Situace"));  // same database: the window stays current
    EXPECT_EQ(gEvents, (std::vector<std::string>{"view 8 map 2 Situace"}));

    gEvents.clear();
    EXPECT_FALSE(host.ActivateWindow("Řez"));  // never opened: no tab to click
    host.ActivateOtherWindow();
    ASSERT_TRUE(host.ActivateWindow("Situace"));
    ASSERT_TRUE(host.ActivateWindow("Situace"));  // already current: nothing
    EXPECT_EQ(gEvents, (std::vector<std::string>{"project 524288", "project 524288"}));
    ASSERT_EQ(ACAPI_Window_GetCurrentWindow(&w), NoError);
    EXPECT_EQ(sim::Host::WindowKey(w), sim::Host::WindowKey(views[1].window));

    gEvents.clear();
    host.SendViewEvent(4, &views[2].name);
    host.SendViewEvent(8, nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"view 4 map 2 Řez", "view null"}));
}

TEST_F(Api, TheNavigatorItemCarriesNameAndWindow) {
    host.NewProject(50, 14, 90);
    const std::string longName(300, 'x');
    host.AddView("Řez A-A");
    host.AddView(longName);
    const auto views = host.Views();
    API_NavigatorItem item{};
    const API_Guid g = APIGuidFromString(views[0].guid.c_str());
    ASSERT_EQ(ACAPI_Navigator_GetNavigatorItem(&g, &item), NoError);
    EXPECT_EQ(GS::UniString(item.uName).ToUtf8(), "Řez A-A");
    EXPECT_EQ(APIGuidToString(item.guid).ToUtf8(), views[0].guid);
    EXPECT_EQ(sim::Host::WindowKey(item.db), sim::Host::WindowKey(views[0].window));
    const API_Guid g2 = APIGuidFromString(views[1].guid.c_str());
    ASSERT_EQ(ACAPI_Navigator_GetNavigatorItem(&g2, &item), NoError);
    EXPECT_EQ(GS::UniString(item.uName).GetLength(), USize(API_UniLongNameLen - 1));
    const API_Guid unknown = APIGuidFromString("00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(ACAPI_Navigator_GetNavigatorItem(&unknown, &item), APIERR_BADID);
    EXPECT_EQ(ACAPI_Navigator_GetNavigatorItem(nullptr, &item), APIERR_BADPARS);
}

GSErrCode gMenuSeen = 0;
GSErrCode OnMenu(const API_MenuParams* p) {
    gMenuSeen = p->menuItemRef.menuResID * 10 + p->menuItemRef.itemIndex;
    return NoError;
}

// An add-on with two menu commands: 32500 names the windows it is for in its
// menu string, 32501 names none.
class HostMenus : public Api {
  protected:
    void SetUp() override {
        Api::SetUp();
        const auto dir = AddOnFolder("menus");
        std::ofstream(dir / "RINT" / "Menus.json") << R"({"STRS": [
            {"#id": "32500", "name": "Sever", "items": [{"#id": "1", "text": "Sever: přepnout^ES^E3"}]},
            {"#id": "32501", "name": "Paleta", "items": [{"#id": "1", "text": "Paleta"}]}]})";
        host.AttachInProcess(sim::Entries{}, dir.string());
        gMenuSeen = 0;
    }
    void RegisterBoth() {
        ASSERT_EQ(ACAPI_MenuItem_RegisterMenu(32500, 0, MenuCode_Tools, 0), NoError);
        ASSERT_EQ(ACAPI_MenuItem_RegisterMenu(32501, 0, MenuCode_Palettes, 0), NoError);
        ASSERT_EQ(ACAPI_MenuItem_InstallMenuHandler(32500, OnMenu), NoError);
        ASSERT_EQ(ACAPI_MenuItem_InstallMenuHandler(32501, OnMenu), NoError);
    }
    static API_MenuItemRef Ref(short resID) {
        API_MenuItemRef ref{};
        ref.menuResID = resID;
        ref.itemIndex = 1;
        return ref;
    }
};

TEST_F(HostMenus, ACommandIsRegisteredOnceAndOnlyWithItsStringResource) {
    EXPECT_EQ(ACAPI_MenuItem_RegisterMenu(32500, 0, MenuCode_Tools, 0), NoError);
    EXPECT_EQ(ACAPI_MenuItem_RegisterMenu(32501, 0, MenuCode_Palettes, 0), NoError);
    EXPECT_EQ(ACAPI_MenuItem_RegisterMenu(32501, 0, MenuCode_Palettes, 0), APIERR_GENERAL);
    EXPECT_EQ(ACAPI_MenuItem_RegisterMenu(32502, 0, MenuCode_Palettes, 0), APIERR_BADID);
    EXPECT_EQ(ACAPI_MenuItem_InstallMenuHandler(32502, OnMenu), APIERR_BADID);
    EXPECT_EQ(host.MenuResIDs(), (std::vector<short>{32500, 32501}));
}

TEST_F(HostMenus, ACommandKeepsItsPositionAndShowsItsTextWithoutTheCodes) {
    RegisterBoth();
    EXPECT_EQ(host.MenuPosition(32501), 12);
    EXPECT_EQ(host.MenuText(32500), "Sever: přepnout");
    API_MenuItemRef ref = Ref(32500);
    GSFlags flags = 0xFFFF;
    GS::UniString text;
    ASSERT_EQ(ACAPI_MenuItem_GetMenuItemFlags(&ref, &flags, &text), NoError);
    EXPECT_EQ(text.ToUtf8(), "Sever: přepnout");
}

TEST_F(HostMenus, ChoosingACommandCallsItsHandlerWithItsResourceAndItem) {
    RegisterBoth();
    EXPECT_TRUE(host.ChooseMenu(32500));
    EXPECT_EQ(gMenuSeen, 325001);
    EXPECT_FALSE(host.ChooseMenu(32502));  // not registered
}

TEST_F(HostMenus, TheCheckBitIsKeptForItsCommandAlone) {
    RegisterBoth();
    API_MenuItemRef ref = Ref(32500);
    GSFlags flags = 0xFFFF;
    ASSERT_EQ(ACAPI_MenuItem_GetMenuItemFlags(&ref, &flags), NoError);
    EXPECT_EQ(flags, 0u);
    flags |= API_MenuItemChecked;
    ASSERT_EQ(ACAPI_MenuItem_SetMenuItemFlags(&ref, &flags), NoError);
    EXPECT_EQ(host.MenuFlags(32500), API_MenuItemChecked);
    EXPECT_EQ(host.MenuFlags(32501), 0u);
    API_MenuItemRef unknown = Ref(32502);
    EXPECT_EQ(ACAPI_MenuItem_GetMenuItemFlags(&unknown, &flags), APIERR_BADID);
}

TEST_F(HostMenus, ADisabledCommandCannotBeChosen) {
    RegisterBoth();
    API_MenuItemRef ref = Ref(32500);
    GSFlags flags = API_MenuItemDisabled;
    ASSERT_EQ(ACAPI_MenuItem_SetMenuItemFlags(&ref, &flags), NoError);
    EXPECT_TRUE(host.ChooseMenu(32500));
    EXPECT_EQ(gMenuSeen, 0);
    EXPECT_EQ(host.HostMessages().back(), "the menu command 32500 is disabled");
}

// A command is available in the floor plan and in the windows its menu string
// names: 32501 names none, so not in the 3D window.
TEST_F(HostMenus, ACommandIsAvailableOnlyInTheWindowsItsStringNames) {
    RegisterBoth();
    host.NewProject(50.0875, 14.4214, 90);
    EXPECT_TRUE(host.ChooseMenu(32501));
    EXPECT_EQ(gMenuSeen, 325011);
    host.ActivateOtherWindow();
    ASSERT_EQ(host.CurrentWindow()->typeID, APIWind_3DModelID);
    gMenuSeen = 0;
    EXPECT_TRUE(host.ChooseMenu(32501));
    EXPECT_EQ(gMenuSeen, 0);
    EXPECT_EQ(host.HostMessages().back(),
              "the menu command 32501 is not available in this window (type 4)");
}

TEST(MenuString, TheCodesNameTheWindowsAndLeaveTheText) {
    const std::vector<API_WindowTypeID> all{
        APIWind_FloorPlanID, APIWind_SectionID,   APIWind_ElevationID, APIWind_InteriorElevationID,
        APIWind_DetailID,    APIWind_WorksheetID, APIWind_3DModelID,   APIWind_LayoutID};
    struct Case {
        const char* resource;
        const char* text;
        std::vector<API_WindowTypeID> windows;
    };
    const std::vector<Case> cases{
        {"Přepnout", "Přepnout", {APIWind_FloorPlanID}},
        {"Přepnout^ES^EE^EI^ED^EW^E3^EL", "Přepnout", all},
        {"Get 3D^E3", "Get 3D", {APIWind_FloorPlanID, APIWind_3DModelID}},
        {"Command... ^E3 ^ES ^ET ^10001",
         "Command...",
         {APIWind_FloorPlanID, APIWind_SectionID, APIWind_3DModelID}},
        {"Zoom^EL^R", "Zoom", {APIWind_FloorPlanID, APIWind_LayoutID}},
        {"Create^S^10000", "Create", {APIWind_FloorPlanID}},
        {"Half^D2 code^", "Half code", {APIWind_FloorPlanID}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        const sim::MenuString menu = sim::ReadMenuString(c.resource);
        EXPECT_EQ(menu.text, c.text);
        for (API_WindowTypeID w : all)
            EXPECT_EQ(sim::AvailableIn(menu, w),
                      std::find(c.windows.begin(), c.windows.end(), w) != c.windows.end())
                << "window type " << Int32(w);
    }
}

TEST_F(Api, ReportLinesArePrintfFormatsWithTheirArguments) {
    std::vector<std::string> sunk;
    host.OnReport([&](const sim::ReportLine& l) {
        sunk.push_back((l.alert ? "alert " : "report ") + l.text);
    });
    const GS::UniString name("Řez A-A 100 %");
    // The expected texts are what C's printf makes of each format (C17
    // 7.21.6.1); %T is the base library's UniString (ToPrintf).
    ACAPI_WriteReport(GS::UniString("vexal. Azimora: kartografický sever 90,00°."), false);
    ACAPI_WriteReport("%s", true, "100% as written");
    ACAPI_WriteReport("%T", false, name.ToPrintf());
    ACAPI_WriteReport("%d|%5.2f|%-3s|%x|%%|%c", false, -42, 3.14159, "ab", 255u, 'Z');
    ACAPI_WriteReport("%ld %lld %lu", false, -7L, 1LL << 40, 9UL);
    ACAPI_WriteReport("%*d|%.*f", false, 4, 7, 1, 2.25);
    ACAPI_WriteReport("100%% and a trailing %", false);
    ASSERT_EQ(host.Reports().size(), 7u);
    EXPECT_FALSE(host.Reports()[0].alert);
    EXPECT_TRUE(host.Reports()[1].alert);
    EXPECT_EQ(sunk,
              (std::vector<std::string>{"report vexal. Azimora: kartografický sever 90,00°.",
                                        "alert 100% as written", "report Řez A-A 100 %",
                                        "report -42| 3.14|ab |ff|%|Z", "report -7 1099511627776 9",
                                        "report    7|2.2", "report 100% and a trailing %"}));
    host.OnReport(nullptr);
}

TEST_F(Api, PreferencesOutliveTheRun) {
    const std::string folder = testing::TempDir() + "api-prefs-" + std::to_string(getpid());
    const std::string file = folder + "/prefs.json";
    std::filesystem::remove_all(folder);
    const auto addOn = AddOnFolder("prefs-addon");
    std::ofstream(addOn / "RFIX" / "Id.json")
        << R"({"MDID": [{"#id": "32500", "name": "Id", "value1": "9", "value2": "10"}]})";
    host.SetPreferencesFile(file);
    host.AttachInProcess(sim::Entries{}, addOn.string());
    Int32 version = -1;
    GSSize size = -1;
    ASSERT_EQ(ACAPI_GetPreferences(&version, &size, nullptr), NoError);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(size, 0);
    char record[24] = "0.2";
    ASSERT_EQ(ACAPI_SetPreferences(1, 24, record), NoError);

    host.Reset(false);  // a new run
    host.SetPreferencesFile(file);
    host.AttachInProcess(sim::Entries{}, addOn.string());
    ASSERT_EQ(ACAPI_GetPreferences(&version, &size, nullptr), NoError);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(size, 24);
    char back[24];
    std::memset(back, 'x', sizeof back);
    ASSERT_EQ(ACAPI_GetPreferences(&version, &size, back), NoError);
    EXPECT_EQ(std::memcmp(back, record, 24), 0);
    // A size passed in bounds the copy.
    char small[8];
    std::memset(small, 'x', sizeof small);
    size = 2;
    ASSERT_EQ(ACAPI_GetPreferences(&version, &size, small), NoError);
    EXPECT_EQ(std::string(small, 3), std::string("0.x"));
    EXPECT_EQ(size, 24);
    EXPECT_EQ(ACAPI_SetPreferences(1, 4, nullptr), APIERR_BADPARS);
    EXPECT_EQ(ACAPI_GetPreferences(nullptr, &size, nullptr), APIERR_BADPARS);

    // Another add-on has preferences of its own.
    host.Reset(false);
    host.SetPreferencesFile(file);
    const auto other = AddOnFolder("prefs-other");
    std::ofstream(other / "RFIX" / "Id.json")
        << R"({"MDID": [{"#id": "32500", "name": "Id", "value1": "9", "value2": "11"}]})";
    host.AttachInProcess(sim::Entries{}, other.string());
    ASSERT_EQ(ACAPI_GetPreferences(&version, &size, nullptr), NoError);
    EXPECT_EQ(size, 0);
}

GSErrCode gPaletteSeen = 0;
GSErrCode OnPalette(Int32 ref, API_PaletteMessageID id, GS::IntPtr param) {
    gPaletteSeen = ref * 10 + Int32(id);
    if (id == APIPalMsg_IsPaletteVisible && param != 0)
        *reinterpret_cast<bool*>(param) = true;
    return NoError;
}

TEST_F(Api, PalettesAreRegisteredAndGetTheHostsMessages) {
    const API_Guid guid = APIGuidFromString("0D9B0C8E-4A9E-4C55-9E0B-6B2C8F4A1E23");
    EXPECT_EQ(ACAPI_RegisterModelessWindow(7, OnPalette, 1015, guid), NoError);
    EXPECT_EQ(ACAPI_RegisterModelessWindow(7, OnPalette, 1015, guid), APIERR_GENERAL);
    EXPECT_TRUE(host.PaletteRegistered(7));
    EXPECT_EQ(host.PaletteFlags(7), 1015u);
    bool visible = false;
    EXPECT_EQ(host.SendPaletteMessage(APIPalMsg_IsPaletteVisible, GS::IntPtr(&visible)), NoError);
    EXPECT_EQ(gPaletteSeen, 77);
    EXPECT_TRUE(visible);
    EXPECT_EQ(ACAPI_UnregisterModelessWindow(7), NoError);
    EXPECT_EQ(ACAPI_UnregisterModelessWindow(7), APIERR_BADID);
    EXPECT_FALSE(host.SendPaletteMessage(APIPalMsg_ClosePalette, 0).has_value());
}

// One add-on's resource folders, with what a resource compiler meets: two
// files defining one string resource, a broken file, a misplaced item, items
// and resources that hold only on Windows, a folder inside a folder.
class Resources : public Api {
  protected:
    void SetUp() override {
        Api::SetUp();
        dir = AddOnFolder("res");
        std::filesystem::create_directories(dir / "RFIX" / "Images");
        std::ofstream(dir / "RFIX" / "Fix.json") << R"({
            "MDID": [{"#id": "32500", "name": "Id", "value1": "5", "value2": "6"},
                     {"#id": "32501", "name": "Other", "value1": "7", "value2": "8"}],
            "GICN": [{"#id": "10003", "name": "North", "fileName": "North"},
                     {"#id": "10004", "name": "Unnamed"},
                     {"#id": "10005", "name": "No image", "fileName": "Missing"}]})";
        for (const char* image : {"North_18x18.svg", "North_36x36.svg", "North_9x9.svg",
                                  "North.svg", "Northern_40x40.svg", "10004_20x20.svg"})
            std::ofstream(dir / "RFIX" / "Images" / image) << "<svg/>";
        std::ofstream(dir / "RINT" / "Texts.json") << R"({
            "STRS": [{"#id": "32000", "name": "Name", "items": [
                         {"#id": "1", "text": "vexal. Azimora"},
                         {"#id": "2", "text": {"str": "Description", "dictId": "d1"}},
                         {"#id": "3", "text": "jen ve Windows", "#condition": "+WINDOWS"},
                         {"#id": "3", "text": "jen na Macu", "#condition": "+macintosh & -WINDOWS"}]},
                     {"#id": "32001", "name": "Windows", "#condition": "+WINDOWS",
                      "items": [{"#id": "1", "text": "x"}]},
                     {"#id": "32002", "name": "Misplaced", "items": [{"#id": "2", "text": "druhý"}]}],
            "GDLG": [{"#id": "32600", "type": "Palette", "name": "Sever", "controls": []}]})";
        // The host's language (Czech) translates the texts with a dictId.
        std::filesystem::create_directories(dir / "ResourceLibrary" / "CZE" / "XLF");
        std::ofstream(dir / "ResourceLibrary" / "CZE" / "XLF" / "Test.xlf")
            << R"(<xliff xmlns="urn:oasis:names:tc:xliff:document:1.2" version="1.2"><file><body>
            <trans-unit id="d1"><source>Description</source><target state="final">Popis</target>
            </trans-unit></body></file></xliff>)";
        std::ofstream(dir / "RINT" / "Twice.json")
            << R"({"STRS": [{"#id": "32000", "name": "Again", "items": [{"#id": "1", "text": "jinak"}]}]})";
        std::ofstream(dir / "RINT" / "Broken.json") << "{ nope";
        // The resource compiler reads the folders themselves, not folders inside.
        std::filesystem::create_directories(dir / "RINT" / "cs");
        std::ofstream(dir / "RINT" / "cs" / "Inner.json")
            << R"({"STRS": [{"#id": "32003", "name": "Inner", "items": [{"#id": "1", "text": "x"}]}]})";
        host.AttachInProcess(sim::Entries{}, dir.string());
        mod = host.AddOnResModule();
    }
    std::string String(GSResID id, Int32 index) const {
        GS::UniString s("none");
        return RSGetIndString(&s, id, index, mod) ? s.ToUtf8() : "(false) " + s.ToUtf8();
    }
    std::filesystem::path dir;
    GSResModule mod = 0;
};

TEST_F(Resources, TheModuleIdIsMdid32500WhateverOtherMdidsThereAre) {
    EXPECT_EQ(host.AddOnModuleId().developerID, 5u);
    EXPECT_EQ(host.AddOnModuleId().localID, 6u);
}

TEST_F(Resources, StringsCountFromOneAsCompiledAndTheFirstDefinitionStays) {
    EXPECT_EQ(String(32000, 1), "vexal. Azimora");  // not Twice.json's "jinak"
    EXPECT_EQ(String(32000, 2), "Popis");  // a text given with its dictionary id, translated
    EXPECT_EQ(String(32002, 1), "druhý");  // numbered by its place, not its #id
}

TEST_F(Resources, ConditionsAreThoseOfAMacHost) {
    EXPECT_EQ(String(32000, 3), "jen na Macu");
    EXPECT_EQ(String(32001, 1), "(false) none");  // a resource only for Windows
}

TEST_F(Resources, AnIndexOutsideTheStringsLeavesTheTextAlone) {
    for (Int32 index : {0, 4}) EXPECT_EQ(String(32000, index), "(false) none") << index;
}

TEST_F(Resources, OnlyTheResourceFoldersThemselvesAreReadAndOnlyForTheirModule) {
    EXPECT_EQ(String(32003, 1), "(false) none");  // RINT/cs/Inner.json
    GS::UniString s("none");
    EXPECT_FALSE(RSGetIndString(&s, 32000, 1, mod + 1000));
    EXPECT_EQ(s.ToUtf8(), "none");
    EXPECT_EQ(sim::ResourceFolder(mod), dir);
}

TEST_F(Resources, ADialogIsFoundByItsTypeAndNumber) {
    const nlohmann::json* dialog = sim::FindResource(mod, "GDLG", 32600);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->at("name"), "Sever");
    EXPECT_EQ(sim::FindResource(mod, "GDLG", 32601), nullptr);
    EXPECT_EQ(sim::FindResource(mod, "STRS", 32600), nullptr);
}

// An icon's image is its file name with the largest size, or its number.
TEST_F(Resources, AnIconsImageIsItsLargestSizeOrNone) {
    const struct {
        Int32 icon;
        std::string image;  // in RFIX/Images, empty for none
    } cases[] = {
        {10003, "North_36x36.svg"},  // not North.svg, North_9x9.svg or Northern_40x40.svg
        {10004, "10004_20x20.svg"},  // no file name: by its number
        {10005, ""},                 // its file has no image
        {10006, ""},                 // no such icon
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::IconImage(mod, c.icon),
                  c.image.empty() ? std::filesystem::path() : dir / "RFIX" / "Images" / c.image)
            << c.icon;
}

// The duplicate, the misplaced string and the broken file are the add-on's
// faults; the host says so, once each.
TEST_F(Resources, TheAddOnsFaultsInItsResourcesAreTold) {
    std::vector<std::string> problems;
    for (const std::string& m : host.HostMessages())
        if (m.rfind("resource problem: ", 0) == 0)
            problems.push_back(m);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("Broken.json"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("STRS 32002: the member at place 1 has #id \"2\""),
              std::string::npos)
        << problems[1];
    EXPECT_NE(problems[2].find("Twice.json: STRS 32000 is defined again"), std::string::npos)
        << problems[2];
}

TEST(ResourceCondition, TheMacrosOfAMacHostDecide) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"+macintosh", true},
        {"-macintosh", false},
        {"+WINDOWS", false},
        {"-WINDOWS", true},
        {"+macintosh & +WINDOWS", false},
        {"+WINDOWS | +macintosh", true},
        {"+WINDOWS | +macintosh & -WINDOWS", true},
        {"(+WINDOWS | +macintosh) & +WINDOWS", false},
        {"macintosh", false},  // unreadable: no sign
        {"+macintosh &", false},
        {"(+macintosh", false},
    };
    for (const auto& [condition, holds] : cases)
        EXPECT_EQ(sim::ConditionHolds(nlohmann::json{{"#condition", condition}}), holds)
            << condition;
    EXPECT_TRUE(sim::ConditionHolds(nlohmann::json{{"#id", "1"}}));
}

}  // namespace

// The host's language picks the translation of each text with a dictId, as
// the platform maker's tools translate the default language's resources
// (JsonTranslator.py): the XLIFF's usable target, else its source; the
// source's own leading and trailing blanks around it; "\n" a new line; a
// language after its _parent.txt's.
TEST(ResourceTranslation, EachLanguageGetsItsXliffsTexts) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("azm-translation-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "RINT");
    std::ofstream(dir / "RINT" / "Texts.json") << R"({"STRS": [{"#id": "32000", "name": "T",
        "items": [{"#id": "1", "text": {"str": "North", "dictId": "a"}},
                  {"#id": "2", "text": {"str": "  Padded ", "dictId": "b"}},
                  {"#id": "3", "text": {"str": "Two lines", "dictId": "c"}},
                  {"#id": "4", "text": {"str": "Untranslated", "dictId": "d"}}]}]})";
    auto xliff = [&](const std::filesystem::path& file, const std::string& units) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file)
            << R"(<xliff xmlns="urn:oasis:names:tc:xliff:document:1.2"><file><body>)" << units
            << "</body></file></xliff>";
    };
    auto unit = [](const std::string& id, const std::string& source, const std::string& target,
                   const std::string& state = "final") {
        return "<trans-unit id=\"" + id + "\"><source>" + source + "</source><target state=\"" +
               state + "\">" + target + "</target></trans-unit>";
    };
    xliff(dir / "RINT" / "Own.xlf", unit("a", "North", "North") + unit("b", "Padded", "Padded") +
                                        unit("c", "Two lines", "Two\\nlines") +
                                        unit("d", "Untranslated", "Untranslated"));
    xliff(dir / "ResourceLibrary" / "CZE" / "XLF" / "Own.xlf",
          unit("a", "North", "Sever") + unit("b", "Padded", "Odsazený") +
              unit("c", "Two lines", "Dva\\nřádky") +
              unit("d", "Untranslated", "Nepřeloženo", "new"));
    xliff(dir / "ResourceLibrary" / "SLO" / "XLF" / "Own.xlf", unit("a", "North", "Sever (SK)"));
    std::ofstream(dir / "ResourceLibrary" / "SLO" / "XLF" / "_parent.txt") << "CZE\n";
    xliff(dir / "ResourceLibrary" / "GER" / "XLF" / "Own.xlf", unit("a", "North", "Norden"));

    struct Case {
        std::string language;
        std::vector<std::string> texts;     // items 1 to 4
        std::vector<std::string> problems;  // parts of each problem told
    };
    const std::vector<Case> cases = {
        {"INT", {"North", "  Padded ", "Two\nlines", "Untranslated"}, {}},
        {"CZE", {"Sever", "  Odsazený ", "Dva\nřádky", "Untranslated"}, {}},
        {"SLO", {"Sever (SK)", "  Odsazený ", "Dva\nřádky", "Untranslated"}, {}},
        {"GER",
         {"Norden", "  Padded ", "Two lines", "Untranslated"},
         {"dictId b is not translated", "dictId c is not translated",
          "dictId d is not translated"}},
        {"HUN",
         {"North", "  Padded ", "Two lines", "Untranslated"},
         {"no translation of the resources into HUN"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const GSResModule module = sim::LoadResources(dir, c.language, &problems);
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(sim::ResourceString(module, 32000, int(i + 1)), c.texts[i])
                << c.language << " " << i + 1;
        ASSERT_EQ(problems.size(), c.problems.size()) << c.language;
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
        sim::UnloadResources(module);
    }
    std::filesystem::remove_all(dir);
}
