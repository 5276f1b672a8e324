// One host failure at a time: every call the simulated host can fail, failing
// once at each use that a scenario makes of it, over the sweep's scenarios
// (Sweep.hpp); every run that breaks a rule is listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
                for (int i = 1; i <= n; ++i) {
                    sweep::Case c = clean;
                    c.call = call;
                    c.nth = i;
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

}  // namespace
