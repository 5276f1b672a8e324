// The user's input on the palette: a typed north and its pause, the check
// box, the view-mode pop-up, the help button, and the idle poll.
#include <functional>
#include <vector>

#include "Fixture.hpp"

namespace paltest {
namespace {

class InputTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        Praha();
        Open();
    }
};

TEST_F(InputTest, ATypedNorthWaitsForAPauseOfMoreThan800ms) {
    ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "4"));
    Advance(500ms);
    Idle();
    // The second keystroke starts the pause again.
    ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "5,5", false));
    EXPECT_EQ(Value(), 45.5);
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever (37,67°)");
    Advance(800ms);
    Idle();
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    EXPECT_TRUE(host.Reports().empty());
    Advance(1ns);
    Idle();
    EXPECT_NEAR(host.NorthDeg(), 45.5, 1e-9);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Value(), 45.5);
    // Applied once only.
    Advance(5s);
    Idle();
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(InputTest, EveryKeystrokeIsAChangeTheLabelAndTheArrowFollow) {
    const int drawnBefore = dgsim::UpdateCount(Win(), kArrow);
    ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "120"));
    EXPECT_EQ(dgsim::UpdateCount(Win(), kArrow), drawnBefore + 3);
    EXPECT_EQ(Text(kTrueNorth), "Použít skutečný sever (112,17°)");
    EXPECT_EQ(Text(kNorthEdit), "120");
}

TEST_F(InputTest, ARefreshWhileTheTypedValueWaitsLeavesIt) {
    host.AddView("Půdorys 1NP");
    ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "45"));
    ASSERT_TRUE(host.OpenView("Půdorys 1NP"));  // refreshes the palette
    EXPECT_EQ(Text(kViewText), "V zobrazení Půdorys 1NP:");
    EXPECT_EQ(Value(), 45.0);
    Advance(801ms);
    Idle();
    EXPECT_NEAR(host.NorthDeg(), 45.0, 1e-9);
}

TEST_F(InputTest, TheCheckBoxWithinThePauseAppliesTheTypedNorthFirst) {
    ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "45"));
    Advance(300ms);
    ASSERT_TRUE(dgsim::ClickCheck(Win(), kTrueNorth));
    EXPECT_NEAR(host.NorthDeg(), 45.0 - 7.8331, 1e-9);
    const auto rec = host.Record(kNorthRecord);
    ASSERT_TRUE(rec.has_value());
    // True north for 45° − 7.8331°, after the typed cartographic 45°.
    EXPECT_EQ(rec->bytes.substr(0, 92),
              "AZM3 3 1 7.8331000000 45.0000000000 37.1669000000 0 0.0000000000 45.0000000000 "
              "45.0000000000");
    ASSERT_EQ(Lines().size(), 2u);  // the typed north, then the toggle
    EXPECT_NE(Lines()[1].find("skutečný sever 37,17°"), std::string::npos) << Lines()[1];
    Advance(2s);
    Idle();
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_TRUE(ItemOf(kTrueNorth).checked);
}

