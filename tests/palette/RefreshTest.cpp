// What the palette shows after a refresh, in each situation of the project.
#include "Fixture.hpp"
#include "north/NorthRecord.hpp"

namespace paltest {
namespace {

using RefreshTest = PaletteTest;

TEST_F(RefreshTest, WithoutAProjectEverythingWaitsForOne) {
    Open();
    EXPECT_EQ(Text(kConvergence), "Žádný otevřený projekt.");
    EXPECT_EQ(Text(kViewText), "Zobrazení otevřete z Mapy pohledů.");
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

// Archicad's Undo of a toggle (its north written through the place settings,
// where the geo-location did not take it) reaches the add-on by no
// notification: the palette's poll brings the box, the menu's check mark and
// the record to the record's earlier state, and Redo back.
TEST_F(RefreshTest, AfterArchicadsUndoAndRedoTheBoxAndTheMarkFollowTheNorth) {
    Praha();
    host.SetQuirk(sim::Quirk::IgnoreGeoNorth, true);
    Open();
    ASSERT_TRUE(host.ChooseMenu(kToggleMenu));
    ASSERT_TRUE(MenuChecked(kToggleMenu));
    const double trueNorth = host.NorthDeg();
    ASSERT_GT(std::fabs(trueNorth - 90.0), 1.0);
    const struct {
        const char* step;
        bool undo;
        double north;
        bool on;
    } steps[] = {{"undo", true, 90.0, false}, {"redo", false, trueNorth, true}};
    for (const auto& s : steps) {
        ASSERT_TRUE(s.undo ? host.Undo() : host.Redo()) << s.step;
        ASSERT_NEAR(host.NorthDeg(), s.north, 1e-9) << s.step;
        Advance(1s);
        Idle();
        EXPECT_EQ(ItemOf(kTrueNorth).checked, s.on) << s.step;
        EXPECT_EQ(MenuChecked(kToggleMenu), s.on) << s.step;
        // The record follows too, written for the north the project holds.
        const auto held = host.Record(kNorthRecord);
        ASSERT_TRUE(held.has_value()) << s.step;
        azm::Record rec;
        ASSERT_TRUE(azm::DeserializeRecord(held->bytes.c_str(), rec)) << s.step;
        EXPECT_NEAR(rec.last.north, s.north, 1e-9) << s.step;
        EXPECT_EQ(rec.last.state.trueNorthOn, s.on) << s.step;
    }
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
    EXPECT_EQ(Text(kViewText), "Zobrazení otevřete z Mapy pohledů.");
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

// What holds the Project Location is told before the click: the controls an
// answer cannot help are disabled, one line says why, and nothing moves.
TEST_F(RefreshTest, WhatHoldsTheLocationIsToldBeforeTheClick) {
    struct Case {
        const char* what;
        void (*arrange)(sim::Host&);
        std::string line;
        bool editable;
    };
    const std::vector<Case> cases = {
        {"nothing", [](sim::Host&) {}, "Sever lze natočit tažením šipky myší.", true},
        {"held by this user", [](sim::Host& h) { h.SetLocationHolder("me"); },
         "Sever lze natočit tažením šipky myší.", true},
        {"survey point locked: the click asks", [](sim::Host& h) { h.SetSurveyLocked(true); },
         "Geodetický bod je zamčený.", true},
        {"free: the click offers to reserve", [](sim::Host& h) { h.SetShared(true); },
         "Umístění projektu není rezervované.", true},
        {"held by another member", [](sim::Host& h) { h.SetReserved(true); },
         "Umístění má rezervované Jana Dvořáková.", false},
        {"held by another, locked as well",
         [](sim::Host& h) {
             h.SetSurveyLocked(true);
             h.SetLocationHolder("Tomáš Král");
         },
         "Umístění má rezervované Tomáš Král.", false},
        {"no right",
         [](sim::Host& h) {
             h.SetShared(true);
             h.SetModifyRight(false);
         },
         "Umístění nemáte právo měnit.", false},
        {"server not available",
         [](sim::Host& h) {
             h.SetShared(true);
             h.SetServerAvailable(false);
         },
         "Server Teamworku není dostupný.", false},
        {"the host refuses", [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_CanChangePlaceSets"); },
         "Umístění projektu teď nelze změnit.", false},
    };
    Praha();
    Open();
    std::vector<dgsim::ItemInfo> layout;
    for (short item = kConvergence; item <= kVersion; ++item) layout.push_back(ItemOf(item));
    for (const Case& c : cases) {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.Heal("ACAPI_GeoLocation_CanChangePlaceSets");
        c.arrange(host);
        // Nothing tells the palette: its poll finds the change.
        Advance(1s);
        Idle();
        EXPECT_EQ(Text(kDragHint), c.line) << c.what;
        for (short item : {kNorthEdit, kTrueNorth, kArrow})
            EXPECT_EQ(ItemOf(item).enabled, c.editable) << c.what << ", item " << item;
        EXPECT_TRUE(ItemOf(kHelp).enabled) << c.what;
        for (const dgsim::ItemInfo& before : layout) {
            const dgsim::ItemInfo now = ItemOf(before.id);
            EXPECT_EQ(std::vector<short>({now.x, now.y, now.width, now.height}),
                      std::vector<short>({before.x, before.y, before.width, before.height}))
                << c.what << ", item " << before.id;
        }
        // A click that cannot arrive says nothing; one that can asks first.
        host.ClearReports();
        dgsim::ClearModalAnswers();
        dgsim::QueueModalAnswer({2});  // a question, if one comes, is answered No
        EXPECT_EQ(static_cast<bool>(dgsim::ClickCheck(Win(), kTrueNorth)), c.editable) << c.what;
    }
}

}  // namespace
}  // namespace paltest
