// azimora-konv --csv: points from standard input, one a line, to CSV rows on
// standard output.
#pragma once

#include "tools/azimora-konv/Datum.hpp"
#include "tools/azimora-konv/Text.hpp"

namespace vexal::konv {

// What a line holds: latitude and longitude (degrees), or S-JTSK Y and X
// (metres; EPSG:5514's negative easting and northing also).
enum class Input { LatLon, Jtsk };

// Reads fd 0 and writes fd 1 to the end. `firstIsId` takes the first column
// as a point id even where it is a number.
Exit RunCsv(Datum& datum, Input input, bool firstIsId);

}  // namespace vexal::konv
