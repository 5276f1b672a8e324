// The add-on's life cycle as the host sees it: what the entry functions
// register and install, how a failing step stops them, and the check marks.
#include "tests/addon/Fixture.hpp"

namespace azmtest {
namespace {

using azm::res::kGeorefMenu;
using azm::res::kPaletteMenu;
using azm::res::kTakeBackMenu;
using azm::res::kToggleMenu;

class LifeCycle : public AttachedAddOn {};

TEST_F(LifeCycle, StartsPreloadedWithFourCommandsAndTheNotifications) {
    const auto started = host.Start();
    EXPECT_EQ(started.type, APIAddon_Preload);
    EXPECT_EQ(started.registerResult, NoError);
    EXPECT_TRUE(started.initializeCalled);
    EXPECT_EQ(started.initializeResult, NoError);
    EXPECT_EQ(host.AddOnName(), "vexal. Azimora");
    EXPECT_FALSE(host.AddOnDescription().empty());
    EXPECT_EQ(host.MenuResIDs(),
              (std::vector<short>{kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}));
    EXPECT_EQ(host.MenuPosition(kToggleMenu), 5);
    EXPECT_EQ(host.MenuPosition(kPaletteMenu), 12);
    EXPECT_EQ(host.MenuPosition(kGeorefMenu), 5);  // beside the toggle
    EXPECT_EQ(host.MenuPosition(kTakeBackMenu), 5);
    EXPECT_EQ(host.MenuText(kTakeBackMenu), "Vrátit poslední změnu severu");
    EXPECT_TRUE(host.MenuText(kToggleMenu).has_value());
    EXPECT_EQ(host.MenuText(kGeorefMenu), "Georeferencovat v S-JTSK\u2026");
    EXPECT_TRUE(host.KeptInMemory());

    const auto calls = host.TakeCalls();
    EXPECT_EQ(Calls(calls, "ACAPI_MenuItem_RegisterMenu"), 4);
    EXPECT_EQ(Calls(calls, "ACAPI_MenuItem_InstallMenuHandler"), 4);
    EXPECT_EQ(Calls(calls, "ACAPI_AddOnIntegration_RegisterModulDataHandler"), 1);
    EXPECT_EQ(Calls(calls, "ACAPI_AddOnIntegration_InstallModulDataMergeHandler"), 1);
    EXPECT_EQ(Calls(calls, "ACAPI_ProjectOperation_CatchProjectEvent"), 1);
    EXPECT_EQ(Calls(calls, "ACAPI_Notification_CatchViewEvent"), 1);
    EXPECT_EQ(Calls(calls, "ACAPI_MenuItem_SetMenuItemFlags"), 1);

    // The notifications reach the add-on: an opened project's stored true
    // north shows in the mark.
    host.NewProject(kPragueLat, kPragueLon, 82.1669);
    host.PutRecord(kNorthRecord, AddOnRecord("AZM2 1 7.8331000000 90.0000000000"));
    host.SendProjectEvent(APINotify_Open);
    EXPECT_TRUE(MenuChecked());

    EXPECT_EQ(host.Stop(), NoError);
    EXPECT_FALSE(host.AddOnLoaded());
}

// The mark starts out from what the store holds when the add-on starts.
TEST_F(LifeCycle, MarkStartsFromTheStoredState) {
    struct {
        const char* name;
        bool project;
        bool record;
        bool mark;
    } const cases[] = {
        {"no project", false, false, false},
        {"project without record", true, false, false},
        {"project with true north", true, true, true},
    };
    for (const auto& c : cases) {
        host.Reset();
        host.AttachInProcess(AddOnEntries(), AZM_ADDON_DIR);
        if (c.project)
            host.NewProject(kPragueLat, kPragueLon, 82.1669);
        if (c.record)
            host.PutRecord(kNorthRecord, AddOnRecord("AZM2 1 7.8331000000 90.0000000000"));
        ASSERT_EQ(host.Start().initializeResult, NoError) << c.name;
        EXPECT_EQ(MenuChecked(), c.mark) << c.name;
        EXPECT_TRUE(host.Reports().empty()) << c.name;
        host.Stop();
    }
}

// Notifications that cannot be caught do not stop the add-on, but views
// will not turn the north in this session: the report window says so once.
TEST_F(LifeCycle, NotificationsThatCannotBeCaughtAreToldOnce) {
    const char* const calls[] = {"ACAPI_ProjectOperation_CatchProjectEvent",
                                 "ACAPI_Notification_CatchViewEvent"};
    for (const char* call : calls) {
        host.Reset();
        ForgetViews();
        host.AttachInProcess(AddOnEntries(), AZM_ADDON_DIR);
        host.Fail(call, APIERR_GENERAL, true);
        ASSERT_EQ(host.Start().initializeResult, NoError) << call;
        EXPECT_TRUE(host.KeptInMemory()) << call;
        ASSERT_EQ(host.Reports().size(), 1u) << call;
        EXPECT_EQ(host.Reports().front().text, kViewsOff) << call;
        EXPECT_FALSE(host.Reports().front().alert) << call;
        // The commands still work, and nothing is said again.
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.ClearReports();
        ASSERT_TRUE(host.ChooseMenu(kToggleMenu)) << call;
        ASSERT_EQ(host.Reports().size(), 1u) << call;
        EXPECT_EQ(host.Reports().front().text, kOnPraha) << call;
        host.Stop();
    }
}

struct StartFailure {
    const char* name;
    const char* call;
    int nth;  // which call fails
    bool inRegister;
    std::vector<short> menus;  // registered afterwards
};
void PrintTo(const StartFailure& c, std::ostream* os) {
    *os << c.name;
}

class StartFails : public LifeCycle, public ::testing::WithParamInterface<StartFailure> {};

const StartFailure kStartFailures[] = {
    {"FirstMenu", "ACAPI_MenuItem_RegisterMenu", 1, true, {}},
    {"SecondMenu", "ACAPI_MenuItem_RegisterMenu", 2, true, {kToggleMenu}},
    {"ThirdMenu", "ACAPI_MenuItem_RegisterMenu", 3, true, {kToggleMenu, kPaletteMenu}},
    {"FourthMenu",
     "ACAPI_MenuItem_RegisterMenu",
     4,
     true,
     {kToggleMenu, kPaletteMenu, kGeorefMenu}},
    {"FirstHandler",
     "ACAPI_MenuItem_InstallMenuHandler",
     1,
     false,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
    {"SecondHandler",
     "ACAPI_MenuItem_InstallMenuHandler",
     2,
     false,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
    {"ThirdHandler",
     "ACAPI_MenuItem_InstallMenuHandler",
     3,
     false,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
    {"FourthHandler",
     "ACAPI_MenuItem_InstallMenuHandler",
     4,
     false,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
    {"MergeRegistration",
     "ACAPI_AddOnIntegration_RegisterModulDataHandler",
     1,
     true,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
    {"MergeHandler",
     "ACAPI_AddOnIntegration_InstallModulDataMergeHandler",
     1,
     false,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
    {"UpdateService",
     "ACAPI_AddOnAddOnCommunication_RegisterSupportedService",
     1,
     true,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
    {"PaletteWindow",
     "ACAPI_RegisterModelessWindow",
     1,
     false,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
    {"UpdateCommandHandler",
     "ACAPI_AddOnIntegration_InstallModulCommandHandler",
     1,
     false,
     {kToggleMenu, kPaletteMenu, kGeorefMenu, kTakeBackMenu}},
};

TEST_P(StartFails, StopsAtTheFirstErrorAndHandsItOn) {
    const StartFailure& c = GetParam();
    host.Fail(c.call, APIERR_REFUSEDCMD, false, c.nth);
    const auto started = host.Start();
    const auto calls = host.TakeCalls();

    EXPECT_EQ(host.MenuResIDs(), c.menus);
    EXPECT_EQ(Calls(calls, c.call), c.nth);  // nothing after the failing one
    if (c.inRegister) {
        EXPECT_EQ(started.registerResult, APIERR_REFUSEDCMD);
        EXPECT_FALSE(started.initializeCalled);
    } else {
        EXPECT_EQ(started.registerResult, NoError);
        EXPECT_EQ(started.initializeResult, APIERR_REFUSEDCMD);
    }
    // Neither kept in memory nor listening.
    EXPECT_FALSE(host.KeptInMemory());
    EXPECT_EQ(Calls(calls, "ACAPI_ProjectOperation_CatchProjectEvent"), 0);
    EXPECT_EQ(Calls(calls, "ACAPI_Notification_CatchViewEvent"), 0);
    EXPECT_EQ(Calls(calls, "ACAPI_MenuItem_SetMenuItemFlags"), 0);
    EXPECT_TRUE(host.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFails, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

class Menus : public AddOnTest {};

TEST_F(Menus, HandlerAnswersZeroAndIgnoresOtherCommands) {
    API_MenuParams params{};
    params.menuItemRef.menuResID = kTakeBackMenu + 1;  // registered by no one
    params.menuItemRef.itemIndex = 1;
    EXPECT_EQ(MenuCommandHandler(&params), NoError);
    EXPECT_EQ(MenuCommandHandler(nullptr), NoError);
    EXPECT_TRUE(host.Reports().empty());
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-12);

    // The toggle's number alone selects the toggle, whatever the item.
    params.menuItemRef.menuResID = kToggleMenu;
    params.menuItemRef.itemIndex = 3;
    EXPECT_EQ(MenuCommandHandler(&params), NoError);
    EXPECT_EQ(Said(), (Lines{{kOnPraha, false}}));
}

TEST_F(Menus, CheckMarkLeavesTheOtherFlagsAndAFailedReadAlone) {
    API_MenuItemRef ref{};
    ref.menuResID = kToggleMenu;
    ref.itemIndex = azm::res::kMenuItem;
    GSFlags flags = API_MenuItemDisabled;
    ASSERT_EQ(ACAPI_MenuItem_SetMenuItemFlags(&ref, &flags, nullptr), NoError);

    vexal::SetMenuCheck(kToggleMenu, true, azm::res::kMenuItem);
    EXPECT_EQ(host.MenuFlags(kToggleMenu), API_MenuItemDisabled | API_MenuItemChecked);
    vexal::SetMenuCheck(kToggleMenu, false, azm::res::kMenuItem);
    EXPECT_EQ(host.MenuFlags(kToggleMenu), API_MenuItemDisabled);

    host.Fail("ACAPI_MenuItem_GetMenuItemFlags");
    vexal::SetMenuCheck(kToggleMenu, true, azm::res::kMenuItem);
    EXPECT_EQ(host.MenuFlags(kToggleMenu), API_MenuItemDisabled);
    host.Heal("ACAPI_MenuItem_GetMenuItemFlags");

    // A failing write is no error of the add-on's.
    host.Fail("ACAPI_MenuItem_SetMenuItemFlags");
    vexal::SetMenuCheck(kToggleMenu, true, azm::res::kMenuItem);
    EXPECT_EQ(host.MenuFlags(kToggleMenu), API_MenuItemDisabled);
    EXPECT_TRUE(host.Reports().empty());
}

}  // namespace
}  // namespace azmtest
