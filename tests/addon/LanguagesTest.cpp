// The add-on in each language of the Archicad it is loaded into: its report
// lines, menu item and palette texts as that language's resources have them,
// numbers written that language's way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.hpp"

namespace {

using namespace azmtest;

struct LanguageCase {
    std::string language;
    std::string menu;  // the toggle's item, without its menu codes
    std::string on;    // the line of the toggle at Praha
};

// The Czech line is the one the guide and the scripts hold (kOnPraha); the
// others are the same sentence in RINT/Azimora.xlf and the Slovak XLIFF, with
// the numbers of the Czech one.
const std::vector<LanguageCase> kCases = {
    {"CZE", "Skutečný sever", kOnPraha},
    {"SLO", "Skutočný sever",
     "vexal. Azimora: skutočný sever 82,17° (kartografický 90,00° − meridiánová konvergencia "
     "7,83°)."},
    {"INT", "True North",
     "vexal. Azimora: true north 82.17° (grid 90.00° − grid convergence 7.83°)."},
};

class Languages : public AttachedAddOn {
  protected:
    void TearDown() override {
        AttachedAddOn::TearDown();
        host.SetLanguage("CZE");
    }
};

TEST_F(Languages, TheAddOnSpeaksTheLanguageOfTheArchicadItIsLoadedInto) {
    for (const LanguageCase& c : kCases) {
        host.Stop();
        host.SetLanguage(c.language);
        host.AttachInProcess(AddOnEntries(), AZM_ADDON_DIR);
        for (const std::string& problem : host.HostMessages())
            EXPECT_EQ(problem.find("resource problem"), std::string::npos) << problem;
        ASSERT_EQ(host.Start().initializeResult, NoError) << c.language;
        const auto menu = host.MenuText(azm::res::kToggleMenu, azm::res::kMenuItem);
        ASSERT_TRUE(menu.has_value()) << c.language;
        EXPECT_EQ(menu->substr(0, menu->find('^')), c.menu) << c.language;
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        host.ClearReports();
        host.ChooseMenu(azm::res::kToggleMenu);
        ASSERT_FALSE(host.Reports().empty()) << c.language;
        EXPECT_EQ(host.Reports().back().text, c.on) << c.language;
    }
}

}  // namespace
