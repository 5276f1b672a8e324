// The georeference command: the project's map conversion for IFC in S-JTSK
// from the survey point's coordinates, written with the project's
// geo-location and judged by reading it back.
#include "Src/GeoreferenceCommand.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Src/Command.hpp"
#include "Src/GeoreferenceDialog.hpp"
#include "Src/LocationGrant.hpp"
#include "Src/NorthCommands.hpp"
#include "Src/ProjectData.hpp"
#include "Src/Report.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/Krovak.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/Text.hpp"
#include "kit/Texts.hpp"
#include "north/Said.hpp"

namespace azm::glue {

using vexal::U;
using vexal::Utf8;

namespace {

// What the dialog opens with: the georeference the project holds, or, when it
// holds none in S-JTSK, the survey point estimated from the project's
// location. The kit's geo-location gives the latitude and longitude as the
// project's location and the survey point only as a position in the project,
// so they are taken to describe the project origin and carried from it to
// the survey point; the survey point's height likewise is the location's
// altitude plus its z. A georeference in another system is shown as it is
// and never read as S-JTSK.
GeorefForm FormFor(const API_GeoLocation& geo, const State& st) {
    GeorefForm form;
    const API_GeoReferenceData& ref = geo.geoReferenceData;
    form.cartoNorth = azm::GridCartoNorth(st, geo.placeInfo.north / vexal::kDegToRad);
    form.surveyX = geo.surveyPointPosition.x;
    form.surveyY = geo.surveyPointPosition.y;
    form.storedName = Utf8(ref.name);
    form.storedEastings = ref.eastings;
    form.storedNorthings = ref.northings;
    form.stored = azm::ReadStored(form.storedName, ref.eastings, ref.northings);
    form.location = {geo.placeInfo.latitude, geo.placeInfo.longitude};
    form.offered = azm::GridsOffered(form.location);
    form.system = form.offered.front();
    if (form.stored.kind == azm::StoredKind::Sjtsk) {
        // A factor written before stays ticked; another system's never is.
        form.writeScale = ref.scale != 1.0 && std::isfinite(ref.scale) && ref.scale > 0.0;
        // A stored grid stays the choice, offered also outside its country.
        form.system = form.stored.system;
        if (std::find(form.offered.begin(), form.offered.end(), form.system) == form.offered.end())
            form.offered.insert(form.offered.begin(), form.system);
        form.survey = form.stored.yx;
        form.height = ref.orthogonalHeight;
    } else if (!azm::InCzSk(geo.placeInfo.latitude, geo.placeInfo.longitude)) {
        // An S-JTSK estimate for München would be a number with no meaning.
        form.outsideArea = true;
        form.height = geo.placeInfo.altitude + geo.surveyPointPosition.z;
    } else {
        form.estimate = true;
        form.survey = azm::ProposeSurveyYX(form.location, form.surveyX, form.surveyY,
                                           form.cartoNorth, form.system);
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
    const azm::CrsNames crs = azm::CrsOf(form.system);
    std::string line = azm::Said("georeference ") + crs.name + azm::Said(" uložena: Y ") +
                       azm::Decimal(form.survey.y, 3) + azm::Said(" m, X ") +
                       azm::Decimal(form.survey.x, 3) + azm::Said(" m, výška ") +
                       azm::Decimal(form.height, 3) + azm::Said(" m ") + crs.verticalDatum +
                       azm::Said(", natočení osy x ") + azm::Deg(azm::PlanXAngle(form.cartoNorth)) +
                       azm::Said(" (kartografický sever ") + azm::Deg(form.cartoNorth) + ").";
    if (written.geoReferenceData.scale != 1.0)
        line += azm::Said(" Měřítko ") + azm::Decimal(written.geoReferenceData.scale, 8) +
                azm::Said(" (kombinovaný faktor).");
    if (form.setLocation) {
        // Within a kilometre or so of a border the steps differ by a metre.
        const int step = azm::DatumStepAt({written.placeInfo.latitude, written.placeInfo.longitude},
                                          form.system);
        line += azm::Said(" Poloha projektu: ") + azm::Decimal(written.placeInfo.latitude, 6) +
                azm::Said("° s. š., ") + azm::Decimal(written.placeInfo.longitude, 6) +
                azm::Said("° v. d. (převod EPSG:") + std::to_string(step) + " " +
                vexal::DatumStepName(step) + ").";
    }
    // A south-west grid's name never stays over east-north values.
    if (form.stored.kind == azm::StoredKind::Sjtsk && form.stored.southWest)
        line += azm::Said(" Georeference uložená jako ") + form.storedName +
                azm::Said(" je zapsána jako ") + crs.name + azm::Said(" (E = −Y, N = −X).");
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
    API_GeoLocation first{};
    if (!ReadGeo(first)) {
        Say(res::line::kPlaceUnreadable, Voice::Alert);
        return;
    }
    API_GeoLocation target = first;
    API_GeoReferenceData& ref = target.geoReferenceData;
    // All six texts, so that nothing of another system stays beside S-JTSK's.
    const azm::CrsNames crs = azm::CrsOf(form.system);
    ref.name = U(crs.name);
    ref.description = U(crs.description);
    ref.geodeticDatum = U(crs.geodeticDatum);
    ref.verticalDatum = U(crs.verticalDatum);
    ref.mapProjection = U(crs.mapProjection);
    ref.mapZone = U(crs.mapZone);
    // EPSG:5514 and 8353 are east-north: easting = −Y, northing = −X.
    ref.eastings = -form.survey.y;
    ref.northings = -form.survey.x;
    ref.orthogonalHeight = form.height;
    const azm::GridAxis axis = azm::PlanXAxis(form.cartoNorth);
    ref.xAxisAbscissa = axis.abscissa;
    ref.xAxisOrdinate = axis.ordinate;
    // IfcMapConversion's Scale: plan distances times it are grid distances.
    ref.scale = form.writeScale ? azm::CombinedScaleAt(form.survey, form.height) : 1.0;
    if (form.setLocation) {
        const azm::LatLon origin = azm::OriginFromSurvey(form.survey, form.surveyX, form.surveyY,
                                                         form.cartoNorth, form.system);
        target.placeInfo.latitude = origin.lat;
        target.placeInfo.longitude = origin.lon;
    }

    NoteBeforeWrite(&first);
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

// A distance for the user: metres near, kilometres far.
std::string Distance(double metres) {
    return metres < 10000.0 ? azm::Decimal(metres, 0) + " m"
                            : azm::Decimal(metres / 1000.0, 1) + " km";
}

// What the user wants once the dialog was confirmed.
enum class Next { Write, Back, Stop };

// A georeference in another system is replaced only when the user says so.
Next AskReplace(const GeorefForm& form) {
    const std::string name =
        form.storedName.empty() ? std::string("bez názvu") : "„" + form.storedName + "“";
    const std::string text = "Projekt má georeferenci v jiném systému než S-JTSK: " + name +
                             ", E " + azm::Decimal(form.storedEastings, 3) + " m, N " +
                             azm::Decimal(form.storedNorthings, 3) +
                             " m. Nahrazením se celá přepíše georeferencí " +
                             azm::CrsOf(form.system).name + " s Y a X, které jste zadali.";
    if (DG::WarningAlert(U("Nahradit georeferenci v jiném systému?"), U(text), U("Nahradit"),
                         U("Zrušit")) == DG::Accept)
        return Next::Write;
    Say(azm::Said("georeference ") + form.storedName + azm::Said(" zůstala beze změny."),
        Voice::Quiet);
    return Next::Stop;
}

// Typed Y and X far from where the Project Location puts the survey point
// are written only after a question that shows both places: a Bratislava
// survey typed into a Praha project would otherwise map the model 300 km
// away without a word.
Next AskFarFromLocation(GeorefForm& form, const API_GeoLocation& geo) {
    if (form.setLocation)
        return Next::Write;  // the location follows Y and X anyway
    const double lat = geo.placeInfo.latitude, lon = geo.placeInfo.longitude;
    const azm::GridYX there =
        azm::ProposeSurveyYX({lat, lon}, form.surveyX, form.surveyY, form.cartoNorth, form.system);
    const azm::LocationGap gap = azm::GapToLocation(form.survey, there);
    if (!gap.ask)
        return Next::Write;
    const std::string location = "Umístění projektu (" + azm::Decimal(lat, 6) + "° s. š., " +
                                 azm::Decimal(lon, 6) + "° v. d.)";
    std::string text = "Zadali jste Y " + azm::Decimal(form.survey.y, 3) + " m, X " +
                       azm::Decimal(form.survey.x, 3) + " m. ";
    if (std::isfinite(gap.distance))
        text += location + " dává geodetickému bodu Y " + azm::Decimal(there.y, 3) + " m, X " +
                azm::Decimal(there.x, 3) + " m, " + Distance(gap.distance) + " od zadaných.";
    else
        text += location + " leží mimo oblast zobrazení Křovák, vzdálenost nelze určit.";
    text +=
        "\n\nZapsat, jak jsou: zapíše Y a X, Umístění projektu nechá beze změny."
        "\nZpět: nic nezapíše a vrátí vás do okna georeference."
        "\nZapsat a nastavit polohu: zapíše Y a X a zeměpisnou šířku a délku projektu nastaví "
        "podle nich.";
    switch (DG::WarningAlert(U("Y a X neleží u Umístění projektu."), U(text), U("Zapsat, jak jsou"),
                             U("Zpět"), U("Zapsat a nastavit polohu"))) {
        case DG::Accept:
            return Next::Write;
        case DG::Third:
            form.setLocation = true;
            return Next::Write;
        default:
            return Next::Back;
    }
}

// The checks and questions between the dialog's OK and the write.
Next Confirm(GeorefForm& form, const API_GeoLocation& geo) {
    const std::string implausible = Implausible(form);
    if (!implausible.empty()) {
        Say(implausible, Voice::Alert);
        return Next::Stop;
    }
    if (form.stored.kind == azm::StoredKind::Foreign && AskReplace(form) == Next::Stop)
        return Next::Stop;
    return AskFarFromLocation(form, geo);
}

}  // namespace

void GeoreferenceCommand() {
    // Reserved, if the user lets it, before the dialog opens: the values it
    // shows are then the server's.
    LocationGrant grant(res::georefLine::kUnchanged, res::ask::kStoreGeoref);
    if (!grant.Open(true))
        return;
    API_GeoLocation geo{};
    if (!ReadGeo(geo)) {
        Say(res::line::kPlaceUnreadable, Voice::Alert);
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
    // "Back" from a question opens the dialog again with what was typed.
    for (;;) {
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
        if (!accepted)
            return;
        const Next next = Confirm(form, geo);
        if (next == Next::Back)
            continue;
        if (next == Next::Write)
            WriteGeoreference(form, grant);
        return;
    }
}

}  // namespace azm::glue
