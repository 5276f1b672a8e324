// The add-on's alerts as the runner prints them (`dialog:` lines).
#pragma once

#include <cstddef>

#include "Action.hpp"

namespace runner {

// Prints every alert shown since the `before`th modal: its heading, its text
// line by line, then its buttons and the one clicked.
void PrintAlertsSince(ActionContext& ctx, std::size_t before);

}  // namespace runner
