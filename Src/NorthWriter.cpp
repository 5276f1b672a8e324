// Writes the project north and keeps what hangs on it in step: the survey
// point turns about the project origin with the north, and a 3D sun that the
// host derives from place, date and time gets its angles for the new north,
// while any other 3D sun gets back exactly what it had.
#include "Src/NorthWriter.hpp"

#include <cmath>

#include "geodesy/NorthAngles.hpp"
#include "north/Georeference.hpp"

namespace azm::glue {

using vexal::kDegToRad;

namespace {

constexpr double kNorthTolDeg = 1e-6;
constexpr double kSurveyTol = 1e-6;

// The projection's sun sits in the parameters of its kind of projection.
const API_SunAngleSettings& SunOf(const API_3DProjectionInfo& info) {
    return info.isPersp ? info.u.persp.sunAngSets : info.u.axono.sunAngSets;
}
API_SunAngleSettings& SunOf(API_3DProjectionInfo& info) {
    return info.isPersp ? info.u.persp.sunAngSets : info.u.axono.sunAngSets;
}

bool FromPlace(const API_SunAngleSettings& sun) {
    return sun.sunPosOpt == API_SunPosition_GivenByDate;
}

// Whether the host now holds north `northDeg`, compared as the two values
// stand: the host is judged by what it reads back, not by what it answered.
bool NorthIsSet(double northDeg) {
    API_PlaceInfo place{};
    if (ACAPI_GeoLocation_GetPlaceSets(&place) != NoError)
        return false;
    return std::fabs(place.north / kDegToRad - northDeg) < kNorthTolDeg;
}

// Gives a georeference that holds a position the x axis of cartographic
// north `cartoNorth`; true when that changed it. An unset georeference and a
// kKeepGeoref stay as they are.
bool TurnGeoref(API_GeoReferenceData& geo, double cartoNorth) {
    if (!std::isfinite(cartoNorth) || !azm::HoldsPosition(geo.eastings, geo.northings))
        return false;
    const azm::GridAxis axis = azm::PlanXAxis(cartoNorth);
    if (axis.abscissa == geo.xAxisAbscissa && axis.ordinate == geo.xAxisOrdinate)
        return false;
    geo.xAxisAbscissa = axis.abscissa;
    geo.xAxisOrdinate = axis.ordinate;
    return true;
}

// Puts the survey point where the north the host now holds wants it: the
// first geo-location's point turned by the north change the host really
// made, whatever was asked for, and gives the georeference the axis of
// `georefCartoNorth` (NaN: left as it is). Nothing is written when the host
// already holds both (a geo-location write that took effect in part). The
// error of that write, 0 when nothing needed writing or nothing can be known.
GSErrCode SurveyFollowsNorth(const API_GeoLocation& first, double georefCartoNorth) {
    API_GeoLocation now{};
    if (ACAPI_GeoLocation_GetGeoLocation(&now) != NoError) {
        // Only the north can have changed since the first read.
        API_PlaceInfo place{};
        if (ACAPI_GeoLocation_GetPlaceSets(&place) != NoError)
            return NoError;
        now = first;
        now.placeInfo = place;
    }
    double rx = 0.0;
    double ry = 0.0;
    azm::RotatePoint(first.surveyPointPosition.x, first.surveyPointPosition.y,
                     now.placeInfo.north - first.placeInfo.north, rx, ry);
    const bool surveyOff = std::fabs(rx - now.surveyPointPosition.x) > kSurveyTol ||
                           std::fabs(ry - now.surveyPointPosition.y) > kSurveyTol;
    if (surveyOff) {
        now.surveyPointPosition.x = rx;
        now.surveyPointPosition.y = ry;
    }
    if (TurnGeoref(now.geoReferenceData, georefCartoNorth) || surveyOff)
        return ACAPI_GeoLocation_SetGeoLocation(&now);
    return NoError;
}

}  // namespace

GeorefTurn SetGeorefAxis(double cartoNorth) {
    API_GeoLocation first{};
    if (ACAPI_GeoLocation_GetGeoLocation(&first) != NoError)
        return GeorefTurn::Unreadable;
    API_GeoLocation target = first;
    if (!TurnGeoref(target.geoReferenceData, cartoNorth))
        return GeorefTurn::Done;
    (void)ACAPI_GeoLocation_SetGeoLocation(&target);
    // Judged by what the host holds; what it took of a refused write goes back.
    API_GeoLocation now{};
    if (ACAPI_GeoLocation_GetGeoLocation(&now) == NoError &&
        now.geoReferenceData.xAxisAbscissa == target.geoReferenceData.xAxisAbscissa &&
        now.geoReferenceData.xAxisOrdinate == target.geoReferenceData.xAxisOrdinate)
        return GeorefTurn::Done;
    (void)ACAPI_GeoLocation_SetGeoLocation(&first);
    return GeorefTurn::Refused;
}

GSErrCode SetNorthDegPlace(double northDeg, double georefCartoNorth) {
    // Where the survey point stands must be known before the north turns:
    // a north written without it would leave the point behind for good.
    API_GeoLocation first{};
    const GSErrCode geoErr = ACAPI_GeoLocation_GetGeoLocation(&first);
    if (geoErr != NoError)
        return geoErr;

    // Path A: through the geo-location, north and survey point in one write.
    API_GeoLocation target = first;
    target.placeInfo.north = northDeg * kDegToRad;
    azm::RotatePoint(first.surveyPointPosition.x, first.surveyPointPosition.y,
                     target.placeInfo.north - first.placeInfo.north, target.surveyPointPosition.x,
                     target.surveyPointPosition.y);
    (void)TurnGeoref(target.geoReferenceData, georefCartoNorth);
    (void)ACAPI_GeoLocation_SetGeoLocation(&target);
    if (NorthIsSet(northDeg))
        return NoError;

    // Path B: the place settings, then the survey point by the change the
    // host really made.
    API_PlaceInfo place{};
    GSErrCode err = ACAPI_GeoLocation_GetPlaceSets(&place);
    if (err == NoError) {
        place.north = northDeg * kDegToRad;
        err = ACAPI_GeoLocation_ChangePlaceSets(&place);
        if (NorthIsSet(northDeg))
            err = NoError;
    }
    // The north did not turn, so neither may the survey point (nor the
    // georeference) that the geo-location write above may have turned: a
    // later toggle would turn it a second time. A host that takes that write
    // in part keeps a north between the two, and the survey point follows
    // whatever it holds.
    if (err != NoError) {
        (void)ACAPI_GeoLocation_SetGeoLocation(&first);
        (void)SurveyFollowsNorth(first, std::nan(""));
        return err;
    }
    // A north whose survey point the host would not take is turned back: the
    // project must not keep the one without the other.
    const GSErrCode surveyErr = SurveyFollowsNorth(first, georefCartoNorth);
    if (surveyErr != NoError) {
        API_PlaceInfo back{};
        if (ACAPI_GeoLocation_GetPlaceSets(&back) == NoError) {
            back.north = first.placeInfo.north;
            (void)ACAPI_GeoLocation_ChangePlaceSets(&back);
        }
        return surveyErr;
    }
    return NoError;
}

bool CalcSun(const API_SunAngleSettings& sun, double& azimuth, double& altitude) {
    API_PlaceInfo place{};
    if (ACAPI_GeoLocation_GetPlaceSets(&place) != NoError)
        return false;
    place.year = sun.year;
    place.month = sun.month;
    place.day = sun.day;
    place.hour = sun.hour;
    place.minute = sun.minute;
    place.second = sun.second;
    place.sumTime = sun.summerTime;
    // Only asked, never written back: the project's own date stays.
    if (ACAPI_GeoLocation_CalcSunOnPlace(&place) != NoError)
        return false;
    azimuth = place.sunAngXY;
    altitude = place.sunAngZ;
    return true;
}

bool SameSun(const API_SunAngleSettings& a, const API_SunAngleSettings& b) {
    return a.sunPosOpt == b.sunPosOpt && a.sunAzimuth == b.sunAzimuth &&
           a.sunAltitude == b.sunAltitude && a.year == b.year && a.month == b.month &&
           a.day == b.day && a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
           a.summerTime == b.summerTime;
}

void RestoreSun(const API_3DProjectionInfo& before, bool haveOldSun, double oldAzimuth,
                double oldAltitude) {
    API_3DProjectionInfo now{};
    if (ACAPI_View_Get3DProjectionSets(&now) != NoError)
        return;
    // Another kind of projection is another view; its sun is not ours to set.
    if (now.isPersp != before.isPersp)
        return;
    API_SunAngleSettings sun = SunOf(before);
    if (FromPlace(sun) && FromPlace(SunOf(now)))
        return;
    if (FromPlace(sun) && haveOldSun) {
        // The host keeps the angles in radians or in degrees; recognise which
        // by comparing them with the sun computed at the old north.
        const bool inRadians = std::fabs(sun.sunAzimuth - oldAzimuth) < 1e-4 &&
                               std::fabs(sun.sunAltitude - oldAltitude) < 1e-4;
        const bool inDegrees = std::fabs(sun.sunAzimuth - oldAzimuth / kDegToRad) < 0.01 &&
                               std::fabs(sun.sunAltitude - oldAltitude / kDegToRad) < 0.01;
        double azimuth = 0.0;
        double altitude = 0.0;
        if ((inRadians || inDegrees) && CalcSun(sun, azimuth, altitude)) {
            sun.sunAzimuth = inRadians ? azimuth : azimuth / kDegToRad;
            sun.sunAltitude = inRadians ? altitude : altitude / kDegToRad;
        }
    }
    if (SameSun(SunOf(now), sun))
        return;
    SunOf(now) = sun;
    (void)ACAPI_View_Change3DProjectionSets(&now, nullptr);
}

GSErrCode SetNorthDeg(double northDeg, double georefCartoNorth) {
    API_3DProjectionInfo snapshot{};
    const bool projectionKnown = ACAPI_View_Get3DProjectionSets(&snapshot) == NoError;
    double oldAzimuth = 0.0;
    double oldAltitude = 0.0;
    bool haveOldSun = false;
    if (projectionKnown)
        haveOldSun = CalcSun(SunOf(snapshot), oldAzimuth, oldAltitude);
    const GSErrCode err = SetNorthDegPlace(northDeg, georefCartoNorth);
    if (projectionKnown)
        RestoreSun(snapshot, haveOldSun, oldAzimuth, oldAltitude);
    return err;
}

}  // namespace azm::glue