// With the survey point locked, or the location free in Teamwork, the typed
// north and the switch after it ask once: answered yes, both are carried
// out and the lock and reservation given back; answered no, neither.
TEST_F(InputTest, TheTypedNorthAndTheCheckBoxAskOnce) {
    struct Case {
        const char* what;
        void (*arrange)(sim::Host&);
        short answer;
        double north;
    };
    const std::vector<Case> cases = {
        {"locked, yes", [](sim::Host& h) { h.SetSurveyLocked(true); }, 1, 45.0 - 7.8331},
        {"locked, no", [](sim::Host& h) { h.SetSurveyLocked(true); }, 2, 90.0},
        {"free, yes", [](sim::Host& h) { h.SetShared(true); }, 1, 45.0 - 7.8331},
        {"free, no", [](sim::Host& h) { h.SetShared(true); }, 2, 90.0},
    };
    for (const Case& c : cases) {
        Praha();
        c.arrange(host);
        const bool locked = host.SurveyLocked();
        Advance(1s);
        Idle();
        host.ClearReports();
        const std::size_t modals = dgsim::Modals().size();
        dgsim::ClearModalAnswers();
        dgsim::QueueModalAnswer({c.answer});
        ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "45")) << c.what;
        Advance(300ms);
        ASSERT_TRUE(dgsim::ClickCheck(Win(), kTrueNorth)) << c.what;
        EXPECT_EQ(dgsim::Modals().size() - modals, 1u) << c.what;
        EXPECT_NEAR(host.NorthDeg(), c.north, 1e-9) << c.what;
        EXPECT_EQ(Lines().size(), c.answer == 1 ? 2u : 1u) << c.what;
        EXPECT_EQ(host.SurveyLocked(), locked) << c.what;
        EXPECT_EQ(host.Teamwork().holder, sim::Host::Holder::Nobody) << c.what;
        // The palette shows the lock or the free location again.
        EXPECT_EQ(Text(kDragHint),
                  locked ? "Geodetický bod je zamčený." : "Umístění projektu není rezervované.")
            << c.what;
        Advance(2s);
        Idle();
    }
}

