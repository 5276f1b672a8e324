// One user action, one undoable command, and what the project held before
// and after the add-on's last one.
#include "Src/Command.hpp"

#include <cmath>
#include <exception>

#include "Src/NorthWriter.hpp"
#include "Src/Report.hpp"
#include "Src/Shown.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Texts.hpp"

namespace azm::glue {
namespace {

// Inside the command a user action opened: what runs now belongs to it.
bool gInCommand = false;
std::optional<LastChange> gLast;
// What NoteBeforeWrite found in the command open now: tried, and read.
bool gBeforeTried = false;
std::optional<Holding> gBefore;

// The add-on's own name for the step; empty, Archicad names it after the
// menu command (ACAPinc.h).
GS::UniString UndoName(Action action) {
    GS::UniString name;
    if (!RSGetIndString(&name, res::kUndoNames, static_cast<Int32>(action),
                        ACAPI_GetOwnResModule()))
        name = GS::UniString();
    return name;
}

bool SameGeoreference(const API_GeoReferenceData& a, const API_GeoReferenceData& b) {
    return a.name == b.name && a.description == b.description &&
           a.geodeticDatum == b.geodeticDatum && a.verticalDatum == b.verticalDatum &&
           a.mapProjection == b.mapProjection && a.mapZone == b.mapZone &&
           a.eastings == b.eastings && a.northings == b.northings &&
           a.orthogonalHeight == b.orthogonalHeight && a.xAxisAbscissa == b.xAxisAbscissa &&
           a.xAxisOrdinate == b.xAxisOrdinate && a.scale == b.scale;
}

}  // namespace

bool ReadHolding(Holding& out) {
    return ACAPI_GeoLocation_GetGeoLocation(&out.geo) == NoError && ReadRecords(out.records);
}

bool SameHolding(const Holding& a, const Holding& b) {
    const API_PlaceInfo& p = a.geo.placeInfo;
    const API_PlaceInfo& q = b.geo.placeInfo;
    const API_Coord3D& s = a.geo.surveyPointPosition;
    const API_Coord3D& t = b.geo.surveyPointPosition;
    return p.north == q.north && p.latitude == q.latitude && p.longitude == q.longitude &&
           p.altitude == q.altitude && s.x == t.x && s.y == t.y && s.z == t.z &&
           SameGeoreference(a.geo.geoReferenceData, b.geo.geoReferenceData) &&
           a.records == b.records;
}

void NoteBeforeWrite(const API_GeoLocation* geo) {
    if (!gInCommand || gBeforeTried)
        return;
    gBeforeTried = true;
    Holding before;
    if (geo != nullptr) {
        before.geo = *geo;
        if (ReadRecords(before.records))
            gBefore = before;
    } else if (ReadHolding(before)) {
        gBefore = before;
    }
}

void FollowUndoneChange(const API_PlaceInfo& place) {
    if (gInCommand)
        return;
    const double north = place.north / vexal::kDegToRad;
    Written last;
    Written undone;
    if (!std::isfinite(north) || !UndoneChange(north, last, undone))
        return;
    // Only the non-undoable modifiers write here (ACAPI_CallCommand, as the
    // header says): the Undo menu and Archicad's Redo stay as they are.
    (void)ACAPI_CallCommand(GS::UniString(), [&]() -> GSErrCode {
        if (SetGeorefAxis(undone.state.cartoNorth) == GeorefTurn::Refused)
            return APIERR_REFUSEDCMD;
        // The earlier state keeps Archicad's Redo explained in its turn.
        return StoreState(last, undone) ? NoError : APIERR_REFUSEDCMD;
    });
}

void AsOneCommand(Action action, bool interactive, const std::function<void()>& act) {
    if (gInCommand) {
        act();
        return;
    }
    gBeforeTried = false;
    gBefore.reset();
    bool ran = false;
    std::exception_ptr thrown;
    (void)ACAPI_CallUndoableCommand(UndoName(action), [&]() -> GSErrCode {
        ran = true;
        gInCommand = true;
        try {
            act();
        } catch (...) {
            // Told by the entry point that called, once the command is closed.
            thrown = std::current_exception();
        }
        gInCommand = false;
        return thrown ? APIERR_COMMANDFAILED : NoError;
    });
    gInCommand = false;
    if (!ran) {
        Say(res::line::kBusy, AlertIf(interactive));
        TellShownChanged();
        return;
    }
    // A command that wrote nothing leaves the last change as it was. Only a
    // change known whole can be taken back: one that cannot be compared
    // leaves nothing to take back rather than the wrong thing.
    if (gBeforeTried) {
        Holding after;
        if (!gBefore || !ReadHolding(after))
            gLast.reset();
        else if (!SameHolding(*gBefore, after))
            gLast = LastChange{*gBefore, after, action};
    }
    if (thrown)
        std::rethrow_exception(thrown);
}

std::optional<LastChange> TheLastChange() {
    return gLast;
}

void ForgetLastChange() {
    gLast.reset();
}

}  // namespace azm::glue
