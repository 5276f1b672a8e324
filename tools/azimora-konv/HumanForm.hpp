// azimora-konv for a person: one point from the arguments, in Czech.
#pragma once

#include "tools/azimora-konv/Datum.hpp"
#include "tools/azimora-konv/Text.hpp"

namespace vexal::konv {

// Latitude and longitude (degrees) to S-JTSK, the convergence, the scale
// factors (the height reduction for `height`, metres) and the area.
Exit LatLonForPerson(Datum& datum, const char* latText, const char* lonText, double height);

// S-JTSK Y and X (metres, or EPSG:5514's negatives) to the latitude and
// longitude for Archicad's Project Location, the convergence and the area.
Exit JtskForPerson(Datum& datum, const char* yText, const char* xText, double height);

}  // namespace vexal::konv