TEST_F(InputTest, TheCheckBoxDoesNotReadItsOwnStateTheToggleDecides) {
    // Whatever keeps the toggle from taking effect, the palette is refreshed
    // and the box shows the stored state, not the click.
    struct {
        const char* name;
        std::function<void(sim::Host&)> arrange;
    } const cases[] = {
        {"reserved", [](sim::Host& h) { h.SetReserved(true); }},
        {"may not be asked",
         [](sim::Host& h) {
             h.Fail("ACAPI_GeoLocation_CanChangePlaceSets", APIERR_GENERAL, true);
         }},
        {"place unreadable",
         [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetPlaceSets", APIERR_GENERAL, true); }},
        {"record unreadable",
         [](sim::Host& h) { h.Fail("ACAPI_ModulData_Get", APIERR_GENERAL, true); }},
        {"survey point unknown",
         [](sim::Host& h) { h.Fail("ACAPI_GeoLocation_GetGeoLocation", APIERR_GENERAL, true); }},
        {"state not stored",
         [](sim::Host& h) { h.Fail("ACAPI_ModulData_Store", APIERR_GENERAL, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(host);
        ASSERT_TRUE(dgsim::ClickCheck(Win(), kTrueNorth));
        EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
        EXPECT_FALSE(host.Record(kNorthRecord).has_value());
        EXPECT_FALSE(ItemOf(kTrueNorth).checked);
        EXPECT_FALSE(MenuChecked(kToggleMenu));
    }
}

// The box and the mark show what the toggle left in the project, also when
// the record could not be read back afterwards; a refresh that cannot read
// the record leaves the box as it was.
TEST_F(InputTest, TheBoxShowsTheStoredStateEvenWhenItCannotBeReadBack) {
    // The read after the toggle's own and its store's read-back: the palette's refresh.
    host.Fail("ACAPI_ModulData_Get", APIERR_GENERAL, false, 3);
    ASSERT_TRUE(dgsim::ClickCheck(Win(), kTrueNorth));
    EXPECT_NEAR(host.NorthDeg(), 82.1669, 1e-9);
    EXPECT_TRUE(host.Record(kNorthRecord).has_value());
    EXPECT_TRUE(ItemOf(kTrueNorth).checked);
    EXPECT_TRUE(MenuChecked(kToggleMenu));
    TellShownChanged();
    EXPECT_TRUE(ItemOf(kTrueNorth).checked);
    host.Heal("ACAPI_ModulData_Get");
}

// A mode the palette cannot read or store is refused, and the pop-up shows
// the stored entry again.
TEST_F(InputTest, ARefusedViewModeLeavesThePopUpOnTheStoredEntry) {
    host.AddView("Situace");
    ASSERT_TRUE(host.OpenView("Situace"));
    const char* const calls[] = {"ACAPI_ModulData_Get", "ACAPI_ModulData_Store"};
    for (const char* call : calls) {
        host.ClearReports();
        host.Fail(call, APIERR_GENERAL, true);
        ASSERT_TRUE(dgsim::ChoosePopUp(Win(), kModePopUp, 3)) << call;
        EXPECT_EQ(Lines().size(), 1u) << call;
        EXPECT_FALSE(host.Record(kViewsRecord).has_value()) << call;
        EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9) << call;
        EXPECT_EQ(ItemOf(kModePopUp).selected, 1) << call;
    }
}

TEST_F(InputTest, TheViewModePopUpStoresTheModeAndTurnsTheNorth) {
    const sim::View view = host.AddView("Situace");
    ASSERT_TRUE(host.OpenView("Situace"));
    ASSERT_TRUE(dgsim::ChoosePopUp(Win(), kModePopUp, 3));
    EXPECT_NEAR(host.NorthDeg(), 82.1669, 1e-9);
    const auto views = host.Record(kViewsRecord);
    ASSERT_TRUE(views.has_value());
    EXPECT_NE(views->bytes.find(view.guid + " 2\n"), std::string::npos);
    EXPECT_EQ(ItemOf(kModePopUp).selected, 3);
    EXPECT_TRUE(ItemOf(kTrueNorth).checked);
    // Keep the north: the entry goes, the north stays.
    ASSERT_TRUE(dgsim::ChoosePopUp(Win(), kModePopUp, 1));
    EXPECT_FALSE(host.Record(kViewsRecord).has_value());
    EXPECT_NEAR(host.NorthDeg(), 82.1669, 1e-9);
}

// The palette's button takes a stray typed north back, as menu 32503 does.
TEST_F(InputTest, TheTakeBackButtonPutsTheNorthBack) {
    TypeAndPause("45");
    ASSERT_NEAR(host.NorthDeg(), 45.0, 1e-9);
    ASSERT_TRUE(dgsim::ClickButton(Win(), azm::res::palette::kTakeBack));
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    EXPECT_EQ(Value(), 90.0);
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back(),
              "vexal. Azimora: poslední změna severu vrácena: platí opět kartografický sever "
              "90,00°, geodetický bod, georeference a stav doplňku jsou jako před ní.");
}

TEST_F(InputTest, HelpShowsTheNorthTextInAnAlertAndNothingElse) {
    ASSERT_TRUE(dgsim::ClickButton(Win(), kHelp));
    const auto alert = dgsim::LastModal();
    ASSERT_TRUE(alert.has_value());
    EXPECT_TRUE(alert->alert);
    EXPECT_EQ(alert->title, "Nastavení severu");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Zavřít"});
    EXPECT_EQ(alert->text.size(), 1106u);
    // Four paragraphs, one empty line between each two.
    std::vector<std::string> paragraphs;
    std::size_t start = 0;
    for (std::size_t at; (at = alert->text.find("\n\n", start)) != std::string::npos;
         start = at + 2)
        paragraphs.push_back(alert->text.substr(start, at - start));
    paragraphs.push_back(alert->text.substr(start));
    ASSERT_EQ(paragraphs.size(), 4u);
    for (const std::string& p : paragraphs) {
        EXPECT_FALSE(p.empty());
        EXPECT_EQ(p.find('\n'), std::string::npos);
    }
    EXPECT_EQ(paragraphs[0].rfind("Kartografický (síťový) sever", 0), 0u);
    EXPECT_TRUE(host.Reports().empty());
    EXPECT_TRUE(Visible());
}

TEST_F(InputTest, TheIdlePollReadsThePlaceAtMostOnceASecond) {
    Advance(1s);
    Idle();  // the first poll after opening
    host.TakeCalls();
    for (int i = 0; i < 9; ++i) {
        Advance(100ms);
        Idle();
    }
    EXPECT_EQ(Count(host.TakeCalls(), "ACAPI_GeoLocation_GetPlaceSets"), 0);
    Advance(100ms);
    Idle();
    auto calls = host.TakeCalls();
    // The place key is the same: one read, no refresh (which would load the
    // stored state as well).
    EXPECT_EQ(Count(calls, "ACAPI_GeoLocation_GetPlaceSets"), 1);
    EXPECT_EQ(Count(calls, "ACAPI_ModulData_Get"), 0);

    host.SetNorthDeg(100.0);  // in the host's own location settings
    Advance(999ms);
    Idle();
    EXPECT_EQ(Count(host.TakeCalls(), "ACAPI_GeoLocation_GetPlaceSets"), 0);
    EXPECT_EQ(Value(), 90.0);
    Advance(1ms);
    Idle();
    calls = host.TakeCalls();
    EXPECT_EQ(Count(calls, "ACAPI_GeoLocation_GetPlaceSets"), 2);  // the poll and the refresh
    EXPECT_NEAR(Value(), 100.0, 1e-9);
}

TEST_F(InputTest, AHiddenPaletteGetsNoIdleEvents) {
    ASSERT_TRUE(dgsim::CloseBox(Win()));
    host.TakeCalls();
    Advance(5s);
    Idle();
    EXPECT_EQ(Count(host.TakeCalls(), "ACAPI_GeoLocation_GetPlaceSets"), 0);
}

TEST_F(InputTest, ATypedNorthIsNeverAppliedInTheMiddleOfADrag) {
    ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "45"));
    // 160 by 160 item: straight left of the centre is 180.
    ASSERT_TRUE(dgsim::MouseDown(Win(), kArrow, 10, 80));
    Advance(2s);
    Idle();
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
    EXPECT_TRUE(host.Reports().empty());
    ASSERT_TRUE(dgsim::MouseUp(Win(), kArrow, 80, 10));
    EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);  // released straight up: 90, shown already
    ASSERT_TRUE(dgsim::MouseDown(Win(), kArrow, 10, 80));
    ASSERT_TRUE(dgsim::MouseUp(Win(), kArrow, 10, 80));
    EXPECT_NEAR(host.NorthDeg(), 180.0, 1e-9);
    // The typed value was superseded, not kept for later.
    Advance(2s);
    Idle();
    EXPECT_NEAR(host.NorthDeg(), 180.0, 1e-9);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(InputTest, APaletteHiddenOrDisabledInTheMiddleOfADragDropsItWithoutApplying) {
    struct Case {
        const char* what;
        std::function<void(sim::Host&, dgsim::WindowId)> hideAndShow;
    };
    const std::vector<Case> cases = {
        {"the host hides palettes",
         [](sim::Host& h, dgsim::WindowId) {
             ASSERT_TRUE(h.SendPaletteMessage(APIPalMsg_HidePalette_Begin, 0).has_value());
             ASSERT_TRUE(h.SendPaletteMessage(APIPalMsg_HidePalette_End, 0).has_value());
         }},
        {"the close box, then the command",
         [](sim::Host& h, dgsim::WindowId w) {
             ASSERT_TRUE(dgsim::CloseBox(w));
             ASSERT_TRUE(h.ChooseMenu(kPaletteMenu));
         }},
        {"the host disables the items, then enables them",
         [](sim::Host& h, dgsim::WindowId) {
             ASSERT_TRUE(h.SendPaletteMessage(APIPalMsg_DisableItems_Begin, 0).has_value());
             ASSERT_TRUE(h.SendPaletteMessage(APIPalMsg_DisableItems_End, 0).has_value());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, "45"));
        ASSERT_TRUE(dgsim::MouseDown(Win(), kArrow, 10, 80));  // 180
        c.hideAndShow(host, Win());
        ASSERT_TRUE(Visible());
        // Neither the dragged nor the typed value reached the project, and the
        // palette shows the project's north again.
        EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
        EXPECT_EQ(Value(), 90.0);
        ASSERT_TRUE(dgsim::MouseUp(Win(), kArrow, 10, 80));
        Advance(2s);
        Idle();
        EXPECT_NEAR(host.NorthDeg(), 90.0, 1e-9);
        EXPECT_TRUE(host.Reports().empty());
        // The idle poll works again: a typed north is applied after its pause.
        TypeAndPause("45");
        EXPECT_NEAR(host.NorthDeg(), 45.0, 1e-9);
    }
}

}  // namespace
}  // namespace paltest
