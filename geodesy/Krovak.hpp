// The forward Křovák projection of S-JTSK and the grid convergence derived
// from it.
//
// The formulas are the forward Krovak formulas (EPSG methods 9819 "Krovak"
// and 1041 "Krovak (North Orientated)") of IOGP Publication 373-7-2,
// Geomatics Guidance Note 7, part 2 (Coordinate Conversions and
// Transformations including Formulas), on the Bessel 1841 ellipsoid with the
// S-JTSK parameters. The result is given in the east-north orientation of
// S-JTSK / Krovak East North (EPSG:5514):
// easting = -Y, northing = -X of the classic S-JTSK grid.
//
// The geographic coordinates are used as given: no datum shift is applied
// between the host's latitude/longitude and the Bessel ellipsoid.
//
// All functions are pure: no state, no allocation, safe on any thread.
#pragma once

namespace vexal {

/**
 * Projects a position to the S-JTSK grid, east-north orientation.
 *
 * @param[in] lat latitude (degrees, positive north).
 * @param[in] lon longitude (degrees, positive east of Greenwich).
 * @param[out] easting S-JTSK easting, -Y (metres); grows eastward.
 * @param[out] northing S-JTSK northing, -X (metres); grows northward.
 *
 * Both outputs are negative throughout the Czech Republic and Slovakia. On
 * the cone's axis (lon = 24°50′) the easting is a negative zero. Closed
 * formulas without iteration; over 46.5–52° N, 11–23.5° E they agree with
 * PROJ's krovak (+ellps=bessel, no datum shift) to well below a millimetre.
 * There is no validation: a non-finite argument gives non-finite outputs.
 **********************************************************************/
void KrovakEN(double lat, double lon, double& easting, double& northing);

/**
 * The S-JTSK grid convergence at a position.
 *
 * @param[in] lat latitude (degrees).
 * @param[in] lon longitude (degrees).
 * @return the angle from grid north to true north (degrees), positive when
 *   true north lies clockwise of grid north, rounded to four decimals.
 *
 * It is the grid direction of a 0.001° step northward at unchanged
 * longitude, so it differs from the convergence of the tangent (as PROJ's
 * meridian convergence gives it, with the opposite sign) by less than
 * 1e-4° over the accepted area. Positive throughout that area (about 1° in
 * the north-east corner to 10.5° along the west edge).
 *
 * Returns a quiet NaN when either argument is not finite or the position
 * lies outside 46.5 ≤ lat ≤ 52.0, 11.0 ≤ lon ≤ 23.5 (bounds inclusive).
 **********************************************************************/
double GridConvergence(double lat, double lon);

/**
 * The inverse Křovák projection: S-JTSK grid to geographic coordinates.
 *
 * @param[in] easting S-JTSK easting, -Y (metres), as KrovakEN gives it.
 * @param[in] northing S-JTSK northing, -X (metres).
 * @param[out] lat latitude on the Bessel ellipsoid (degrees).
 * @param[out] lon longitude (degrees east of Greenwich).
 *
 * The inverse formulas of the same Guidance Note; the latitude is the fixed
 * point of its iteration, taken until it moves by less than 1e-12 rad (a few
 * micrometres; three to four steps over the country). Over 46.5–52° N,
 * 11–23.5° E, KrovakEN and this function return the position within 1e-9°.
 * There is no validation: a non-finite argument gives non-finite outputs.
 **********************************************************************/
void KrovakInverseEN(double easting, double northing, double& lat, double& lon);

/**
 * The point scale factor of the Křovák projection.
 *
 * @param[in] lat latitude on the Bessel ellipsoid (degrees).
 * @param[in] lon longitude (degrees).
 * @return the ratio of a short grid distance to the ellipsoidal one there
 *   (dimensionless). The projection is conformal, so it holds in every
 *   direction: 0.9999 (to 1e-7) on the pseudo-standard parallel, rising
 *   to about 1.0012 at the far corners of the accepted area. Agrees with
 *   PROJ's numerically differentiated meridional scale to 5e-10. Non-finite
 *   input gives a non-finite result.
 **********************************************************************/
double KrovakScale(double lat, double lon);

/**
 * The radius of the Křovák projection's Gaussian sphere (metres): R =
 * a√(1 − e²) / (1 − e² sin² φc) on the Bessel ellipsoid with φc = 49°30′,
 * step 2 of the Guidance Note's Krovak formulas; 6 380 703.6105 m, taken to
 * the centimetre as the height reduction is usually written.
 **********************************************************************/
constexpr double kKrovakSphereRadius = 6380703.61;

/**
 * The height reduction of a distance measured at a height to the ellipsoid.
 *
 * @param[in] h the height (metres; the orthometric height in Bpv as written,
 *   for the ellipsoidal one: a metre's difference changes the factor by
 *   1.6e-7).
 * @return R / (R + h) with R = kKrovakSphereRadius: 0.99984 at 1 000 m,
 *   1 at 0 m, above 1 below sea level. Non-finite input gives a non-finite
 *   result; h = −R gives an infinity.
 **********************************************************************/
double HeightReduction(double h);

/**
 * The combined scale factor: a ground distance at height h times it is the
 * grid distance.
 *
 * @param[in] lat latitude on the Bessel ellipsoid (degrees).
 * @param[in] lon longitude (degrees).
 * @param[in] h height (metres), as for HeightReduction.
 * @return KrovakScale(lat, lon) × HeightReduction(h) (dimensionless).
 **********************************************************************/
double CombinedScale(double lat, double lon, double h);

namespace konv_detail {

/**
 * Rounds half up: floor(x + 0.5), the sum taken in double precision.
 *
 * @param[in] x any double.
 * @return floor(x + 0.5). 2.5 → 3, −2.5 → −2, −0.5 → +0, and
 *   0.49999999999999994 → 1 (its sum with 0.5 rounds to 1.0). NaN and
 *   infinities pass through.
 **********************************************************************/
double JsRound(double x);

}  // namespace konv_detail
}  // namespace vexal

namespace azm {

/**
 * Whether a position lies in the box treated as the Czech Republic and
 * Slovakia, the area in which the add-on turns the north.
 *
 * @param[in] lat latitude (degrees).
 * @param[in] lon longitude (degrees).
 * @return true exactly when both are finite and 47.7 ≤ lat ≤ 51.1 and
 *   12.0 ≤ lon ≤ 22.6 (bounds inclusive). The box lies inside the area that
 *   vexal::GridConvergence accepts.
 **********************************************************************/
bool InCzSk(double lat, double lon);

}  // namespace azm
