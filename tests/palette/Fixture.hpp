// The add-on (glue and palette) linked into the test and attached to the
// simulated host; the palette is seen and played through the simulated
// dialog framework, and its clock is the test's.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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
#include "dgsim/Control.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Text.hpp"
#include "palette/Clock.hpp"
#include "palette/Palette.hpp"
#include "sim/Host.hpp"
#include "sim/InProcess.hpp"

namespace paltest {

using namespace azm::glue;
using namespace azm::palette;
using vexal::U;

using namespace std::chrono_literals;

constexpr double kPragueLat = 50.0875;
constexpr double kPragueLon = 14.4214;
constexpr double kMunichLat = 48.137;
constexpr double kMunichLon = 11.575;
using azm::res::kPaletteMenu;
using azm::res::kToggleMenu;
using namespace azm::res::palette;

inline const std::string kNorthRecord = "vexal_Azimora_Sever";
inline const std::string kViewsRecord = "vexal_Azimora_Zobrazeni";
inline const std::string kCannotOpen = "vexal. Azimora: paletu se nepodařilo otevřít.";

// The palette's clock, driven by the tests.
inline azm::palette::TimePoint gNow;
inline azm::palette::TimePoint FakeNow() {
    return gNow;
}

class PaletteTest : public ::testing::Test {
  protected:
    sim::Host& host = sim::Host::Instance();

    void SetUp() override {
        host.Reset(false);
        host.RequireCommandScope(true);
        dgsim::Reset();
        ForgetViews();
        gNow = azm::palette::TimePoint(std::chrono::hours(100));
        azm::palette::SetNowSource(&FakeNow);
        host.AttachInProcess(sim::LinkedEntries(), Resources());
        const auto started = host.Start();
        ASSERT_EQ(started.registerResult, NoError);
        ASSERT_EQ(started.initializeResult, NoError);
    }

    // The folder holding the add-on's RFIX/ and RINT/.
    virtual std::string Resources() const { return AZM_RESOURCE_DIR; }

    void TearDown() override {
        host.Stop();
        azm::palette::SetNowSource(nullptr);
        dgsim::Reset();
    }

    void Praha(double north = 90.0) { host.NewProject(kPragueLat, kPragueLon, north); }

    // The palette command, as the menu gives it.
    void Command() { ASSERT_TRUE(host.ChooseMenu(kPaletteMenu)); }

    // Opens the palette on a fresh start and forgets what that said and called.
    void Open() {
        Command();
        ASSERT_TRUE(Exists());
        host.ClearReports();
        host.TakeCalls();
    }

    std::optional<dgsim::WindowId> Window() const { return dgsim::FindByResource(kDialogId); }
    bool Exists() const { return Window().has_value(); }
    dgsim::WindowInfo Info() const {
        const auto w = Window();
        return w ? *dgsim::Describe(*w) : dgsim::WindowInfo{};
    }
    bool Visible() const { return Info().visible; }
    dgsim::ItemInfo ItemOf(short item) const {
        const auto w = Window();
        const auto i = w ? dgsim::DescribeItem(*w, item) : std::nullopt;
        return i ? *i : dgsim::ItemInfo{};
    }
    std::string Text(short item) const { return ItemOf(item).text; }
    double Value() const { return ItemOf(kNorthEdit).value; }
    dgsim::WindowId Win() const { return Window().value_or(0); }

    void Advance(std::chrono::nanoseconds by) { gNow += by; }
    void Idle() { dgsim::RunIdlePass(); }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& line : host.Reports()) out.push_back(line.text);
        return out;
    }

    bool MenuChecked(short resID) const {
        const auto flags = host.MenuFlags(resID);
        return flags && (*flags & API_MenuItemChecked) != 0;
    }

    static int Count(const std::map<std::string, int>& calls, const std::string& name) {
        const auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }

    // Puts a view record holding one mode, as the add-on writes it.
    void StoreMode(const sim::View& view, int mode) {
        const std::string text = "AZMV1\n" + view.guid + " " + std::to_string(mode) + "\n";
        host.PutRecord(kViewsRecord, {1, 0x6D6D, text + std::string(1, '\0')});
    }

    // Types a north and lets it be applied by the pause.
    void TypeAndPause(const std::string& text) {
        ASSERT_TRUE(dgsim::Type(Win(), kNorthEdit, text));
        Advance(801ms);
        Idle();
    }
};

}  // namespace paltest
