// The one listener to what the commands change, and the batch that holds
// its news until one user action is done.
#include "Src/Shown.hpp"

#include <optional>

#include "Src/Boundary.hpp"

namespace azm::glue {

namespace {

ShownListener gListener = nullptr;
int gBatches = 0;
bool gPending = false;
std::optional<State> gStored;

void Tell(const State* stored) {
    if (gBatches > 0) {
        gPending = true;
        gStored = stored != nullptr ? std::optional<State>(*stored) : std::nullopt;
        return;
    }
    if (gListener != nullptr)
        gListener(stored);
}

}  // namespace

void ListenToShown(ShownListener listener) {
    gListener = listener;
}

void TellShownChanged() {
    Tell(nullptr);
}

void TellShownChanged(const State& stored) {
    Tell(&stored);
}

ShownBatch::ShownBatch() {
    ++gBatches;
}

ShownBatch::~ShownBatch() {
    if (--gBatches > 0 || !gPending)
        return;
    gPending = false;
    const std::optional<State> stored = gStored;
    gStored.reset();
    // The listener reads the project: an exception must not leave a destructor.
    try {
        Tell(stored ? &*stored : nullptr);
    } catch (...) {
        TellUnexpected(Caller::User);
    }
}

}  // namespace azm::glue
