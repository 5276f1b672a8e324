// Where the host calls into the add-on: a host call that throws is caught
// there and told (in an alert only where the user asked), the palette's
// callback answers only its own referenceID, FreeData gives the event
// handlers back, and a '%' in a line stays text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.hpp"
#include "palette/Palette.hpp"

namespace azmtest {
namespace {

const std::string kUnexpected =
    "vexal. Azimora: nastala neočekávaná chyba, akce se nedokončila; zkontrolujte sever "
    "projektu, geodetický bod a georeferenci.";

// The host's line for an exception that left the add-on (platform/sim).
bool EscapedToTheHost(const sim::Host& host) {
    for (const std::string& m : host.HostMessages())
        if (m.rfind("an exception left the add-on's ", 0) == 0)
            return true;
    return false;
}

using Boundary = AddOnTest;

TEST_F(Boundary, AThrowingCallIsCaughtWhereTheHostCalledAndTold) {
    struct Case {
        const char* name;
        const char* call;  // throws on its next use
        std::function<void(sim::Host&)> act;
        Line told;  // the last line; an alert only where the user asked directly
    };
    host.AddView("Řez A-A");
    const std::vector<Case> cases = {
        {"menu command",
         "ACAPI_GeoLocation_GetPlaceSets",
         [](sim::Host& h) { h.ChooseMenu(azm::res::kToggleMenu); },
         {kUnexpected, true}},
        {"georeference command",
         "ACAPI_GeoLocation_GetGeoLocation",
         [](sim::Host& h) { h.ChooseMenu(azm::res::kGeorefMenu); },
         {kUnexpected, true}},
        {"view opened",
         "ACAPI_Navigator_GetNavigatorItem",
         [](sim::Host& h) { h.OpenView("Řez A-A"); },
         {kUnexpected, false}},
        {"project event",
         "ACAPI_ModulData_Get",
         [](sim::Host& h) { h.SendProjectEvent(APINotify_ReceiveChanges); },
         {kUnexpected, false}},
        // The palette's own catch around its creation says it.
        {"palette message",
         "ACAPI_GeoLocation_GetPlaceSets",
         [](sim::Host& h) { h.SendPaletteMessage(APIPalMsg_OpenPalette, 0); },
         {"vexal. Azimora: paletu se nepodařilo otevřít.", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearReports();
        host.Fail(c.call, APIERR_GENERAL, true, 0, true);
        c.act(host);
        host.Heal(c.call);
        EXPECT_FALSE(EscapedToTheHost(host));
        ASSERT_FALSE(Said().empty());
        EXPECT_EQ(Said().back(), c.told);
    }
}

TEST_F(Boundary, ANotificationNeverBringsUpAnAlert) {
    // A refused place read is an alert for the menu command and a quiet line
    // for the view that asked for the same toggle.
    host.AddView("Situace");
    ASSERT_TRUE(host.OpenView("Situace"));
    SetViewMode(azm::TrueNorth);
    host.ActivateOtherWindow();
    host.ClearReports();
    host.Fail("ACAPI_GeoLocation_GetPlaceSets");
    ASSERT_TRUE(host.ActivateWindow("Situace"));
    host.Heal("ACAPI_GeoLocation_GetPlaceSets");
    ASSERT_FALSE(Said().empty());
    for (const Line& l : Said()) EXPECT_FALSE(l.second) << l.first;
}

TEST_F(Boundary, ThePaletteAnswersOnlyItsOwnReference) {
    const Int32 own = azm::palette::PaletteRefId();
    ASSERT_TRUE(host.ChooseMenu(azm::res::kPaletteMenu));
    bool visible = false;
    ASSERT_TRUE(host.SendPaletteMessageAs(own, own + 1, APIPalMsg_IsPaletteVisible,
                                          reinterpret_cast<GS::IntPtr>(&visible)));
    EXPECT_FALSE(visible);  // not answered for another palette
    ASSERT_TRUE(host.SendPaletteMessageAs(own, own + 1, APIPalMsg_ClosePalette, 0));
    ASSERT_TRUE(host.SendPaletteMessageAs(own, own, APIPalMsg_IsPaletteVisible,
                                          reinterpret_cast<GS::IntPtr>(&visible)));
    EXPECT_TRUE(visible);  // still open
}

TEST_F(Boundary, FreeDataGivesTheEventHandlersBackEvenWhenAStepThrows) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "unregistering the palette throws" : "clean");
        if (throws)
            host.Fail("ACAPI_UnregisterModelessWindow", APIERR_GENERAL, true, 0, true);
        EXPECT_EQ(host.Stop(), NoError);
        EXPECT_FALSE(EscapedToTheHost(host));
        for (const std::string& m : host.HostMessages())
            EXPECT_EQ(m.find("still installed after FreeData"), std::string::npos) << m;
        host.Heal("all");
        host.AttachInProcess(AddOnEntries(), AZM_ADDON_DIR);
        ASSERT_EQ(host.Start().initializeResult, NoError);
    }
}

TEST_F(Boundary, AThrowingInitializeFailsTheLoadAndSaysSo) {
    host.Stop();
    host.AttachInProcess(AddOnEntries(), AZM_ADDON_DIR);
    host.Fail("ACAPI_MenuItem_InstallMenuHandler", APIERR_GENERAL, true, 0, true);
    host.ClearReports();
    EXPECT_NE(host.Start().initializeResult, NoError);
    EXPECT_FALSE(EscapedToTheHost(host));
    EXPECT_EQ(Said(), (Lines{{kUnexpected, false}}));
}

TEST_F(Boundary, APercentInALineStaysText) {
    // Lines carry what users type and members' names; a '%' read as a
    // conversion would take arguments that were never passed.
    Say("100 % %s %d %n", Voice::Quiet);
    EXPECT_EQ(Said(), (Lines{{"vexal. Azimora: 100 % %s %d %n", false}}));
}

}  // namespace
}  // namespace azmtest
