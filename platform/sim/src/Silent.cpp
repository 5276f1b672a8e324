#include "sim/Silent.hpp"

namespace sim {

namespace {
// Module commands run on the main thread only, as the event loop delivers them.
bool gSilent = false;
}  // namespace

bool InSilentCommand() {
    return gSilent;
}

SilentCommand::SilentCommand(bool silent) : outer(gSilent) {
    gSilent = silent;
}

SilentCommand::~SilentCommand() {
    gSilent = outer;
}

}  // namespace sim
