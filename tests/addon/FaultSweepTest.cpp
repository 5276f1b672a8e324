// One host failure at a time: every call the simulated host can fail, failing
// once at each use that a scenario makes of it, over the sweep's scenarios
// (Sweep.hpp); every run that breaks a rule is listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SaidTexts.hpp"
#include "Sweep.hpp"
#include "sim/Host.hpp"

namespace {

TEST(FaultSweep, NoSingleHostFailureLeavesTheProjectWrongOrTheUserUninformed) {
    // Clean runs first: they must hold, and they count the uses of each call.
    std::vector<sweep::Case> cases;
    std::vector<std::string> broken;
    const std::set<std::string> failable(sim::Host::SwitchableCalls().begin(),
                                         sim::Host::SwitchableCalls().end());
    for (int s = 0; s < static_cast<int>(sweep::ScenarioCount()); ++s) {
        sweep::Case clean;
        clean.scenario = s;
        sweep::Tally tally;
        for (const std::string& b : sweep::Play(clean, &tally))
            broken.push_back(sweep::RunName(clean) + ": " + b);
        for (const auto& [call, n] : tally.calls)
            if (failable.count(call) != 0)
                for (int i = 1; i <= n; ++i)
                    for (const bool throws : {false, true}) {
                        sweep::Case c = clean;
                        c.call = call;
                        c.nth = i;
                        c.throws = throws;
                        cases.push_back(c);
                    }
    }
    ASSERT_GT(cases.size(), 100u);

    unsigned workers = 0;
    for (const std::string& b : sweep::PlayAll(cases, &workers)) broken.push_back(b);
    std::printf("fault sweep: %zu runs over %zu scenarios in %u processes\n", cases.size(),
                sweep::ScenarioCount(), workers);
    std::ostringstream list;
    for (const std::string& b : broken) list << "  " << b << "\n";
    EXPECT_TRUE(broken.empty()) << broken.size() << " broken rules in " << cases.size()
                                << " runs:\n"
                                << list.str();
}

// A rule excused by a line the add-on no longer says would excuse nothing:
// each such part lies within a text the add-on marks as said.
TEST(FaultSweep, TheLinesThatExemptARuleAreTheAddOnsOwn) {
    const std::vector<saidtexts::Text> said = saidtexts::FromSources(AZM_RESOURCE_DIR);
    ASSERT_FALSE(said.empty());
    for (const std::string& part : sweep::ToldTexts()) {
        bool within = false;
        for (const saidtexts::Text& t : said)
            within = within || t.text.find(part) != std::string::npos;
        EXPECT_TRUE(within) << "\"" << part << "\" is in no marked text";
    }
}

// The rules catch what they say: the host changed behind the add-on's back
// after a step breaks the rule named, and the fault says the rule's name.
// Scenario 0 is "toggle and back" (step 0: the toggle on), scenario 1
// "toggle, save, reopen, toggle back" (step 1: the save and reopen, which
// asks for nothing). Each step is followed by Archicad's Undo and Redo,
// judged under the step's name.
TEST(FaultSweep, EachRuleBreaksByNameWhenTheProjectIsWrong) {
    struct Tamper {
        std::string rule;
        int scenario;
        int step;
        std::string stepName;
        std::function<void(sim::Host&)> change;
    };
    const std::vector<Tamper> tampers = {
        {"the survey point stays", 0, 0, "toggle",
         [](sim::Host& h) { h.SetSurveyPoint(1.0, 2.0, 3.0); }},
        {"true north is the cartographic north less the convergence", 0, 0, "toggle",
         [](sim::Host& h) { h.SetNorthDeg(45.0); }},
        {"a north record the add-on writes", 0, 0, "toggle",
         [](sim::Host& h) {
             h.PutRecord("vexal_Azimora_Sever", {1, 0x6D6D, std::string("AZM2 x\0", 7)});
         }},
        {"the project's location stays", 0, 0, "toggle",
         [](sim::Host& h) { h.SetLocation(48.137, 11.575); }},
        {"the 3D sun is the one the user set", 0, 0, "toggle",
         [](sim::Host& h) { h.SetSunMode(API_SunPosition_GivenByAngles); }},
        {"the north changes only when asked", 1, 1, "save, close, reopen",
         [](sim::Host& h) { h.SetNorthDeg(45.0); }},
        // The user's own north is a step of Undo: Redo brings it back after
        // every step, and the rules judge what Redo left.
        {"true north is the cartographic north less the convergence", 0, 0,
         "toggle, Archicad's Redo", [](sim::Host& h) { h.SetNorthDeg(45.0); }},
    };
    for (const Tamper& t : tampers) {
        sweep::Case c;
        c.scenario = t.scenario;
        c.tamperStep = t.step;
        c.tamper = t.change;
        const std::vector<std::string> broken = sweep::Play(c);
        bool named = false;
        for (const std::string& b : broken)
            named = named || b.rfind(t.stepName + ": " + t.rule + ": ", 0) == 0;
        std::ostringstream list;
        for (const std::string& b : broken) list << "  " << b << "\n";
        EXPECT_TRUE(named) << t.rule << " did not break; broken:\n" << list.str();
    }
}

}  // namespace
