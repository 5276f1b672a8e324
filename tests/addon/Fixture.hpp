// The add-on's glue linked into the test, attached to the simulated host as a
// loaded add-on would be, with a Praha project open.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Src/AddOnMain.hpp"
#include "Src/GeoreferenceCommand.hpp"
#include "Src/NorthCommands.hpp"
#include "Src/NorthWriter.hpp"
#include "Src/ProjectData.hpp"
#include "Src/Report.hpp"
#include "Src/Shown.hpp"
#include "Src/ViewTracking.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Text.hpp"
#include "sim/Host.hpp"
#include "sim/InProcess.hpp"

namespace azmtest {

using namespace azm::glue;
using vexal::U;
using vexal::Utf8;

constexpr double kPragueLat = 50.0875;
constexpr double kPragueLon = 14.4214;
// PROJ's meridian convergence at Praha, rounded (tests/geodesy/KrovakTest.cpp).
constexpr double kPragueConv = 7.8331;
constexpr double kDegToRad = 0.017453292519943295;

inline const std::string kNorthRecord = "vexal_Azimora_Sever";
inline const std::string kViewsRecord = "vexal_Azimora_Zobrazeni";

using Line = std::pair<std::string, bool>;  // text, alert
using Lines = std::vector<Line>;

inline const std::string kOnPraha =
    "vexal. Azimora: skutečný sever 82,17° (kartografický 90,00° − meridiánová konvergence "
    "7,83°).";
inline const std::string kBackPraha =
    "vexal. Azimora: kartografický sever 90,00° (skutečný 82,17° + meridiánová konvergence "
    "7,83°).";
inline const std::string kRefusedByView =
    "vexal. Azimora: sever podle zobrazení nelze změnit (Umístění není k dispozici, v Teamworku "
    "je třeba ho rezervovat).";
// Another member holds the Project Location (the runner's `reserve on`).
inline const std::string kHeldByOther =
    "vexal. Azimora: Umístění projektu má v Teamworku rezervované Jana Dvořáková, sever zůstal "
    "beze změny. Požádejte o jeho uvolnění a změnu zopakujte.";
inline const std::string kHeldByOtherByView =
    "vexal. Azimora: sever podle zobrazení nelze změnit (Umístění projektu má v Teamworku "
    "rezervované Jana Dvořáková).";
inline const std::string kPlaceUnreadable =
    "vexal. Azimora: Umístění projektu se nepodařilo přečíst.";
inline const std::string kNorthUnreadable = "vexal. Azimora: Sever projektu se nepodařilo přečíst.";
inline const std::string kNotChanged = "vexal. Azimora: sever projektu se nepodařilo změnit.";
inline const std::string kViewsOff =
    "vexal. Azimora: sever podle zobrazení se až do nového spuštění Archicadu nebude měnit "
    "(události zobrazení se nepodařilo zaregistrovat).";
inline const std::string kViewNotApplied =
    "vexal. Azimora: sever podle zobrazení se nepodařilo použít, sever zůstal beze změny.";
inline const std::string kStateUnreadable =
    "vexal. Azimora: stav doplňku se nepodařilo přečíst z projektu, sever zůstal beze změny.";
inline const std::string kViewsUnreadable =
    "vexal. Azimora: režimy zobrazení se nepodařilo přečíst z projektu, nic se nezměnilo.";
inline const std::string kCannotChangeNow =
    "vexal. Azimora: Umístění projektu teď nelze změnit, sever zůstal beze změny.";
inline const std::string kNotStored =
    "vexal. Azimora: stav doplňku se nepodařilo uložit do projektu, sever zůstal beze změny.";

// The north record the toggle to true north in Praha at 90° leaves: true
// north written for 82.1669° (90° − 7.8331°), after cartographic north at 90°.
inline const std::string kOnPrahaRecord =
    "AZM3 2 1 7.8331000000 90.0000000000 82.1669000000 0 0.0000000000 90.0000000000 "
    "90.0000000000";

// Runs `f` inside an undoable command, as the add-on runs its writes: the
// glue's writers are tested inside one, since the host refuses their writes
// outside (ACAPinc.h, ACAPI_CallUndoableCommand).
template <class F>
auto InCommand(F f) -> decltype(f()) {
    decltype(f()) result{};
    (void)ACAPI_CallUndoableCommand(GS::UniString(), [&]() -> GSErrCode {
        result = f();
        return NoError;
    });
    return result;
}

// The glue's entry functions, through its export table.
inline sim::Entries AddOnEntries() {
    return sim::LinkedEntries();
}

// A stored record as the add-on writes it: version 1, "mm", text and NUL.
inline sim::StoredRecord AddOnRecord(const std::string& text) {
    return {1, 0x6D6D, text + std::string(1, '\0')};
}

// The glue attached as a freshly loaded add-on that the host has not started.
class AttachedAddOn : public ::testing::Test {
  protected:
    sim::Host& host = sim::Host::Instance();

    void SetUp() override {
        host.Reset();
        // Writes outside a command refused, as Archicad refuses them.
        host.RequireCommandScope(true);
        // A fresh load: no view known.
        ForgetViews();
        host.AttachInProcess(AddOnEntries(), AZM_ADDON_DIR);
    }

    void TearDown() override { host.Stop(); }

    bool MenuChecked(short resID = azm::res::kToggleMenu) const {
        const auto flags = host.MenuFlags(resID);
        return flags && (*flags & API_MenuItemChecked) != 0;
    }

    static int Calls(const std::map<std::string, int>& calls, const std::string& name) {
        const auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }
};

// The add-on started, with the Praha project open.
class AddOnTest : public AttachedAddOn {
  protected:
    void SetUp() override {
        AttachedAddOn::SetUp();
        const auto started = host.Start();
        ASSERT_EQ(started.registerResult, NoError);
        ASSERT_EQ(started.initializeResult, NoError);
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.ClearReports();
        host.TakeCalls();
    }

    Lines Said() const {
        Lines out;
        for (const auto& line : host.Reports()) out.emplace_back(line.text, line.alert);
        return out;
    }

    // The stored text without its terminating NULs, or nothing.
    std::optional<std::string> RecordText(const std::string& name) const {
        auto rec = host.Record(name);
        if (!rec)
            return std::nullopt;
        std::string text = rec->bytes;
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }

    // Switches the Praha project to true north through the menu and forgets
    // what that said and called.
    void TrueNorthOnPraha() {
        ASSERT_TRUE(host.ChooseMenu(azm::res::kToggleMenu));
        ASSERT_EQ(Said(), (Lines{{kOnPraha, false}}));
        host.ClearReports();
        host.TakeCalls();
    }

    // The project's north, or that it stays unreadable (NaN expected).
    void ExpectNorth(double expected) const {
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(host.NorthDeg()));
        } else {
            EXPECT_NEAR(host.NorthDeg(), expected, 1e-9);
        }
    }
};

// The survey point (x, y) turned counter-clockwise by `deg` degrees.
inline std::pair<double, double> Turned(double x, double y, double deg) {
    const double a = deg * kDegToRad;
    return {x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)};
}

}  // namespace azmtest
