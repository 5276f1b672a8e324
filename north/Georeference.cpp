#include "north/Georeference.hpp"

#include <cmath>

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

}  // namespace

CrsNames SjtskCrs() {
    return {"EPSG:5514", "S-JTSK", "Bpv", "Křovák"};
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

GridYX ProposeSurveyYX(LatLon origin, double surveyX, double surveyY, double cartoNorth) {
    double latB = 0.0, lonB = 0.0, e = 0.0, n = 0.0, de = 0.0, dn = 0.0;
    vexal::Wgs84ToSjtsk(origin.lat, origin.lon, latB, lonB);
    vexal::KrovakEN(latB, lonB, e, n);
    PlanToGrid(surveyX, surveyY, cartoNorth, de, dn);
    return {-(e + de), -(n + dn)};
}

LatLon OriginFromSurvey(GridYX survey, double surveyX, double surveyY, double cartoNorth) {
    double de = 0.0, dn = 0.0, latB = 0.0, lonB = 0.0;
    PlanToGrid(surveyX, surveyY, cartoNorth, de, dn);
    vexal::KrovakInverseEN(-survey.y - de, -survey.x - dn, latB, lonB);
    LatLon out;
    vexal::SjtskToWgs84(latB, lonB, out.lat, out.lon);
    return out;
}

double GridScaleAt(GridYX at) {
    double latB = 0.0, lonB = 0.0;
    vexal::KrovakInverseEN(-at.y, -at.x, latB, lonB);
    return vexal::KrovakScale(latB, lonB);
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
