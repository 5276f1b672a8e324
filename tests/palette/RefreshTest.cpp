// What the palette shows after a refresh, in each situation of the project.
#include "Fixture.hpp"

namespace paltest {
namespace {

using RefreshTest = PaletteTest;

TEST_F(RefreshTest, WithoutAProjectEverythingWaitsForOne) {
    Open();
    EXPECT_EQ(Text(kConvergence), "Žádný otevřený projekt.");
    EXPECT_EQ(Text(kViewText), "Zobrazení otevři z Mapy pohledů.");
    EXPECT_EQ(Value(), 90.0);
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever");
    EXPECT_EQ(Text(kVersion), "Verze 0.1 (beta)");
    for (short item : {kNorthEdit, kTrueNorth, kArrow, kModePopUp})
        EXPECT_FALSE(ItemOf(item).enabled) << "item " << item;
    EXPECT_EQ(ItemOf(kModePopUp).selected, 1);
    EXPECT_TRUE(ItemOf(kHelp).enabled);
}

TEST_F(RefreshTest, InsideTheAreaShowsConvergenceAndTheResultingTrueNorth) {
    Praha();
    Open();
    EXPECT_EQ(Text(kConvergence), "Meridiánová konvergence: 7,83°");
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever (82,17°)");
    EXPECT_FALSE(ItemOf(kTrueNorth).checked);
    EXPECT_EQ(Value(), 90.0);
    for (short item : {kNorthEdit, kTrueNorth, kArrow}) EXPECT_TRUE(ItemOf(item).enabled);
    EXPECT_EQ(Text(kVersion), "Verze 0.1 (beta)");
    EXPECT_EQ(ItemOf(kIcon).icon.GetResourceId(), azm::res::kAddOnIcon);
    EXPECT_TRUE(ItemOf(kIcon).icon.IsValid());
    const auto entries = ItemOf(kModePopUp).entries;
    EXPECT_EQ(entries,
              (std::vector<std::string>{"Sever neměnit", "Kartografický sever", "Skutečný sever"}));
}

TEST_F(RefreshTest, TrueNorthOnShowsTheCartographicNorthAndTheStoredConvergence) {
    Praha();
    Open();
    ASSERT_TRUE(dgsim::ClickCheck(Win(), kTrueNorth));
    EXPECT_NEAR(host.NorthDeg(), 82.1669, 1e-9);
    EXPECT_TRUE(ItemOf(kTrueNorth).checked);
    EXPECT_NEAR(Value(), 90.0, 1e-9);
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever (82,17°)");
}

TEST_F(RefreshTest, OutsideTheAreaTrueNorthCannotBeSwitchedOn) {
    host.NewProject(kMunichLat, kMunichLon, 90.0);
    Open();
    EXPECT_EQ(Text(kConvergence), "Meridiánová konvergence: mimo ČR a SR");
    EXPECT_FALSE(ItemOf(kTrueNorth).enabled);
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever");
    EXPECT_TRUE(ItemOf(kNorthEdit).enabled);
}

TEST_F(RefreshTest, MovedOutsideWhileTrueNorthIsOnItCanStillBeSwitchedOff) {
    Praha();
    Open();
    ASSERT_TRUE(dgsim::ClickCheck(Win(), kTrueNorth));
    host.SetLocation(kMunichLat, kMunichLon);
    Advance(1s);
    Idle();  // the poll notices the new place
    EXPECT_EQ(Text(kConvergence), "Meridiánová konvergence: mimo ČR a SR");
    EXPECT_TRUE(ItemOf(kTrueNorth).enabled);
    EXPECT_TRUE(ItemOf(kTrueNorth).checked);
    // The label keeps the convergence that was subtracted.
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever (82,17°)");
    host.ClearReports();
    ASSERT_TRUE(dgsim::ClickCheck(Win(), kTrueNorth));
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    EXPECT_FALSE(ItemOf(kTrueNorth).checked);
    EXPECT_FALSE(ItemOf(kTrueNorth).enabled);
}

TEST_F(RefreshTest, ANorthThatCannotBeReadShowsNoAngles) {
    Praha();
    host.SetNorthDeg(std::nan(""));
    Open();
    EXPECT_TRUE(std::isnan(Value()));
    EXPECT_EQ(Text(kNorthEdit), "");
    // No "nan°" in the label: there is no true north to show.
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever");
    EXPECT_EQ(Text(kConvergence), "Meridiánová konvergence: 7,83°");
    // The poll finds the same (unreadable) place and leaves the palette be.
    host.TakeCalls();
    Advance(1s);
    Idle();
    EXPECT_EQ(Count(host.TakeCalls(), "ACAPI_ModulData_Get"), 0);
}

TEST_F(RefreshTest, ViewNamesAreCutBetweenCharacters) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::string emoji = "\xF0\x9F\xA7\xAD";  // one character, two UTF-16 units
    const std::vector<Case> cases = {
        {"Situace 1:500 – Praha 2X", "Situace 1:500 – Praha 2X"},   // 24 characters
        {"Situace 1:500 – Praha 2XY", "Situace 1:500 – Praha 2…"},  // 25
        {"Řez A–A, 1. podzemní pod", "Řez A–A, 1. podzemní pod"},
        {std::string(22, 'a') + emoji + "b", std::string(22, 'a') + emoji + "b"},
        {std::string(22, 'a') + emoji + "bc", std::string(22, 'a') + emoji + "…"},
        {std::string(23, 'a') + emoji + "b", std::string(23, 'a') + "…"},
    };
    Praha();
    Open();
    for (const Case& c : cases) {
        host.AddView(c.name);
        ASSERT_TRUE(host.OpenView(c.name));
        EXPECT_EQ(Text(kViewText), "V zobrazení " + c.shown + ":") << c.name;
    }
}

TEST_F(RefreshTest, TheOpenViewsModeIsSelected) {
    Praha();
    const sim::View view = host.AddView("Půdorys 1NP");
    host.AddView("Řez A");
    StoreMode(view, 1);
    Open();
    ASSERT_TRUE(host.OpenView("Půdorys 1NP"));
    EXPECT_TRUE(ItemOf(kModePopUp).enabled);
    EXPECT_EQ(ItemOf(kModePopUp).selected, 2);
    ASSERT_TRUE(host.OpenView("Řez A"));
    EXPECT_EQ(ItemOf(kModePopUp).selected, 1);
    host.ActivateOtherWindow();
    EXPECT_EQ(Text(kViewText), "Zobrazení otevři z Mapy pohledů.");
    EXPECT_FALSE(ItemOf(kModePopUp).enabled);
}

TEST_F(RefreshTest, AHiddenPaletteIsLeftAsItWasUntilShownAgain) {
    Praha();
    Open();
    ASSERT_TRUE(dgsim::CloseBox(Win()));
    ASSERT_FALSE(Visible());
    ASSERT_TRUE(host.ChooseMenu(kToggleMenu));
    EXPECT_FALSE(ItemOf(kTrueNorth).checked);
    Command();
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(ItemOf(kTrueNorth).checked);
}

}  // namespace
}  // namespace paltest
