// The sweeps' common ground: the scenarios a user plays with the add-on in the
// simulated host, judged after every step by what the host holds (north,
// survey point, georeference, 3D sun, records, check mark, the palette's box,
// the report window), never by what the add-on says it did. A run plays one
// scenario with at most one call failing once and any quirks of the host on,
// for the whole scenario or for one of its steps.
//
// The host is one per process, so the runs are spread over child processes.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/Host.hpp"

namespace sweep {

struct Case {
    int scenario = 0;
    std::string call;  // fails once at its `nth` use; empty for none
    int nth = 0;
    bool throws = false;  // the call throws there instead of failing
    std::vector<sim::Quirk> quirks;
    int quirkStep = -1;  // the quirks are on for this step only (from 0); -1: throughout
    API_SunAngleSettings_SunPositionOption sunMode = API_SunPosition_GivenByDate;
    // The host changed behind the add-on's back after this step (from 0), so
    // that a rule must break: the rules' own test. -1: never.
    int tamperStep = -1;
    std::function<void(sim::Host&)> tamper;
};

std::size_t ScenarioCount();
// The parts of the add-on's lines by which the rules know the user was told
// what the add-on could not keep or give back.
std::vector<std::string> ToldTexts();
std::string RunName(const Case& c);

// What a clean run of a scenario did: the uses of each host call and the
// number of its steps.
struct Tally {
    std::map<std::string, int> calls;
    int steps = 0;
};

// Plays one case in this process; the rules it broke.
std::vector<std::string> Play(const Case& c, Tally* tally = nullptr);

// Plays every case over child processes; each broken rule comes back behind
// its run's name, as does a run whose process ended abnormally. `workers`
// gets the number of processes.
std::vector<std::string> PlayAll(const std::vector<Case>& cases, unsigned* workers);

}  // namespace sweep
