// The palette's clock: the steady clock, or the source a test puts in its place.
#include "palette/Clock.hpp"

namespace azm::palette {

namespace {
NowSource gNowSource = nullptr;
}  // namespace

TimePoint Now() {
    return gNowSource != nullptr ? gNowSource() : TimePoint(Clock::now());
}

void SetNowSource(NowSource source) {
    gNowSource = source;
}

}  // namespace azm::palette
