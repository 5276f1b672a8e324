// The datum step between WGS 84 (ETRS89 at this accuracy) and S-JTSK's Bessel
// 1841 ellipsoid, by the published seven-parameter Helmert transformations.
//
// The parameters are those of the EPSG dataset, chosen by position as PROJ
// chooses them for EPSG:4326 → EPSG:5514:
//  - EPSG:5239 "S-JTSK to WGS 84 (5)" inside 48.58–51.06° N, 12.09–18.86° E
//    (Czechia; coordinate frame rotation);
//  - else EPSG:4836 "S-JTSK to WGS 84 (4)" inside 47.73–49.61° N,
//    16.84–22.56° E (Slovakia; position vector);
//  - else EPSG:15965 "S-JTSK to WGS 84 (3)", three translations.
// The first two are stated to 1 m, the third to 6 m: that, not the
// arithmetic, is the accuracy of any position got this way. Heights are taken
// as 0 on the source ellipsoid, as for the two-dimensional CRSs. The way to
// S-JTSK agrees with PROJ 9 to a micrometre.
//
// The formulas: IOGP Publication 373-7-2 (Geomatics Guidance Note 7, part 2),
// methods 9602 (geographic/geocentric conversions), 9603, 9606 and 9607.
// All functions are pure: no state, no allocation, safe on any thread.
#pragma once

namespace vexal {

/**
 * WGS 84 geographic coordinates to S-JTSK (Bessel 1841) geographic ones.
 *
 * @param[in] lat WGS 84 latitude (degrees).
 * @param[in] lon WGS 84 longitude (degrees east of Greenwich).
 * @param[out] latB latitude on the Bessel ellipsoid (degrees).
 * @param[out] lonB longitude on the Bessel ellipsoid (degrees).
 *
 * The transformation is chosen by (lat, lon). Feed the result to KrovakEN
 * for EPSG:5514's easting and northing. A non-finite argument gives
 * non-finite outputs.
 **********************************************************************/
void Wgs84ToSjtsk(double lat, double lon, double& latB, double& lonB);

/**
 * S-JTSK (Bessel 1841) geographic coordinates to WGS 84 ones.
 *
 * @param[in] latB latitude on the Bessel ellipsoid (degrees).
 * @param[in] lonB longitude on the Bessel ellipsoid (degrees).
 * @param[out] lat WGS 84 latitude (degrees).
 * @param[out] lon WGS 84 longitude (degrees).
 *
 * The inverse of Wgs84ToSjtsk: the WGS 84 position that Wgs84ToSjtsk takes
 * to (latB, lonB), found to 1e-13° by a few corrections of a first estimate,
 * so that a round trip either way returns within micrometres. PROJ inverts
 * the transformation approximately instead (by the transposed rotation, a few
 * millimetres apart) and near the edges of the areas may choose another one
 * for the way back. Within a metre or so of a border between the areas there
 * may be no exact inverse; the result is then off by up to that metre. Feed
 * it KrovakInverseEN's output to go from EPSG:5514 to WGS 84.
 **********************************************************************/
void SjtskToWgs84(double latB, double lonB, double& lat, double& lon);

/**
 * The EPSG code of the transformation that the two functions above choose at
 * a position.
 *
 * @param[in] lat latitude (degrees): WGS 84 for Wgs84ToSjtsk, Bessel for
 *   SjtskToWgs84, as each chooses by its own input.
 * @param[in] lon longitude (degrees).
 * @return 5239 (Czechia), 4836 (Slovakia) or 15965 (elsewhere, also for
 *   non-finite input), for a person to be told which was used.
 **********************************************************************/
int SjtskTransformationCode(double lat, double lon);

}  // namespace vexal
