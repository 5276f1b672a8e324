// Every quirk of the simulated host (a call that answers as the add-on does
// not expect, a write that answers success and is not carried out, or only in
// part) over the fault sweep's scenarios, with the same rules (Sweep.hpp):
// each quirk throughout a scenario and during each one of its steps alone,
// and every pair of quirks throughout, with a 3D sun that follows place, date
// and time and with one given by its angles. Every run that breaks a rule is
// listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Sweep.hpp"
#include "sim/Host.hpp"

namespace {

TEST(QuirkSweep, NoQuirkOfTheHostLeavesTheProjectWrongOrTheUserUninformed) {
    const std::vector<sim::Quirk> quirks = sim::Host::AllQuirks();
    ASSERT_GE(quirks.size(), 18u);
    std::vector<sweep::Case> cases;
    std::vector<std::string> broken;
    for (const auto sun : {API_SunPosition_GivenByDate, API_SunPosition_GivenByAngles}) {
        for (int s = 0; s < static_cast<int>(sweep::ScenarioCount()); ++s) {
            sweep::Case clean;
            clean.scenario = s;
            clean.sunMode = sun;
            sweep::Tally tally;
            for (const std::string& b : sweep::Play(clean, &tally))
                broken.push_back(sweep::RunName(clean) + ": " + b);
            EXPECT_GT(tally.steps, 0) << sweep::RunName(clean);
            for (std::size_t i = 0; i < quirks.size(); ++i) {
                sweep::Case c = clean;
                c.quirks = {quirks[i]};
                for (int step = -1; step < tally.steps; ++step) {
                    c.quirkStep = step;
                    cases.push_back(c);
                }
                for (std::size_t j = i + 1; j < quirks.size(); ++j) {
                    sweep::Case pair = clean;
                    pair.quirks = {quirks[i], quirks[j]};
                    cases.push_back(pair);
                }
            }
        }
    }

    unsigned workers = 0;
    for (const std::string& b : sweep::PlayAll(cases, &workers)) broken.push_back(b);
    std::printf("quirk sweep: %zu runs of %zu quirks over %zu scenarios in %u processes\n",
                cases.size(), quirks.size(), sweep::ScenarioCount(), workers);
    std::ostringstream list;
    for (const std::string& b : broken) list << "  " << b << "\n";
    EXPECT_TRUE(broken.empty()) << broken.size() << " broken rules in " << cases.size()
                                << " runs:\n"
                                << list.str();
}

}  // namespace
