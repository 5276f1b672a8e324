// The commands that change the project north (the toggle, a new cartographic
// north, and the two from one click), and what they share: the location
// check, the place read, the line said and carrying a decision out.
#include "Src/NorthCommands.hpp"

#include <cmath>

#include "Src/AddOnMain.hpp"
#include "Src/Command.hpp"
#include "Src/LocationGrant.hpp"
#include "Src/NorthWriter.hpp"
#include "Src/ProjectData.hpp"
#include "Src/Report.hpp"
#include "Src/Shown.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/Texts.hpp"
#include "north/Georeference.hpp"
#include "north/Said.hpp"

namespace azm::glue {

bool ReadPlace(API_PlaceInfo& place) {
    place = API_PlaceInfo{};
    return ACAPI_GeoLocation_GetPlaceSets(&place) == NoError;
}

namespace {

constexpr double kSameAngleDeg = 1e-9;

bool SameAngle(double a, double b) {
    return std::fabs(vexal::NormDeg(a) - vexal::NormDeg(b)) <= kSameAngleDeg;
}

// The project north in degrees, reduced as the decisions take it: a north
// of 1e17 would otherwise turn nothing.
double NorthDegOf(const API_PlaceInfo& place) {
    return vexal::ReducedDeg(place.north / vexal::kDegToRad);
}

// The north (degrees) the host holds now, NaN when it cannot be read.
double NorthNow() {
    API_PlaceInfo place{};
    if (!ReadPlace(place))
        return std::nan("");
    return NorthDegOf(place);
}

// What the project holds after a north write that did not take whole, for a
// line that must say it truthfully: its north, and the survey point, the
// georeference and the 3D sun where they are not as they were.
std::string Held(const NorthWrite& written) {
    const double now = NorthNow();
    std::string held = std::isfinite(now)
                           ? Text(res::northLine::kNow, {Arg::Degrees(vexal::NormDeg(now))})
                           : Text(res::northLine::kNowUnreadable);
    if (!written.surveyKept)
        held = Text(res::northLine::kSurveyNotKept, {held});
    if (!written.sunKept)
        held = Text(res::northLine::kSunNotKept, {held});
    return held;
}

// The state could not be stored after the north was decided: put the north
// back so that the stored record still describes the project, and say
// truthfully what the project holds if even that fails. The old record goes
// back too: a store that could not be confirmed may have taken.
void UndoUnstoredNorth(double previousNorth, double previousGeorefNorth, bool northWritten,
                       const HeldRecords* records, bool interactive) {
    if (records != nullptr)
        (void)PutBackRecords(*records);
    const NorthWrite back =
        northWritten ? SetNorthDeg(previousNorth, previousGeorefNorth) : NorthWrite{};
    if (back.err == NoError) {
        Say(res::northLine::kNotStored, AlertIf(interactive));
        return;
    }
    Say(Text(res::northLine::kNotStoredNorNorthBack, {Arg::Degrees(previousNorth), Held(back)}),
        AlertIf(interactive));
}

// What a north command starts from: the place the host holds, the stored
// state and the project north in degrees.
struct Start {
    API_PlaceInfo place{};
    State st;
    double north = 0.0;
};

// The steps both commands open with: may the location change (a direct
// request may reserve it first), then the place and the stored state, read
// after the reservation, which brings the server's. False when the command
// stops there; the user has then heard why, and the palette shows afresh.
bool Open(bool interactive, LocationGrant& grant, Start& start) {
    if (!grant.Open(interactive))
        return false;
    if (!ReadPlace(start.place)) {
        // With an alert, whoever asked. The palette's box may show a click
        // that did not take.
        Refuse(res::line::kPlaceUnreadable, AlertIf(interactive));
        return false;
    }
    // A teammate's north without the teammate's record: turned again, a true
    // north would be turned twice.
    if (grant.BroughtAnotherNorth() && !WrittenFor(NorthDegOf(start.place))) {
        Refuse(Text(res::northLine::kAnotherNorth,
                    {Arg::Degrees(vexal::NormDeg(NorthDegOf(start.place)))}),
               Voice::Alert);
        return false;
    }
    std::string why;
    if (!LoadState(start.st, &why)) {
        // Taken for "no record", an unreadable record would turn true north
        // on a second time; so would one written for another north.
        Refuse(why, AlertIf(interactive));
        return false;
    }
    start.north = NorthDegOf(start.place);
    return true;
}

// Carries a decision out: writes the north, stores the state, says the line.
// False when nothing (or not all) could be carried out; the line says which.
// With `planMoved` (a new cartographic north: the plan lies in the grid
// otherwise) a georeference's axis follows the new cartographic north.
bool Apply(const Step& step, double currentNorth, const State& oldState, bool interactive,
           bool planMoved = false) {
    if (!step.ok) {
        Say(Text(step.message), AlertIf(interactive));
        return false;
    }
    // A north that could not be read is not an unchanged north.
    if (!std::isfinite(currentNorth)) {
        Say(res::line::kNorthUnreadable, AlertIf(interactive));
        return false;
    }
    // A toggle leaves the plan where it lies in the grid, so the
    // georeference's axis stays; a new cartographic north moves it.
    const double georefNorth =
        planMoved ? azm::GridCartoNorth(step.state, step.north) : kKeepGeoref;
    const double previousGeorefNorth =
        planMoved ? azm::GridCartoNorth(oldState, currentNorth) : kKeepGeoref;
    // The records as they were, for putting back if the new state cannot be
    // stored.
    HeldRecords records;
    const bool recordsRead = ReadRecords(records);
    const bool writeNorth = !SameAngle(step.north, currentNorth);
    const NorthWrite written = writeNorth ? SetNorthDeg(step.north, georefNorth) : NorthWrite{};
    if (written.err != NoError) {
        // The writer puts back what it can; the host may still hold a north
        // turned part of the way, or a survey point or sun not put back.
        if (written.restored)
            Say(res::northLine::kNotChanged, AlertIf(interactive));
        else
            Say(Text(res::northLine::kNotChangedTo, {Arg::Degrees(step.north), Held(written)}),
                AlertIf(interactive));
        return false;
    }
    // A new cartographic north that leaves the project north as it is (true
    // north on, the convergence refreshed) still moves the plan in the grid.
    const bool turnGeorefOnly = planMoved && !writeNorth;
    bool georefTurned = written.georefTurned;
    if (turnGeorefOnly) {
        const GeorefTurn turn = SetGeorefAxis(georefNorth);
        georefTurned = turn == GeorefTurn::Turned;
        if (turn != GeorefTurn::Unchanged && turn != GeorefTurn::Turned) {
            Say(turn == GeorefTurn::Unreadable ? res::northLine::kGeorefPlaceUnreadable
                                               : res::northLine::kGeorefNotTurned,
                AlertIf(interactive));
            return false;
        }
    }
    if (!StoreState({oldState, vexal::NormDeg(currentNorth)},
                    {step.state, vexal::NormDeg(step.north)})) {
        if (turnGeorefOnly)
            (void)SetGeorefAxis(previousGeorefNorth);
        UndoUnstoredNorth(currentNorth, previousGeorefNorth, writeNorth,
                          recordsRead ? &records : nullptr, interactive);
        return false;
    }

    const State& st = step.state;
    std::string said;
    if (st.trueNorthOn) {
        said = Text(res::northLine::kTrueOn, {Arg::Degrees(step.north), Arg::Degrees(st.cartoNorth),
                                              Arg::Degrees(st.convergence)});
    } else if (oldState.trueNorthOn) {
        said = Text(res::northLine::kTrueOff, {Arg::Degrees(step.north), Arg::Degrees(currentNorth),
                                               Arg::Degrees(oldState.convergence)});
    } else {
        said = Text(res::northLine::kGrid, {Arg::Degrees(step.north)});
    }
    // A georeference turned with it is said in the same line: Undo does not
    // bring it back, and IFC exports it.
    if (georefTurned)
        said =
            Text(res::northLine::kGeorefTurned, {said, Arg::Degrees(azm::PlanXAngle(georefNorth))});
    Say(Text(res::line::kSentence, {said}), Voice::Quiet);
    return true;
}

// Whether carrying the step out turns the north, which a locked survey
// point keeps.
bool TurnsNorth(const Step& step, double currentNorth) {
    return step.ok && std::isfinite(currentNorth) && !SameAngle(step.north, currentNorth);
}

// Whether the palette asks for the angle it already shows.
bool ShownAlready(double cartoNorth, const State& st, double north) {
    return std::fabs(vexal::NormDeg(cartoNorth) - azm::ShownCartoNorth(st, north)) < kSameAngleDeg;
}

void ToggleNow(bool interactive) {
    Start start;
    LocationGrant grant(res::northLine::kUnchanged, res::ask::kChangeNorth);
    if (!Open(interactive, grant, start))
        return;
    const State& st = start.st;
    const Step step = azm::Toggle(st, start.north, start.place.latitude, start.place.longitude);
    if (TurnsNorth(step, start.north) && !grant.LiftLock())
        return;
    const bool applied = Apply(step, start.north, st, interactive);
    // The lock back and the reservation given up before the user reads the
    // menu's and the palette's state.
    grant.Close();
    // What the project now holds is known here; a read-back could fail.
    const State& held = applied ? step.state : st;
    UpdateMenuCheck(held);
    TellShownChanged(held);
}

void SetCartoNow(double cartoNorth) {
    Start start;
    LocationGrant grant(res::northLine::kUnchanged, res::ask::kChangeNorth);
    // Nothing at all for the angle shown, not even the question whether to
    // reserve the location for it.
    grant.AskOnlyIf([cartoNorth] {
        API_PlaceInfo place{};
        State st;
        return !(ReadPlace(place) && LoadState(st) &&
                 ShownAlready(cartoNorth, st, NorthDegOf(place)));
    });
    if (!Open(true, grant, start))
        return;
    const State& st = start.st;
    // The reservation may have brought the angle asked for.
    if (ShownAlready(cartoNorth, st, start.north))
        return;
    const Step step = azm::SetCarto(st, cartoNorth, start.place.latitude, start.place.longitude);
    if (TurnsNorth(step, start.north) && !grant.LiftLock())
        return;
    const bool applied = Apply(step, start.north, st, true, true);
    grant.Close();
    TellShownChanged(applied ? step.state : st);
}

void SetCartoThenToggleNow(double cartoNorth) {
    // The palette hears once, after the lock is back and the reservation
    // given up, what the last of the two commands left.
    ShownBatch once;
    // One click, one question: both commands find the reservation and the
    // unlocking already done.
    LocationGrant grant(res::northLine::kUnchanged, res::ask::kChangeNorth);
    if (!grant.Open(true) || !grant.LiftLock())
        return;
    SetCartoNow(cartoNorth);
    ToggleNow(true);
    grant.Close();
}

}  // namespace

void ToggleNorth(bool interactive) {
    AsOneCommand(interactive ? Action::Toggle : Action::ViewNorth, interactive,
                 [interactive] { ToggleNow(interactive); });
}

void SetCartoNorth(double cartoNorth) {
    AsOneCommand(Action::SetCarto, true, [cartoNorth] { SetCartoNow(cartoNorth); });
}

void SetCartoThenToggle(double cartoNorth) {
    AsOneCommand(Action::SetCartoThenToggle, true,
                 [cartoNorth] { SetCartoThenToggleNow(cartoNorth); });
}

}  // namespace azm::glue
