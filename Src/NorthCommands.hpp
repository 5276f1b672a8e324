// The north commands: the only roads by which the north changes, and the
// steps they share.
#pragma once

#include "kit/Kit.hpp"
#include "north/NorthState.hpp"

namespace azm::glue {

// Switches between cartographic and true north. `interactive` is true when
// the user asked directly, false for a view's remembered mode.
void Toggle(bool interactive);
// A new cartographic north (degrees), from the palette.
void SetCartoNorth(double cartoNorth);

bool ReadPlace(API_PlaceInfo& place);
// Carries a decision out: writes the north, stores the state, reports. False
// when nothing (or not all) could be carried out; the line says which.
// With `planMoved` (a new cartographic north: the plan lies in the grid
// otherwise) a georeference's axis follows the new cartographic north.
bool Apply(const Step& step, double currentNorth, const State& oldState, bool interactive,
           bool planMoved = false);

}  // namespace azm::glue
