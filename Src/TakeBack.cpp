// The take-back command: what the add-on's last command changed, put back as
// it was, judged by what the host holds afterwards.
#include "Src/TakeBack.hpp"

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

namespace azm::glue {
namespace {

constexpr double kSameNorthDeg = 1e-9;

// The north first, by the writer that keeps the 3D sun; then the survey
// point and the georeference exactly as they were, and both records. True
// when the project holds all of `before` afterwards.
bool PutBack(const Holding& before) {
    Holding now;
    if (!ReadHolding(now))
        return false;
    const double northDeg = before.geo.placeInfo.north / vexal::kDegToRad;
    const double nowDeg = now.geo.placeInfo.north / vexal::kDegToRad;
    if (std::fabs(std::remainder(northDeg - nowDeg, 360.0)) > kSameNorthDeg &&
        SetNorthDeg(northDeg).err != NoError)
        return false;
    API_GeoLocation geo{};
    if (ACAPI_GeoLocation_GetGeoLocation(&geo) != NoError)
        return false;
    geo.placeInfo.north = before.geo.placeInfo.north;
    geo.surveyPointPosition = before.geo.surveyPointPosition;
    geo.geoReferenceData = before.geo.geoReferenceData;
    (void)ACAPI_GeoLocation_SetGeoLocation(&geo);
    (void)PutBackRecords(before.records);
    Holding after;
    return ReadHolding(after) && SameHolding(after, before);
}

// What the project holds again, known from what was put back (a read could
// fail), for the line that says so.
std::string Restored(const Holding& held, const State& st) {
    const double north = vexal::NormDeg(held.geo.placeInfo.north / vexal::kDegToRad);
    return Text(
        st.trueNorthOn ? res::takeBackLine::kRestoredTrue : res::takeBackLine::kRestoredGrid,
        {Arg::Degrees(north)});
}

void TakeBackNow() {
    const std::optional<LastChange> last = TheLastChange();
    if (!last) {
        Refuse(res::takeBackLine::kNothingToTakeBack, Voice::Alert);
        return;
    }
    LocationGrant grant(res::takeBackLine::kUnchanged, res::ask::kTakeBack);
    if (!grant.Open(true))
        return;
    Holding now;
    if (!ReadHolding(now)) {
        Refuse(res::line::kPlaceUnreadable, Voice::Alert);
        return;
    }
    // Put back over someone else's change, the add-on would undo that too.
    if (!SameHolding(now, last->after)) {
        Refuse(res::takeBackLine::kChangedOtherwise, Voice::Alert);
        return;
    }
    if (!grant.LiftLock())
        return;
    bool back = false;
    try {
        back = PutBack(last->before);
    } catch (...) {
        // Broken off in the middle, the project would hold part of each: what
        // the take-back changed goes back before the boundary tells the user.
        try {
            (void)PutBack(last->after);
        } catch (...) {
        }
        throw;
    }
    // Taken back in part, the project would hold a north its record was not
    // written for: what the take-back changed goes back too.
    const bool asItWas = back || PutBack(last->after);
    grant.Close();
    State st;
    const bool stateKnown =
        StateIn(back ? last->before.records.north : last->after.records.north,
                (back ? last->before : last->after).geo.placeInfo.north / vexal::kDegToRad, st);
    if (back) {
        Say(stateKnown ? Restored(last->before, st) : Text(res::takeBackLine::kRestored),
            Voice::Quiet);
    } else if (asItWas) {
        Say(res::takeBackLine::kFailed, Voice::Alert);
    } else {
        API_PlaceInfo place{};
        Say(ACAPI_GeoLocation_GetPlaceSets(&place) == NoError
                ? Text(res::takeBackLine::kFailedInPart,
                       {Arg::Degrees(vexal::NormDeg(place.north / vexal::kDegToRad))})
                : Text(res::takeBackLine::kFailedInPartUnread),
            Voice::Alert);
    }
    if (asItWas && stateKnown) {
        UpdateMenuCheck(st);
        TellShownChanged(st);
    } else {
        UpdateMenuCheck();
        TellShownChanged();
    }
}

}  // namespace

void TakeBackLastChange() {
    AsOneCommand(Action::TakeBack, true, TakeBackNow);
}

}  // namespace azm::glue
