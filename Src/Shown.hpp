// What the commands tell whoever shows the project's north: that what it
// shows may have changed. The palette listens while it exists, so that the
// commands need know nothing of it.
#pragma once

#include "north/NorthState.hpp"

namespace azm::glue {

// `stored`: the state a command has just left in the project, which the
// listener shows as it is (reading it back could fail); null when the
// listener reads it itself.
using ShownListener = void (*)(const State* stored);

// One listener, or none (nullptr).
void ListenToShown(ShownListener listener);
void TellShownChanged();
void TellShownChanged(const State& stored);

}  // namespace azm::glue
