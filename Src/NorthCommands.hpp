// The north commands: the only roads by which the north changes. Each is one
// user action (or a view's remembered mode), asks what it must and tells
// whoever shows the north when it is done.
#pragma once

#include "kit/Kit.hpp"

namespace azm::glue {

// Switches between cartographic and true north. `interactive` is true when
// the user asked directly, false for a view's remembered mode.
void ToggleNorth(bool interactive);
// A new cartographic north (degrees), from the palette.
void SetCartoNorth(double cartoNorth);
// A typed cartographic north not yet applied and then the switch, from one
// click on the palette's check box: one question for both.
void SetCartoThenToggle(double cartoNorth);

// The place the host holds; false when it cannot be read.
bool ReadPlace(API_PlaceInfo& place);

}  // namespace azm::glue
