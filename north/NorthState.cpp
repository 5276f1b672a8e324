#include "north/NorthState.hpp"

#include <cmath>
#include <string>

#include "geodesy/NorthAngles.hpp"
#include "north/NorthTexts.hpp"

namespace azm {
namespace {

// CartographicNorthDeg, except that a sum beyond the double range (an absurd
// north and a damaged record's convergence, both near 1e308) cannot turn into
// a NaN north: the angles are reduced first, which fmod does exactly. Ordinary
// values take the plain road and give the same doubles.
double CartoFromTrue(double north, double convergence) {
    const double carto = vexal::CartographicNorthDeg(north, convergence);
    if (std::isfinite(carto) || !std::isfinite(north) || !std::isfinite(convergence)) {
        return carto;
    }
    return vexal::CartographicNorthDeg(std::fmod(north, 360.0), std::fmod(convergence, 360.0));
}

// Each coordinate as "%.4f" writes it, with the language's decimal separator:
// the user compares them with the Location Settings.
Wording OutsideArea(double lat, double lon) {
    return {res::northLine::kOutsideArea, {Arg::Number(lat, 4), Arg::Number(lon, 4)}};
}

}  // namespace

Step Toggle(const State& st, double north, double lat, double lon) {
    Step step;
    if (!std::isfinite(north)) {
        step.message = {res::line::kNorthUnreadable, {}};
        return step;
    }
    if (st.trueNorthOn) {
        // The stored convergence, not a fresh one: the way back works at any
        // position, also after the position has changed.
        step.ok = true;
        step.north = CartoFromTrue(north, st.convergence);
        step.state = State{false, 0.0, step.north};
        return step;
    }
    const double c = ConvAt(lat, lon);
    if (!std::isfinite(c)) {
        step.message = OutsideArea(lat, lon);
        return step;
    }
    step.ok = true;
    step.north = vexal::TrueNorthDeg(north, c);
    step.state = State{true, c, vexal::NormDeg(north)};
    return step;
}

Step SetCarto(const State& st, double carto, double lat, double lon) {
    Step step;
    if (!std::isfinite(carto)) {
        step.message = {res::northLine::kInvalidAngle, {}};
        return step;
    }
    step.ok = true;
    step.state = st;
    step.state.cartoNorth = vexal::NormDeg(carto);
    if (!st.trueNorthOn) {
        step.north = step.state.cartoNorth;
        return step;
    }
    const double c = ConvAt(lat, lon);
    if (std::isfinite(c)) {
        step.state.convergence = c;
    }
    step.north = vexal::TrueNorthDeg(step.state.cartoNorth, step.state.convergence);
    return step;
}

double ShownCartoNorth(const State& st, double north) {
    if (st.trueNorthOn) {
        return CartoFromTrue(north, st.convergence);
    }
    return vexal::NormDeg(north);
}

}  // namespace azm
