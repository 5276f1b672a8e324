// The north state and the decisions behind every turn of the project's north
// between cartographic (S-JTSK grid) north and true north.
//
// Angles are degrees counter-clockwise from the plan's +x axis, 90 = north up
// (see geodesy/NorthAngles.hpp). The decisions are pure: they read a state, the
// project's current north and its position, and return what to set and store,
// or why nothing can be done. They never touch the host.
#pragma once

#include "north/Wording.hpp"

namespace azm {

/// The persistent north state, stored in the project (north/NorthRecord.hpp).
/// A default state stands for a project the add-on has never turned.
struct State {
    /// True while the add-on has the project's north turned to true north.
    bool trueNorthOn = false;
    /// The convergence subtracted when true north was switched on; switching
    /// back adds this same angle (degrees).
    double convergence = 0.0;
    /// The cartographic north (degrees). While trueNorthOn, the project's
    /// north is NormDeg(cartoNorth − convergence).
    double cartoNorth = 90.0;
};

/// The outcome of a north decision. When ok is false, north and state keep
/// their defaults and message holds the reason, without the add-on's
/// prefix.
struct Step {
    bool ok = false;
    /// The new project north, in [0, 360).
    double north = 0.0;
    /// The new state to store.
    State state;
    /// A text of the resources; no text (TextId{}) when ok.
    Wording message;
};

/**
 * Switches between cartographic and true north.
 *
 * @param[in] st the stored state.
 * @param[in] north the project's current north (degrees).
 * @param[in] lat, lon the project position (degrees); consulted only when
 *   switching on true north.
 * @return back to cartographic north: the stored convergence added, at any
 *   position. On to true north: the convergence of ConvAt(lat, lon)
 *   subtracted; fails with a message naming the position when there is
 *   none. Fails first of all
 *   when north is not finite.
 **********************************************************************/
Step Toggle(const State& st, double north, double lat, double lon);

/**
 * Sets the cartographic north by hand, keeping the mode.
 *
 * @param[in] st the stored state.
 * @param[in] carto the wanted cartographic north (degrees).
 * @param[in] lat, lon the project position (degrees). While true north is
 *   on, the convergence is refreshed from ConvAt(lat, lon) when it gives one;
 *   otherwise the stored convergence stays.
 * @return fails only when carto is not finite.
 **********************************************************************/
Step SetCarto(const State& st, double carto, double lat, double lon);

/**
 * The cartographic north that the project's live north stands for.
 *
 * @param[in] st the stored state.
 * @param[in] north the project's current north (degrees).
 * @return CartographicNorthDeg(north, st.convergence) while true north is
 *   on, else NormDeg(north); NaN for a non-finite north.
 **********************************************************************/
double ShownCartoNorth(const State& st, double north);

}  // namespace azm
