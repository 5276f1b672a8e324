#include "north/Georeference.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "geodesy/Borders.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/Krovak.hpp"
#include "geodesy/NorthAngles.hpp"

namespace azm {

namespace {

// A plan vector in the grid's east and north components.
void PlanToGrid(double planX, double planY, double cartoNorth, double& east, double& north) {
    const GridAxis ax = PlanXAxis(cartoNorth);
    // The plan's y axis is the x axis turned by +90°: (−ordinate, abscissa).
    east = planX * ax.abscissa - planY * ax.ordinate;
    north = planX * ax.ordinate + planY * ax.abscissa;
}

// Whether `text`, its ASCII letters in lower case, contains `part` (lower case).
bool Has(const std::string& text, const std::string& part) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower.find(part) != std::string::npos;
}

// The S-JTSK EPSG code that an "EPSG:" name ends in, else 0.
int SjtskCode(const std::string& name) {
    if (!Has(name, "epsg"))
        return 0;
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    std::size_t start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    if (start == end || end - start > 5 || start == 0 || name[start - 1] != ':')
        return 0;
    const int code = std::stoi(name.substr(start, end - start));
    return code == 5513 || code == 5514 || code == 8352 || code == 8353 ? code : 0;
}

}  // namespace

CrsNames CrsOf(GridSystem system) {
    // The vertical datum is written as text: Bpv, whose code is EPSG:8357.
    if (system == GridSystem::Jtsk03)
        return {"EPSG:8353",       "S-JTSK [JTSK03] / Krovak East North",
                "S-JTSK [JTSK03]", "Bpv",
                "Křovák",          ""};
    return {"EPSG:5514", "S-JTSK / Krovak East North", "S-JTSK", "Bpv", "Křovák", ""};
}

bool NamesSjtsk(const std::string& name) {
    return SjtskCode(name) != 0 || Has(name, "jtsk") || Has(name, "krovak") ||
           Has(name, "křovák") || Has(name, "kŘovÁk");
}

StoredGeoref ReadStored(const std::string& name, double eastings, double northings) {
    StoredGeoref out;
    const bool position = HoldsPosition(eastings, northings);
    if (!position && name.empty())
        return out;
    out.kind = StoredKind::Foreign;
    if (!position || !NamesSjtsk(name))
        return out;
    const int code = SjtskCode(name);
    out.system = code == 8352 || code == 8353 || Has(name, "jtsk03") ? GridSystem::Jtsk03
                                                                     : GridSystem::Sjtsk;
    out.southWest = code == 5513 || code == 8352;
    if (eastings < 0.0 && northings < 0.0) {
        out.yx = {-eastings, -northings};
    } else if (eastings > 0.0 && northings > 0.0) {
        out.yx = {std::min(eastings, northings), std::max(eastings, northings)};
    } else {
        return out;  // a sign each way is no S-JTSK position
    }
    out.kind = StoredKind::Sjtsk;
    return out;
}

LocationGap GapToLocation(GridYX typed, GridYX fromLocation) {
    LocationGap out;
    out.distance = std::hypot(typed.y - fromLocation.y, typed.x - fromLocation.x);
    out.ask = !(out.distance <= kLocationToleranceM);
    return out;
}

double GridCartoNorth(const State& st, double north) {
    if (!std::isfinite(north))
        return std::nan("");
    return st.trueNorthOn ? vexal::NormDeg(st.cartoNorth) : vexal::NormDeg(north);
}

GridAxis PlanXAxis(double cartoNorth) {
    const double a = (90.0 - cartoNorth) * vexal::kDegToRad;
    return {std::cos(a), std::sin(a)};
}

GridYX ProposeSurveyYX(LatLon origin, double surveyX, double surveyY, double cartoNorth,
                       GridSystem system) {
    double latB = 0.0, lonB = 0.0, e = 0.0, n = 0.0, de = 0.0, dn = 0.0;
    if (system == GridSystem::Jtsk03)
        vexal::EtrsToJtsk03(origin.lat, origin.lon, latB, lonB);
    else
        (void)vexal::Wgs84ToSjtsk(origin.lat, origin.lon, latB, lonB);
    vexal::KrovakEN(latB, lonB, e, n);
    PlanToGrid(surveyX, surveyY, cartoNorth, de, dn);
    return {-(e + de), -(n + dn)};
}

LatLon OriginFromSurvey(GridYX survey, double surveyX, double surveyY, double cartoNorth,
                        GridSystem system) {
    double de = 0.0, dn = 0.0, latB = 0.0, lonB = 0.0;
    PlanToGrid(surveyX, surveyY, cartoNorth, de, dn);
    vexal::KrovakInverseEN(-survey.y - de, -survey.x - dn, latB, lonB);
    LatLon out;
    if (system == GridSystem::Jtsk03)
        vexal::Jtsk03ToEtrs(latB, lonB, out.lat, out.lon);
    else
        (void)vexal::SjtskToWgs84(latB, lonB, out.lat, out.lon);
    return out;
}

int DatumStepAt(LatLon at, GridSystem system) {
    return system == GridSystem::Jtsk03 ? 8365 : vexal::SjtskTransformationCode(at.lat, at.lon);
}

std::vector<GridSystem> GridsOffered(LatLon location) {
    if (vexal::CountryAt(location.lat, location.lon) == vexal::Country::Slovakia)
        return {GridSystem::Jtsk03, GridSystem::Sjtsk};
    return {GridSystem::Sjtsk};
}

double GridScaleAt(GridYX at) {
    double latB = 0.0, lonB = 0.0;
    vexal::KrovakInverseEN(-at.y, -at.x, latB, lonB);
    return vexal::KrovakScale(latB, lonB);
}

double CombinedScaleAt(GridYX at, double height) {
    double latB = 0.0, lonB = 0.0;
    vexal::KrovakInverseEN(-at.y, -at.x, latB, lonB);
    return vexal::CombinedScale(latB, lonB, height);
}

bool HoldsPosition(double eastings, double northings) {
    return std::isfinite(eastings) && std::isfinite(northings) &&
           (eastings != 0.0 || northings != 0.0);
}

double PlanXAngle(double cartoNorth) {
    const double a = vexal::NormDeg(90.0 - cartoNorth);
    return a > 180.0 ? a - 360.0 : a;
}

SurveyYXCheck CheckSurveyYX(GridYX yx) {
    if (!(std::isfinite(yx.y) && yx.y > 0.0 && std::isfinite(yx.x) && yx.x > 0.0))
        return SurveyYXCheck::NotPositive;
    if (yx.y > yx.x)
        return SurveyYXCheck::ProbablySwapped;
    const LatLon at = OriginFromSurvey(yx, 0.0, 0.0, 90.0);
    return InCzSk(at.lat, at.lon) ? SurveyYXCheck::Plausible : SurveyYXCheck::OutsideArea;
}

}  // namespace azm
