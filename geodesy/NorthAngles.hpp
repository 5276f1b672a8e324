// North angle conventions: how a north direction is normalised, how
// cartographic (S-JTSK grid) north and true north convert into each other,
// how the convergence at a project position is obtained, how an angle is
// written for the user, and the plane rotation applied when the north turns.
//
// A north direction is a double in degrees, counter-clockwise from the plan's
// +x axis: 0 = north along +x, 90 = north up the plan. The grid convergence is
// positive when true north lies clockwise of grid north, so
//   true north = cartographic north − convergence,
//   cartographic north = true north + convergence.
// A missing angle is a quiet NaN; callers test for finiteness before use.
//
// All functions are pure and may run on any thread.
#pragma once

#include <string>

namespace vexal {

// Degrees to radians (π/180): the host keeps its angles in radians, the
// projection's formulas work in them. The add-on's one such constant.
constexpr double kDegToRad = 0.017453292519943295;

/**
 * Normalises an angle to [0, 360).
 *
 * @param[in] x angle (degrees).
 * @return fmod(x, 360), plus 360 if negative; a result of 359.999999999 or
 *   more (including a sum that rounds to 360.0) becomes 0. A negative zero,
 *   also the one fmod gives for a negative multiple of 360, comes back
 *   unchanged (it compares equal to 0). NaN or an infinite x gives NaN.
 **********************************************************************/
double NormDeg(double x);

/**
 * A north as the decisions take it: unchanged inside [0, 360), else NormDeg.
 *
 * @param[in] north angle (degrees).
 * @return north itself when 0 ≤ north < 360, so that such values give
 *   bit-identical results; NormDeg(north) otherwise. Taken as it stands, a
 *   north of 1e17 plus or minus a few degrees would be 1e17 again.
 **********************************************************************/
double ReducedDeg(double north);

/**
 * The cartographic north that a true north stands for.
 *
 * @param[in] north the project's north while true north is in force
 *   (degrees).
 * @param[in] convergence grid convergence (degrees).
 * @return NormDeg(north + convergence) (degrees); NaN if either is not
 *   finite. A north outside [0, 360) is reduced with NormDeg first, and a
 *   convergence of a full turn or more with fmod, so that even a north of
 *   1e17 turns by the convergence; values inside are used as given.
 **********************************************************************/
double CartographicNorthDeg(double north, double convergence);

/**
 * The true north for a cartographic north.
 *
 * @param[in] north cartographic north (degrees).
 * @param[in] convergence grid convergence (degrees).
 * @return NormDeg(north − convergence) (degrees); NaN if either is not
 *   finite. A north outside [0, 360) is reduced with NormDeg first, as in
 *   CartographicNorthDeg.
 **********************************************************************/
double TrueNorthDeg(double north, double convergence);

}  // namespace vexal

namespace azm {

/**
 * The grid convergence used to turn the north at a project position.
 *
 * @param[in] lat latitude (degrees).
 * @param[in] lon longitude (degrees).
 * @return vexal::GridConvergence(lat, lon) (degrees, four decimals) when
 *   InCzSk(lat, lon), otherwise a quiet NaN. The area test comes first, so
 *   the usable area is 47.7–51.1° N, 12.0–22.6° E.
 **********************************************************************/
double ConvAt(double lat, double lon);

/**
 * An angle as the user reads it: "%.2f°" with a decimal comma, e.g. "7,83°",
 * "-0,00°", "nan°".
 *
 * @param[in] x angle (degrees).
 * @return UTF-8 text of at most 31 bytes. Rounding is the exact decimal
 *   rounding of printf; a negative value keeps its minus sign even when it
 *   rounds to zero. The result does not depend on the process's locale.
 *   Text longer than 31 bytes (only for absurd magnitudes such as 1e26) is
 *   cut between characters, never inside the degree sign.
 **********************************************************************/
std::string Deg(double x);

/**
 * A number for users: `decimals` places, a decimal comma, no grouping
 * (742123,456), whatever the process's locale; "nan" for a NaN, whatever its
 * sign bit. Deg is this with two places and the degree sign.
 **********************************************************************/
std::string Decimal(double x, int decimals);

/**
 * Turns a point counter-clockwise about the origin of a y-up plane.
 *
 * @param[in] x, y the point (any length unit).
 * @param[in] angle the turn (radians).
 * @param[out] outX x·cos(angle) − y·sin(angle).
 * @param[out] outY x·sin(angle) + y·cos(angle).
 *
 * The outputs may be the same variables as the inputs. Non-finite input
 * gives non-finite output.
 **********************************************************************/
void RotatePoint(double x, double y, double angle, double& outX, double& outY);

}  // namespace azm
