// The datum steps between the satellite systems (WGS 84, ETRS89) and S-JTSK's
// Bessel 1841 ellipsoid, by the published seven-parameter Helmert
// transformations of the EPSG dataset, and the choice among them by the
// country a position lies in (geodesy/Borders.hpp), not by the boxes of their
// areas of use as PROJ chooses:
//  - EPSG:5239 "S-JTSK to WGS 84 (5)" in Czechia (coordinate frame rotation);
//  - EPSG:4836 "S-JTSK to WGS 84 (4)" in Slovakia (position vector), the
//    step to Slovakia's cadastral S-JTSK;
//  - EPSG:15965 "S-JTSK to WGS 84 (3)", three translations, elsewhere (its
//    own area is both countries; beyond them none of the three is defined,
//    and it is the least bad).
// The borders are a small-scale map's and err by up to a kilometre or so
// (50° N 18° E, which the Degree Confluence Project's visits place in
// Czechia, 1.2 km west of Hněvošice, lies 0.4 km outside their Czechia),
// and EPSG:15965 lies up to 15 m from the two countries' own steps. So a
// position up to kBorderReach outside both countries still takes the nearer
// one's step: a surveyed point at the border never gets the 6 m step, and
// the jump to it lies well outside the countries.
//  - EPSG:8365 "ETRS89 to S-JTSK [JTSK03] (1)" to Slovakia's S-JTSK [JTSK03]
//    (EPSG:8351 geographic, EPSG:8353 Krovak East North), which defines that
//    system from ETRS89: 1 mm, no choice involved.
//
// Accuracy, as the EPSG dataset states it: EPSG:5239 about 1 m (to S-JTSK as
// the Czech cadastre holds it); EPSG:4836 about 1 m from Slovakia's cadastral
// S-JTSK; EPSG:15965 6 m; EPSG:8365 1 mm to JTSK03, by definition. That, not
// the arithmetic, is the accuracy of a position got this way: an estimate
// for a survey to overwrite, never a survey. ČÚZK's own route for Czechia
// (ETRS89 to S-JTSK/05 and the Modified Křovák correction with its table,
// which alone moves points by up to 0.78 m) is not used: it needs the table.
// Within a kilometre or so of the Czech–Slovak border the two countries'
// steps differ by about 1 m, so the step taken is always said.
//
// WGS 84 and ETRS89: the steps to S-JTSK are published from WGS 84, JTSK03's
// from ETRS89. A GNSS receiver's "WGS 84" today is ITRF-like, about 0.9 m
// from ETRS89 here (ETRS89 moves with Europe); for S-JTSK's 1 m steps the
// two are taken as one, for JTSK03 the input must be ETRS89 (as a national
// GNSS service, SKPOS or CZEPOS, gives it). Heights are taken as 0 on the
// source ellipsoid, as for the two-dimensional CRSs. A vertical datum code,
// where one is written, is EPSG:8357 (Baltic 1957 height, "Bpv").
//
// The way back takes the step that the way there takes for the position it
// returns, inverted exactly (not PROJ's transposed rotation, nor the
// published reverse EPSG:8367 for JTSK03, which ÚGKK calls not reversible at
// 1 mm), so a round trip closes to micrometres everywhere but where the
// choice changes: there the way there jumps by the two steps' difference
// (about 1 m on the Czech-Slovak border, up to 15 m on the line
// kBorderReach outside the countries where EPSG:15965 takes over), so that
// in a strip that wide a grid position is reached from two positions, or
// from none; SjtskToWgs84 says which, and SjtskToWgs84By inverts a named
// step alone, for a round trip that carries the step along.
//
// The formulas: IOGP Publication 373-7-2 (Geomatics Guidance Note 7, part 2),
// methods 9602 (geographic/geocentric conversions), 9603, 9606 and 9607.
// All functions are pure: no state but the border index built on first use,
// no allocation, safe on any thread.
#pragma once

