// Where the tool gives a grid value at all: the Křovák projection of S-JTSK
// is defined, as the convergence is, over 46.5–52.0° N, 11.0–23.5° E; beyond
// it a number would be no S-JTSK coordinate, only a wrong one.
#pragma once

namespace vexal::konv {

// Why a position (degrees) gets no grid value, or null: outside the
// projection's area, and then, if the two swapped lie in the add-on's box,
// that they are probably swapped.
const char* PositionRefused(double lat, double lon);

// Why S-JTSK Y and X (positive metres) are refused before any conversion,
// or null: Y above X, which happens nowhere in the two countries.
const char* GridRefused(double y, double x);

// Why the position that Y and X stand for (degrees) is refused, or null.
const char* GridPositionRefused(double lat, double lon);

}  // namespace vexal::konv
