// A menu string as Archicad reads it from an add-on's string resource: the
// text the user sees, followed by codes that begin with '^'. The codes ^E…
// name the kinds of window besides the floor plan in which the command is
// available: ^ES sections, ^EE elevations, ^EI interior elevations, ^ED
// details, ^EW worksheets, ^E3 the 3D window, ^EL layouts. The others (^ET,
// ^R a repeatable command, ^S, ^G, ^M, ^D2, ^10001 an icon…) do not concern
// the simulated host; all codes are taken out of the visible text.
#pragma once

#include <string>
#include <vector>

#include "standin/ACAPI.hpp"

namespace sim {

struct MenuString {
    std::string text;                       // as the menu shows it
    std::vector<API_WindowTypeID> windows;  // where it is available; always the floor plan
};

MenuString ReadMenuString(const std::string& resource);
bool AvailableIn(const MenuString& menu, API_WindowTypeID window);

}  // namespace sim
