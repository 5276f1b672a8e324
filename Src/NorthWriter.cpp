// Writes the project north and keeps what hangs on it in step: the survey
// point stays on the surveyed point it marks, and a 3D sun that the host
// derives from place, date and time gets its angles for the new north, while
// any other 3D sun gets back exactly what it had.
#include "Src/NorthWriter.hpp"

#include <cmath>

#include "Src/Command.hpp"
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

// Whether the host now holds north `northDeg`: the host is judged by what
// it reads back, not by what it answered. Compared as the two values stand
// for the choice of the write, or as directions, for whether the host
// carried a write out: a host may keep 0° as just below 360°.
bool NorthIsSet(double northDeg, bool asDirection = false) {
    API_PlaceInfo place{};
    if (ACAPI_GeoLocation_GetPlaceSets(&place) != NoError)
        return false;
    const double diff = place.north / kDegToRad - northDeg;
    return std::fabs(asDirection ? std::remainder(diff, 360.0) : diff) < kNorthTolDeg;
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

// What the project holds once its north is `northRad`: the first
// geo-location's survey point where it stood, and the georeference's axis
// that of `georefCartoNorth` (NaN: as it was). The plan does not move when
// the north turns, so the surveyed point stays under the survey point and
// the georeference maps every plan point where it did.
API_GeoLocation Wanted(const API_GeoLocation& first, double northRad, double georefCartoNorth) {
    API_GeoLocation want = first;
    want.placeInfo.north = northRad;
    (void)TurnGeoref(want.geoReferenceData, georefCartoNorth);
    return want;
}

// Whether `have` holds the survey point and the georeference's axis of `want`.
bool Follows(const API_GeoLocation& have, const API_GeoLocation& want) {
    return std::fabs(have.surveyPointPosition.x - want.surveyPointPosition.x) <= kSurveyTol &&
           std::fabs(have.surveyPointPosition.y - want.surveyPointPosition.y) <= kSurveyTol &&
           have.surveyPointPosition.z == want.surveyPointPosition.z &&
           have.geoReferenceData.xAxisAbscissa == want.geoReferenceData.xAxisAbscissa &&
           have.geoReferenceData.xAxisOrdinate == want.geoReferenceData.xAxisOrdinate;
}

// Puts the survey point back where the first geo-location had it, whatever
// north the host now holds, and gives the georeference the axis of
// `georefCartoNorth` (NaN: the first one's). Nothing is written when the host
// already holds both. True when the host holds them afterwards, read back: a
// write it answers with success may not have been carried out.
bool KeepSurvey(const API_GeoLocation& first, double georefCartoNorth) {
    API_GeoLocation now{};
    if (ACAPI_GeoLocation_GetGeoLocation(&now) != NoError) {
        // Only the north can have changed since the first read.
        API_PlaceInfo place{};
        if (ACAPI_GeoLocation_GetPlaceSets(&place) != NoError)
            return false;
        now = first;
        now.placeInfo = place;
    } else if (Follows(now, Wanted(first, now.placeInfo.north, georefCartoNorth))) {
        return true;
    }
    const API_GeoLocation want = Wanted(first, now.placeInfo.north, georefCartoNorth);
    now.surveyPointPosition = want.surveyPointPosition;
    now.geoReferenceData.xAxisAbscissa = want.geoReferenceData.xAxisAbscissa;
    now.geoReferenceData.xAxisOrdinate = want.geoReferenceData.xAxisOrdinate;
    (void)ACAPI_GeoLocation_SetGeoLocation(&now);
    API_GeoLocation after{};
    return ACAPI_GeoLocation_GetGeoLocation(&after) == NoError &&
           after.placeInfo.north == now.placeInfo.north &&
           Follows(after, Wanted(first, after.placeInfo.north, georefCartoNorth));
}

// Writes the north through the place settings; its error, overruled by a
// read-back that shows it.
GSErrCode WritePlaceNorth(double northDeg) {
    API_PlaceInfo place{};
    GSErrCode err = ACAPI_GeoLocation_GetPlaceSets(&place);
    if (err == NoError) {
        place.north = northDeg * kDegToRad;
        err = ACAPI_GeoLocation_ChangePlaceSets(&place);
        if (NorthIsSet(northDeg))
            err = NoError;
        else if (err == NoError && !NorthIsSet(northDeg, true))
            err = APIERR_REFUSEDCMD;  // answered success, not carried out
    }
    return err;
}

// A change the host would not carry out whole goes back: the first
// geo-location again, the north through the place settings where that write
// leaves it, and the survey point checked once more after both.
// True when the project holds again what it held before.
bool PutBack(const API_GeoLocation& first) {
    API_GeoLocation back = first;
    (void)ACAPI_GeoLocation_SetGeoLocation(&back);
    const double firstDeg = first.placeInfo.north / kDegToRad;
    if (!NorthIsSet(firstDeg))
        (void)WritePlaceNorth(firstDeg);
    return KeepSurvey(first, std::nan("")) && NorthIsSet(firstDeg, true);
}

// The north turned and what hangs on it followed, or everything put back.
NorthWrite TurnNorth(const API_GeoLocation& first, double northDeg, double georefCartoNorth) {
    NorthWrite out;
    // Path A: through the geo-location, north and survey point in one write.
    API_GeoLocation target = Wanted(first, northDeg * kDegToRad, georefCartoNorth);
    (void)ACAPI_GeoLocation_SetGeoLocation(&target);
    // Path B: the place settings, then the survey point and the
    // georeference checked, since the first write may have taken them only
    // in part.
    if (!NorthIsSet(northDeg))
        out.err = WritePlaceNorth(northDeg);
    // A north whose survey point or georeference the host would not keep is
    // turned back: a moved survey point no longer marks the surveyed point,
    // and an axis left behind maps the plan wrongly.
    if (out.err == NoError && KeepSurvey(first, georefCartoNorth) && NorthIsSet(northDeg, true)) {
        out.georefTurned =
            target.geoReferenceData.xAxisAbscissa != first.geoReferenceData.xAxisAbscissa ||
            target.geoReferenceData.xAxisOrdinate != first.geoReferenceData.xAxisOrdinate;
        return out;
    }
    if (out.err == NoError)
        out.err = APIERR_REFUSEDCMD;
    out.restored = PutBack(first);
    if (!out.restored) {
        // A host that takes the north in part keeps a north between the
        // two; the survey point and the axis stay as they were, where they
        // can.
        out.surveyKept = KeepSurvey(first, std::nan(""));
    }
    return out;
}

}  // namespace

