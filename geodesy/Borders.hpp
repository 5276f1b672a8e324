// The country a position lies in, by Natural Earth's 1:10m country boundaries
// (version 4.1.0, public domain), as the npm package world-atlas 2.0.2 ships
// them, reduced to the rings of Czechia and Slovakia by scripts/reduce-borders
// (geodesy/data/README.md).
//
// Accuracy: the boundaries are a small-scale map's, and world-atlas stores
// them on a grid of 0.0036° of longitude by 0.00169° of latitude (about
// 260 m by 190 m here), so a position within a kilometre or so of a border
// may be given to the neighbour. The two countries share their common
// border vertex for vertex, so no position lies in both and none falls
// between them: the test is exact for the rings as stored (the half-open
// crossing rule, each shared edge computed alike for both), so a position
// on a shared edge or a hair beside it goes to one country only.
//
// All functions are pure: the edge index is built once, on the first call,
// thread-safely; no allocation after that.
#pragma once

namespace vexal {

enum class Country { Czechia, Slovakia, Elsewhere };

/**
 * The country a position lies in.
 *
 * @param[in] lat latitude (degrees; ETRS89 or WGS 84, in which the
 *   boundaries are drawn; a datum's metre or two is far below their
 *   accuracy).
 * @param[in] lon longitude (degrees east of Greenwich).
 * @return Country::Czechia or Country::Slovakia when the position lies
 *   inside that ring, else Country::Elsewhere (also for non-finite input).
 *   A few hundred nanoseconds at most: a box test, then only the edges that
 *   cross the position's band of latitude.
 **********************************************************************/
Country CountryAt(double lat, double lon);

/**
 * The country a position lies in or lies near.
 *
 * @param[in] lat latitude (degrees), as for CountryAt.
 * @param[in] lon longitude (degrees).
 * @param[in] metres how far outside both rings a position still counts as
 *   the nearer country's (metres; 0 or less, or NaN: not at all).
 * @return CountryAt(lat, lon) when that is Czechia or Slovakia; else the
 *   country whose ring passes within `metres` of the position (the nearer
 *   if both do), else Country::Elsewhere. Distances on a sphere of radius
 *   6 371 km, to a per cent. Non-finite input gives Country::Elsewhere.
 **********************************************************************/
Country CountryWithin(double lat, double lon, double metres);

/**
 * The distance from a position to a country's ring, as CountryWithin
 * measures it.
 *
 * @param[in] ring Country::Czechia or Country::Slovakia.
 * @param[in] lat latitude (degrees).
 * @param[in] lon longitude (degrees).
 * @param[in] within how far to look (metres).
 * @return the distance to the ring's nearest edge (metres, on the sphere of
 *   6 371 km, from inside or outside), or infinity when that is farther
 *   than `within`, for Country::Elsewhere, and for non-finite input.
 **********************************************************************/
double DistanceToRing(Country ring, double lat, double lon, double within);

}  // namespace vexal
