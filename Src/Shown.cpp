// The one listener to what the commands change.
#include "Src/Shown.hpp"

namespace azm::glue {

namespace {

ShownListener gListener = nullptr;

}  // namespace

void ListenToShown(ShownListener listener) {
    gListener = listener;
}

void TellShownChanged() {
    if (gListener != nullptr)
        gListener(nullptr);
}

void TellShownChanged(const State& stored) {
    if (gListener != nullptr)
        gListener(&stored);
}

}  // namespace azm::glue
