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

// While one user action runs several commands, the listener hears once,
// when the outermost batch ends: with the state the last command stored, or
// to read it when the last news had none.
class ShownBatch {
  public:
    ShownBatch();
    ~ShownBatch();
    ShownBatch(const ShownBatch&) = delete;
    ShownBatch& operator=(const ShownBatch&) = delete;
};

}  // namespace azm::glue
