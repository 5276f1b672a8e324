// The two commands that change the project north, and what they share: the
// location check, the place read, the report line and carrying a decision out.
#include <cmath>

#include "Src/Glue.hpp"
#include "geodesy/NorthAngles.hpp"
#include "north/Georeference.hpp"
#include "palette/Palette.hpp"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kSameAngleDeg = 1e-9;

const std::string kPrefix = "vexal. Azimora: ";

bool SameAngle(double a, double b) {
    return std::fabs(vexal::NormDeg(a) - vexal::NormDeg(b)) <= kSameAngleDeg;
}

// The north (degrees) the host holds now, NaN when it cannot be read.
double NorthNow() {
    API_PlaceInfo place{};
    if (!ReadPlace(place))
        return std::nan("");
    return place.north / kDegToRad;
}

// The state could not be stored after the north was decided: put the north
// back so that the stored record still describes the project, and say
// truthfully what the project holds if even that fails.
void UndoUnstoredNorth(double previousNorth, double previousGeorefNorth, bool northWritten,
                       bool interactive) {
    if (!northWritten || SetNorthDeg(previousNorth, previousGeorefNorth) == NoError) {
        Report(kPrefix + "stav doplňku se nepodařilo uložit do projektu, sever zůstal beze změny.",
               interactive);
        return;
    }
    const double now = NorthNow();
    const std::string holds = std::isfinite(now)
                                  ? "sever projektu je nyní " + azm::Deg(vexal::NormDeg(now)) + "."
                                  : std::string("sever projektu se nepodařilo přečíst.");
    Report(kPrefix + "stav doplňku se nepodařilo uložit do projektu a původní sever " +
               azm::Deg(previousNorth) + " se nepodařilo vrátit; " + holds,
           interactive);
}

}  // namespace

bool CanChange(bool interactive) {
    // What the host does with the flag is its own; only the code counts.
    bool mayAsk = interactive;
    return ACAPI_GeoLocation_CanChangePlaceSets(&mayAsk) == NoError;
}

bool ReadPlace(API_PlaceInfo& place) {
    place = API_PlaceInfo{};
    return ACAPI_GeoLocation_GetPlaceSets(&place) == NoError;
}

void Report(const std::string& text, bool alert) {
    ACAPI_WriteReport(U(text), alert);
}

bool Apply(const azm::Step& step, double currentNorth, const azm::State& oldState, bool interactive,
           bool planMoved) {
    if (!step.ok) {
        Report(kPrefix + step.message, interactive);
        return false;
    }
    // A north that could not be read is not an unchanged north.
    if (!std::isfinite(currentNorth)) {
        Report(kPrefix + "Sever projektu se nepodařilo přečíst.", interactive);
        return false;
    }
    // A toggle leaves the plan where it lies in the grid, so the
    // georeference's axis stays; a new cartographic north moves it.
    const double georefNorth =
        planMoved ? azm::GridCartoNorth(step.state, step.north) : kKeepGeoref;
    const double previousGeorefNorth =
        planMoved ? azm::GridCartoNorth(oldState, currentNorth) : kKeepGeoref;
    const bool writeNorth = !SameAngle(step.north, currentNorth);
    if (writeNorth && SetNorthDeg(step.north, georefNorth) != NoError) {
        Report(kPrefix + "sever projektu se nepodařilo změnit.", interactive);
        return false;
    }
    if (!StoreState(step.state)) {
        UndoUnstoredNorth(currentNorth, previousGeorefNorth, writeNorth, interactive);
        return false;
    }

    const azm::State& st = step.state;
    if (st.trueNorthOn) {
        Report(kPrefix + "skutečný sever " + azm::Deg(step.north) + " (kartografický " +
                   azm::Deg(st.cartoNorth) + " \u2212 meridiánová konvergence " +
                   azm::Deg(st.convergence) + ").",
               false);
    } else if (oldState.trueNorthOn) {
        Report(kPrefix + "kartografický sever " + azm::Deg(step.north) + " (skutečný " +
                   azm::Deg(currentNorth) + " + meridiánová konvergence " +
                   azm::Deg(oldState.convergence) + ").",
               false);
    } else {
        Report(kPrefix + "kartografický sever " + azm::Deg(step.north) + ".", false);
    }
    return true;
}

void Toggle(bool interactive) {
    if (!CanChange(interactive)) {
        // An interactive refusal is the host's to explain to the user.
        if (!interactive) {
            Report(kPrefix +
                       "sever podle zobrazení nelze změnit (Umístění není k dispozici, v Teamworku "
                       "je třeba ho rezervovat).",
                   false);
        }
        RefreshPalette();
        return;
    }
    API_PlaceInfo place{};
    if (!ReadPlace(place)) {
        Report(kPrefix + "Umístění projektu se nepodařilo přečíst.", true);
        return;
    }
    const azm::State st = LoadState();
    const double north = place.north / kDegToRad;
    const azm::Step step = azm::Toggle(st, north, place.latitude, place.longitude);
    (void)Apply(step, north, st, interactive);
    UpdateMenuCheck();
    RefreshPalette();
}

void SetCartoNorth(double cartoNorth) {
    API_PlaceInfo place{};
    if (!CanChange(true) || !ReadPlace(place)) {
        RefreshPalette();
        return;
    }
    const azm::State st = LoadState();
    const double north = place.north / kDegToRad;
    // The palette asks for the angle it already shows.
    if (std::fabs(vexal::NormDeg(cartoNorth) - azm::ShownCartoNorth(st, north)) < kSameAngleDeg)
        return;
    const azm::Step step = azm::SetCarto(st, cartoNorth, place.latitude, place.longitude);
    (void)Apply(step, north, st, true, true);
    RefreshPalette();
}
