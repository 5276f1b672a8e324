// The georeference command: the project's map conversion for IFC in S-JTSK
// from the survey point's coordinates, written with the project's
// geo-location and judged by reading it back.
#include "Src/GeoreferenceCommand.hpp"

#include <cmath>
#include <string>

#include "Src/GeoreferenceDialog.hpp"
#include "Src/LocationGrant.hpp"
#include "Src/NorthCommands.hpp"
#include "Src/ProjectData.hpp"
#include "Src/Report.hpp"
#include "geodesy/Krovak.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/Text.hpp"
#include "north/Said.hpp"

namespace azm::glue {

using vexal::U;
using vexal::Utf8;

namespace {

// A stored text, or the S-JTSK default where the project holds none.
std::string TextOr(const GS::UniString& stored, const std::string& fallback) {
    const std::string text = Utf8(stored);
    return text.empty() ? fallback : text;
}

// What the dialog opens with: the georeference the project holds, or, when it
// holds none, the survey point estimated from the project's location. The
// kit's geo-location gives the latitude and longitude as the project's
// location and the survey point only as a position in the project, so they
// are taken to describe the project origin and carried from it to the survey
// point; the survey point's height likewise is the location's altitude plus
// its z.
GeorefForm FormFor(const API_GeoLocation& geo, const State& st) {
    GeorefForm form;
    const API_GeoReferenceData& ref = geo.geoReferenceData;
    form.cartoNorth = azm::GridCartoNorth(st, geo.placeInfo.north / vexal::kDegToRad);
    form.surveyX = geo.surveyPointPosition.x;
    form.surveyY = geo.surveyPointPosition.y;
    const azm::CrsNames sjtsk = azm::SjtskCrs();
    form.crs = {TextOr(ref.name, sjtsk.name), TextOr(ref.geodeticDatum, sjtsk.geodeticDatum),
                TextOr(ref.verticalDatum, sjtsk.verticalDatum),
                TextOr(ref.mapProjection, sjtsk.mapProjection)};
    if (azm::HoldsPosition(ref.eastings, ref.northings)) {
        form.survey = {-ref.eastings, -ref.northings};
        form.height = ref.orthogonalHeight;
    } else if (!azm::InCzSk(geo.placeInfo.latitude, geo.placeInfo.longitude)) {
        // An S-JTSK estimate for München would be a number with no meaning.
        form.outsideArea = true;
        form.height = geo.placeInfo.altitude + geo.surveyPointPosition.z;
    } else {
        form.estimate = true;
        form.survey = azm::ProposeSurveyYX({geo.placeInfo.latitude, geo.placeInfo.longitude},
                                           form.surveyX, form.surveyY, form.cartoNorth);
        form.height = geo.placeInfo.altitude + geo.surveyPointPosition.z;
    }
    return form;
}

bool SameTexts(const API_GeoReferenceData& a, const API_GeoReferenceData& b) {
    return Utf8(a.name) == Utf8(b.name) && Utf8(a.description) == Utf8(b.description) &&
           Utf8(a.geodeticDatum) == Utf8(b.geodeticDatum) &&
           Utf8(a.verticalDatum) == Utf8(b.verticalDatum) &&
           Utf8(a.mapProjection) == Utf8(b.mapProjection) && Utf8(a.mapZone) == Utf8(b.mapZone);
}

// Whether the host holds the geo-location `want`: the georeference as it was
// written, and the place and the survey point as they were.
bool Holds(const API_GeoLocation& have, const API_GeoLocation& want) {
    const API_GeoReferenceData& h = have.geoReferenceData;
    const API_GeoReferenceData& w = want.geoReferenceData;
    return SameTexts(h, w) && h.eastings == w.eastings && h.northings == w.northings &&
           h.orthogonalHeight == w.orthogonalHeight && h.xAxisAbscissa == w.xAxisAbscissa &&
           h.xAxisOrdinate == w.xAxisOrdinate && h.scale == w.scale &&
           have.placeInfo.north == want.placeInfo.north &&
           have.placeInfo.latitude == want.placeInfo.latitude &&
           have.placeInfo.longitude == want.placeInfo.longitude &&
           have.surveyPointPosition.x == want.surveyPointPosition.x &&
           have.surveyPointPosition.y == want.surveyPointPosition.y &&
           have.surveyPointPosition.z == want.surveyPointPosition.z;
}

bool ReadGeo(API_GeoLocation& geo) {
    geo = API_GeoLocation{};
    return ACAPI_GeoLocation_GetGeoLocation(&geo) == NoError;
}

std::string SuccessLine(const GeorefForm& form, const API_GeoLocation& written) {
    std::string line = azm::Said("georeference ") + form.crs.name + azm::Said(" uložena: Y ") +
                       azm::Decimal(form.survey.y, 3) + azm::Said(" m, X ") +
                       azm::Decimal(form.survey.x, 3) + azm::Said(" m, výška ") +
                       azm::Decimal(form.height, 3) + azm::Said(" m ") + form.crs.verticalDatum +
                       azm::Said(", natočení osy x ") + azm::Deg(azm::PlanXAngle(form.cartoNorth)) +
                       azm::Said(" (kartografický sever ") + azm::Deg(form.cartoNorth) + ").";
    if (form.setLocation) {
        line += azm::Said(" Poloha projektu: ") + azm::Decimal(written.placeInfo.latitude, 6) +
                azm::Said("° s. š., ") + azm::Decimal(written.placeInfo.longitude, 6) +
                azm::Said("° v. d.");
    }
    return line;
}

// Why typed Y and X cannot be written, empty when they can: checked before
// anything is written.
std::string Implausible(const GeorefForm& form) {
    const std::string y = azm::Decimal(form.survey.y, 3);
    const std::string x = azm::Decimal(form.survey.x, 3);
    switch (azm::CheckSurveyYX(form.survey)) {
        case azm::SurveyYXCheck::Plausible:
            if (std::isfinite(form.height))
                return std::string();
            break;
        case azm::SurveyYXCheck::ProbablySwapped:
            return azm::Said("Y a X geodetického bodu jsou nejspíš prohozené: Y ") + y +
                   azm::Said(" m je větší než X ") + x +
                   azm::Said(" m, a tak to v ČR ani v SR nikdy není; georeference nebyla uložena.");
        case azm::SurveyYXCheck::OutsideArea:
            return azm::Said("Y ") + y + azm::Said(" m a X ") + x +
                   azm::Said(
                       " m neleží v ČR ani v SR, kde doplněk sever natáčí; georeference nebyla "
                       "uložena. Zkontrolujte Y a X ze zaměření.");
        case azm::SurveyYXCheck::NotPositive:
            break;
    }
    return azm::Said(
        "Y a X geodetického bodu musí být kladné souřadnice S-JTSK v metrech; georeference "
        "nebyla uložena.");
}

// Writes what the dialog confirmed; every failure is said, and leaves the
// geo-location as it was read. `grant` lifts a survey point's lock if the
// host refuses the write for it, as Environment_Control does.
void WriteGeoreference(const GeorefForm& form, LocationGrant& grant) {
    const std::string implausible = Implausible(form);
    if (!implausible.empty()) {
        Say(implausible, Voice::Alert);
        return;
    }
    API_GeoLocation first{};
    if (!ReadGeo(first)) {
        Say(kPlaceUnreadable, Voice::Alert);
        return;
    }
    API_GeoLocation target = first;
    API_GeoReferenceData& ref = target.geoReferenceData;
    ref.name = U(form.crs.name);
    ref.geodeticDatum = U(form.crs.geodeticDatum);
    ref.verticalDatum = U(form.crs.verticalDatum);
    ref.mapProjection = U(form.crs.mapProjection);
    // EPSG:5514 is east-north: easting = −Y, northing = −X.
    ref.eastings = -form.survey.y;
    ref.northings = -form.survey.x;
    ref.orthogonalHeight = form.height;
    const azm::GridAxis axis = azm::PlanXAxis(form.cartoNorth);
    ref.xAxisAbscissa = axis.abscissa;
    ref.xAxisOrdinate = axis.ordinate;
    ref.scale = 1.0;
    if (form.setLocation) {
        const azm::LatLon origin =
            azm::OriginFromSurvey(form.survey, form.surveyX, form.surveyY, form.cartoNorth);
        target.placeInfo.latitude = origin.lat;
        target.placeInfo.longitude = origin.lon;
    }

    GSErrCode err = ACAPI_GeoLocation_SetGeoLocation(&target);
    // The lock keeps only the north and the survey point, which this write
    // leaves as they are; should the host refuse it for the lock all the
    // same, the user is asked, as for the north.
    if (err == APIERR_NOTEDITABLE && grant.SurveyPointLocked()) {
        if (!grant.LiftLock())
            return;
        err = ACAPI_GeoLocation_SetGeoLocation(&target);
    }
    API_GeoLocation now{};
    const bool read = ReadGeo(now);
    if (err == NoError && read && Holds(now, target)) {
        Say(SuccessLine(form, target), Voice::Quiet);
        if (!azm::InCzSk(target.placeInfo.latitude, target.placeInfo.longitude))
            Say(azm::Said("Umístění projektu (") + azm::Decimal(target.placeInfo.latitude, 6) +
                    azm::Said("° s. š., ") + azm::Decimal(target.placeInfo.longitude, 6) +
                    azm::Said("° v. d.) leží mimo ČR a SR, daleko od zapsaných Y a X; zkontrolujte "
                              "zeměpisnou šířku a délku projektu."),
                Voice::Quiet);
        return;
    }
    // The host may have taken part of it: put back what was read.
    if (!read || !Holds(now, first))
        (void)ACAPI_GeoLocation_SetGeoLocation(&first);
    API_GeoLocation after{};
    if (ReadGeo(after) && Holds(after, first)) {
        Say(azm::Said("georeferenci se nepodařilo uložit, Umístění projektu zůstalo beze změny."),
            Voice::Alert);
    } else {
        Say(azm::Said("georeferenci se nepodařilo uložit a původní Umístění projektu se nepodařilo "
                      "vrátit; zkontrolujte ho."),
            Voice::Alert);
    }
}

}  // namespace

void GeoreferenceCommand() {
    // Reserved, if the user lets it, before the dialog opens: the values it
    // shows are then the server's.
    LocationGrant grant(azm::Said("georeference zůstala beze změny"), "uložit georeferenci");
    if (!grant.Open(true))
        return;
    API_GeoLocation geo{};
    if (!ReadGeo(geo)) {
        Say(kPlaceUnreadable, Voice::Alert);
        return;
    }
    // The form's grid rotation comes from the stored state; one that cannot
    // be read would show the rotation of a state the project may not have.
    State stored;
    if (!LoadState(stored)) {
        Say(azm::Said("stav doplňku se nepodařilo přečíst z projektu, georeference zůstala beze "
                      "změny."),
            Voice::Alert);
        return;
    }
    GeorefForm form = FormFor(geo, stored);
    bool accepted = false;
    try {
        GeorefDialog dialog(form);
        if (!dialog.IsComplete()) {
            Say(azm::Said("okno georeference se nepodařilo otevřít."), Voice::Quiet);
            return;
        }
        accepted = dialog.Invoke();
        form = dialog.Result();
    } catch (...) {
        // Out of memory: the framework itself throws nothing.
        Say(azm::Said("okno georeference se nepodařilo otevřít."), Voice::Quiet);
        return;
    }
    if (accepted)
        WriteGeoreference(form, grant);
}

}  // namespace azm::glue