namespace vexal {

/** How far outside Czechia and Slovakia their steps still hold (metres). */
constexpr double kBorderReach = 5000.0;

/**
 * The EPSG code of the step from WGS 84 to S-JTSK at a position.
 *
 * @param[in] lat WGS 84 latitude (degrees).
 * @param[in] lon WGS 84 longitude (degrees east of Greenwich).
 * @return 5239 in Czechia, 4836 in Slovakia, either also up to
 *   kBorderReach outside them, for the nearer; 15965 elsewhere (also for
 *   non-finite input). By CountryWithin.
 **********************************************************************/
int SjtskTransformationCode(double lat, double lon);

/**
 * WGS 84 geographic coordinates to S-JTSK (Bessel 1841) geographic ones.
 *
 * @param[in] lat WGS 84 latitude (degrees).
 * @param[in] lon WGS 84 longitude (degrees east of Greenwich).
 * @param[out] latB latitude on the Bessel ellipsoid (degrees).
 * @param[out] lonB longitude on the Bessel ellipsoid (degrees).
 * @return the EPSG code of the step taken, SjtskTransformationCode(lat,
 *   lon). The step's reverse is applied as PROJ applies it (the transposed
 *   rotation), so that the result agrees with PROJ's for that step to a
 *   micrometre. Feed the result to KrovakEN for EPSG:5514's easting and
 *   northing. A non-finite argument gives non-finite outputs.
 **********************************************************************/
int Wgs84ToSjtsk(double lat, double lon, double& latB, double& lonB);

/** How the way back found its position. */
enum class WayBack {
    Exact,     // the one position that Wgs84ToSjtsk takes to the input
    OneOfTwo,  // two such positions, on either side of a border: the step
               // named first in the header's list was taken
    Nearest,   // no such position (the way there jumps over the input at a
               // border): the position by that step, which the way there
               // takes by the other step to a point up to that jump away
};

struct SjtskBack {
    int code;     // EPSG code of the step taken: 5239, 4836 or 15965
    WayBack how;  // whether the round trip closes
};

/**
 * S-JTSK (Bessel 1841) geographic coordinates to WGS 84 ones.
 *
 * @param[in] latB latitude on the Bessel ellipsoid (degrees).
 * @param[in] lonB longitude on the Bessel ellipsoid (degrees).
 * @param[out] lat WGS 84 latitude (degrees).
 * @param[out] lon WGS 84 longitude (degrees).
 * @return the step taken and whether Wgs84ToSjtsk takes (lat, lon) back to
 *   (latB, lonB). Each step is inverted to 1e-13° (a few corrections of the
 *   transposed rotation's estimate), and the step kept is the one whose
 *   result lies in that step's country. With WayBack::Exact, and
 *   OneOfTwo, a round trip either way returns within micrometres; with
 *   Nearest the way there misses by the jump (about 1 m on the Czech-Slovak
 *   border, up to 15 m at the outer reach). Non-finite input gives non-finite outputs and
 *   code 15965. Feed it KrovakInverseEN's output to go from EPSG:5514 to
 *   WGS 84.
 **********************************************************************/
SjtskBack SjtskToWgs84(double latB, double lonB, double& lat, double& lon);

/**
 * S-JTSK geographic coordinates to WGS 84 ones by one named step.
 *
 * @param[in] code 5239, 4836 or 15965 (any other: 15965).
 * @param[in] latB, lonB the Bessel position (degrees).
 * @param[out] lat, lon the WGS 84 position (degrees) from which that step's
 *   way there (as Wgs84ToSjtsk applies it) reaches (latB, lonB), to 1e-13°,
 *   wherever it lies: a round trip that keeps the step it was told closes
 *   to micrometres on the borders too.
 **********************************************************************/
void SjtskToWgs84By(int code, double latB, double lonB, double& lat, double& lon);

/**
 * The way back's choice among the three steps' own positions.
 *
 * @param[in] lat, lon the WGS 84 positions (degrees) from which the way
 *   there by EPSG:5239, 4836 and 15965, in that order, reaches the same
 *   S-JTSK position, each step inverted on its own (by SjtskToWgs84, or by
 *   another implementation of the same steps, such as PROJ's).
 * @return the first whose position lies in its own step's country
 *   (WayBack::Exact, or OneOfTwo when another does too); when none does,
 *   the first step whose country one of the positions lies in
 *   (WayBack::Nearest).
 **********************************************************************/
SjtskBack PickWayBack(const double (&lat)[3], const double (&lon)[3]);

/** The steps in the order PickWayBack takes their positions. */
constexpr int kSjtskSteps[3] = {5239, 4836, 15965};

/**
 * ETRS89 geographic coordinates to S-JTSK [JTSK03] (EPSG:8351) ones, by
 * EPSG:8365.
 *
 * @param[in] lat ETRS89 latitude (degrees).
 * @param[in] lon ETRS89 longitude (degrees east of Greenwich).
 * @param[out] latB JTSK03 latitude on the Bessel ellipsoid (degrees).
 * @param[out] lonB JTSK03 longitude (degrees).
 *
 * The definition of JTSK03, exact to its 1 mm; its area of use is Slovakia,
 * and the result outside it is no JTSK03 position. Agrees with PROJ's
 * EPSG:4258 → EPSG:8351 to a micrometre. Feed it to KrovakEN for EPSG:8353's
 * easting and northing (the same projection as EPSG:5514's). Non-finite
 * input gives non-finite outputs.
 **********************************************************************/
void EtrsToJtsk03(double lat, double lon, double& latB, double& lonB);

/**
 * S-JTSK [JTSK03] geographic coordinates to ETRS89 ones: the exact inverse
 * of EtrsToJtsk03, to 1e-13°, so a round trip returns within micrometres.
 * The published reverse, EPSG:8367, differs from it by up to 1.1 cm over
 * Slovakia (measured against PROJ's EPSG:8367): ÚGKK fitted the parameters
 * each way on their own.
 *
 * @param[in] latB JTSK03 latitude (degrees).
 * @param[in] lonB JTSK03 longitude (degrees).
 * @param[out] lat ETRS89 latitude (degrees).
 * @param[out] lon ETRS89 longitude (degrees).
 **********************************************************************/
void Jtsk03ToEtrs(double latB, double lonB, double& lat, double& lon);

/**
 * A step's name in the EPSG dataset, for a person to be told which was used.
 *
 * @param[in] code 5239, 4836, 15965 or 8365.
 * @return "S-JTSK to WGS 84 (5)", "S-JTSK to WGS 84 (4)", "S-JTSK to
 *   WGS 84 (3)" or "ETRS89 to S-JTSK [JTSK03] (1)"; an empty string for any
 *   other code.
 **********************************************************************/
const char* DatumStepName(int code);

/**
 * A step's accuracy as the EPSG dataset states it (metres): 1 for 5239 and
 * 4836, 6 for 15965, 0.001 for 8365; NaN for any other code.
 **********************************************************************/
double DatumStepAccuracy(int code);

}  // namespace vexal
