// The steady clock the palette times its idle work with. Tests drive it by
// putting another source in its place; the add-on never does.
#pragma once

#include <chrono>

namespace azm {
namespace palette {

using Clock = std::chrono::steady_clock;
using TimePoint = std::chrono::time_point<Clock, std::chrono::nanoseconds>;
using NowSource = TimePoint (*)();

TimePoint Now();
// Null brings the steady clock back.
void SetNowSource(NowSource source);

}  // namespace palette
}  // namespace azm
