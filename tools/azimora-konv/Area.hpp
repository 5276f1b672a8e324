// Where the tool gives a grid value at all: the Křovák projection of S-JTSK
// is defined, as the convergence is, over 46.5–52.0° N, 11.0–23.5° E; beyond
// it a number would be no S-JTSK coordinate, only a wrong one.
#pragma once

#include "geodesy/Datum.hpp"

namespace vexal::konv {

// Why a position (degrees) gets no grid value, or null: outside the
// projection's area, and then, if the two swapped lie in Czechia or
// Slovakia or near them (vexal::CountryWithin), that they are probably
// swapped.
const char* PositionRefused(double lat, double lon);

// Why S-JTSK Y and X (positive metres) are refused before any conversion,
// or null: Y above X, which happens nowhere in the two countries.
const char* GridRefused(double y, double x);

// Why the position that Y and X stand for (degrees) is refused, or null.
const char* GridPositionRefused(double lat, double lon);

// Why an ETRS89 position (degrees) gets no S-JTSK [JTSK03] value, or the
// position that JTSK03 Y and X stand for is refused, or null: JTSK03 is
// Slovakia's (EPSG:8365's area of use), so a position outside Slovakia and
// its vexal::kBorderReach is refused, and one in Czechia is told to use
// S-JTSK.
const char* Jtsk03PositionRefused(double lat, double lon);

// What a way back from S-JTSK on a border adds to its line, or null for
// WayBack::Exact: that the grid point has a second position across the
// border, or none, and how far off either lies.
const char* WayBackNote(WayBack how);

}  // namespace vexal::konv