GeorefTurn SetGeorefAxis(double cartoNorth) {
    API_GeoLocation first{};
    if (ACAPI_GeoLocation_GetGeoLocation(&first) != NoError)
        return GeorefTurn::Unreadable;
    NoteBeforeWrite(&first);
    API_GeoLocation target = first;
    if (!TurnGeoref(target.geoReferenceData, cartoNorth))
        return GeorefTurn::Unchanged;
    (void)ACAPI_GeoLocation_SetGeoLocation(&target);
    // Judged by what the host holds; what it took of a refused write goes back.
    API_GeoLocation now{};
    if (ACAPI_GeoLocation_GetGeoLocation(&now) == NoError &&
        now.geoReferenceData.xAxisAbscissa == target.geoReferenceData.xAxisAbscissa &&
        now.geoReferenceData.xAxisOrdinate == target.geoReferenceData.xAxisOrdinate &&
        now.placeInfo.north == first.placeInfo.north && Follows(now, target))
        return GeorefTurn::Turned;
    (void)ACAPI_GeoLocation_SetGeoLocation(&first);
    return GeorefTurn::Refused;
}

NorthWrite SetNorthDegPlace(double northDeg, double georefCartoNorth) {
    // Where the survey point stands must be known before the north turns:
    // a north written without it would leave the point behind for good.
    API_GeoLocation first{};
    NorthWrite out;
    out.err = ACAPI_GeoLocation_GetGeoLocation(&first);
    if (out.err != NoError)
        return out;
    NoteBeforeWrite(&first);
    return TurnNorth(first, northDeg, georefCartoNorth);
}

namespace {

// The sun's azimuth and altitude (radians) for the project's place and north
// at the moment held in `sun`; false (outputs untouched) when the host cannot
// tell.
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

// Brings the 3D sun back after the north changed; `before` is the projection
// as it was, `haveOldSun` says whether the two angles are CalcSun's result
// for its sun at the old north. False when the host would not take it.
bool RestoreSun(const API_3DProjectionInfo& before, bool haveOldSun, double oldAzimuth,
                double oldAltitude) {
    API_3DProjectionInfo now{};
    if (ACAPI_View_Get3DProjectionSets(&now) != NoError)
        return true;  // the sun is the host's; nothing is known to be wrong
    // Another kind of projection is another view; its sun is not ours to set.
    if (now.isPersp != before.isPersp)
        return true;
    API_SunAngleSettings sun = SunOf(before);
    if (FromPlace(sun) && FromPlace(SunOf(now)))
        return true;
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
        return true;
    SunOf(now) = sun;
    (void)ACAPI_View_Change3DProjectionSets(&now, nullptr);
    // Judged by what the host holds: a sun given by place, date and time is
    // the host's to derive once its mode and moment are back.
    API_3DProjectionInfo after{};
    if (ACAPI_View_Get3DProjectionSets(&after) != NoError || after.isPersp != now.isPersp)
        return false;
    const API_SunAngleSettings& held = SunOf(after);
    if (FromPlace(sun)) {
        API_SunAngleSettings moment = held;
        moment.sunAzimuth = sun.sunAzimuth;
        moment.sunAltitude = sun.sunAltitude;
        return SameSun(moment, sun);
    }
    return SameSun(held, sun);
}

}  // namespace

NorthWrite SetNorthDeg(double northDeg, double georefCartoNorth) {
    API_3DProjectionInfo snapshot{};
    const bool projectionKnown = ACAPI_View_Get3DProjectionSets(&snapshot) == NoError;
    double oldAzimuth = 0.0;
    double oldAltitude = 0.0;
    bool haveOldSun = false;
    if (projectionKnown)
        haveOldSun = CalcSun(SunOf(snapshot), oldAzimuth, oldAltitude);
    API_GeoLocation first{};
    NorthWrite out;
    out.err = ACAPI_GeoLocation_GetGeoLocation(&first);
    if (out.err != NoError)
        return out;
    NoteBeforeWrite(&first);
    out = TurnNorth(first, northDeg, georefCartoNorth);
    if (!projectionKnown)
        return out;
    out.sunKept = RestoreSun(snapshot, haveOldSun, oldAzimuth, oldAltitude);
    if (out.err == NoError && !out.sunKept) {
        // A north whose 3D sun the host would not set right is turned back
        // as well; the sun is then tried once more at the old north.
        out.err = APIERR_REFUSEDCMD;
        out.restored = PutBack(first);
        if (!out.restored)
            out.surveyKept = KeepSurvey(first, std::nan(""));
        out.sunKept = RestoreSun(snapshot, haveOldSun, oldAzimuth, oldAltitude);
    }
    out.restored = out.restored && out.sunKept;
    return out;
}

}  // namespace azm::glue
