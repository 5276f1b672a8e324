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
#include "north/Said.hpp"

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

// What the project holds again, for the line that says so.
std::string Restored() {
    API_PlaceInfo place{};
    State st;
    if (ACAPI_GeoLocation_GetPlaceSets(&place) != NoError || !LoadState(st))
        return azm::Said("poslední změna severu vrácena.");
    const double north = vexal::NormDeg(place.north / vexal::kDegToRad);
    const std::string which =
        st.trueNorthOn ? azm::Said("skutečný sever ") : azm::Said("kartografický sever ");
    return azm::Said("poslední změna severu vrácena: platí opět ") + which + azm::Deg(north) +
           azm::Said(", geodetický bod, georeference a stav doplňku jsou jako před ní.");
}

void TakeBackNow() {
    const std::optional<LastChange> last = TheLastChange();
    if (!last) {
        Refuse(azm::Said("doplněk od otevření projektu sever neměnil, není co vrátit."),
               Voice::Alert);
        return;
    }
    LocationGrant grant(azm::Said("nic se nevrátilo"), "vrátit poslední změnu severu");
    if (!grant.Open(true))
        return;
    Holding now;
    if (!ReadHolding(now)) {
        Refuse(kPlaceUnreadable, Voice::Alert);
        return;
    }
    // Put back over someone else's change, the add-on would undo that too.
    if (!SameHolding(now, last->after)) {
        Refuse(azm::Said("projekt se od poslední změny severu změnil jinak než doplňkem (v "
                         "Umístění projektu, krokem Zpět nebo v Teamworku); doplněk nic nevrátil."),
               Voice::Alert);
        return;
    }
    if (!grant.LiftLock())
        return;
    const bool back = PutBack(last->before);
    grant.Close();
    if (back)
        Say(Restored(), Voice::Quiet);
    else
        Say(azm::Said("poslední změnu severu se nepodařilo vrátit celou; zkontrolujte sever, "
                      "geodetický bod a georeferenci v Umístění projektu."),
            Voice::Alert);
    UpdateMenuCheck();
    TellShownChanged();
}

}  // namespace

void TakeBackLastChange() {
    AsOneCommand(Action::TakeBack, true, TakeBackNow);
}

}  // namespace azm::glue
