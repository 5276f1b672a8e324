#include "north/NorthState.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "geodesy/LocaleFree.hpp"
#include "geodesy/NorthAngles.hpp"
#include "north/Said.hpp"

namespace azm {
namespace {

// What a 256-byte C buffer holds. The cut falls between characters, so that an
// absurd position (1e250 from a broken value) cannot leave half a letter.
constexpr std::size_t kMaxMessageBytes = 255;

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

// As the platform's printf writes "%.4f" in "C": a NaN is "nan" whatever its
// sign bit.
std::string Coordinate(double x) {
    return std::isnan(x) ? std::string("nan") : vexal::FormatFixed(x, 4);
}

// Decimal points whatever the process's locale, as printf's "%.4f" in "C".
std::string OutsideAreaMessage(double lat, double lon) {
    std::string text = azm::Said("Poloha projektu (");
    text += Coordinate(lat);
    text += azm::Said("° s. š., ");
    text += Coordinate(lon);
    text += azm::Said(
        "° v. d.) je mimo ČR a SR – meridiánovou konvergenci S-JTSK nelze určit. Zkontroluj "
        "polohu v Umístění projektu.");
    vexal::CutUtf8(text, kMaxMessageBytes);
    return text;
}

}  // namespace

Step Toggle(const State& st, double north, double lat, double lon) {
    Step step;
    if (!std::isfinite(north)) {
        step.message = azm::Said("Sever projektu se nepodařilo přečíst.");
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
        step.message = OutsideAreaMessage(lat, lon);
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
        step.message = azm::Said("Neplatný úhel severu.");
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
