// Misbehaviours of the host that the add-on must survive; each is off by
// default. This list is their one description: the enum, the names the runner
// takes (`quirk NAME on|off`), its --help and the check of docs/host.md all
// come from it.
#pragma once

// The last seven answer a write with success and do not carry it out, or
// only in part. The kit documents no error for such a write, but shows how
// each can happen:
// - IgnoreGeoSurvey: the survey point's floor-plan position has a lock of its
//   own, which leaves the rest of API_GeoLocation writable
//   (ACAPI_SurveyPoint_SetSurveyPointLocked, ACAPI_Environment.h);
// - GeoReferenceKept, GeoReferenceTextsKept: the georeference is IFC's map
//   conversion kept beside the place (API_GeoReferenceData,
//   APIdefs_Environment.h), and SetGeoLocation's documentation says only that
//   it "sets the Location settings";
// - IgnorePlaceSetsWrite: ChangePlaceSets documents BADPARS and NOPLAN, no
//   refusal;
// - IgnoreSunWrite: Change3DProjectionSets defines a perspective tied to a
//   camera (camGuid, actCamSet) by the camera, and when asked ignores all but
//   the kind of projection (ACAPI_Environment.h);
// - IgnoreRecordStore, IgnoreRecordDelete: module data of a shared project is
//   merged on Teamwork's receive (APIModulDataMergeHandlerProc, beside
//   ACAPI_ModulData_Store in ACAPinc.h).
// X(name, what the host then does)
#define AZM_SIM_QUIRKS(X)                                                                       \
    X(IgnoreGeoNorth, "SetGeoLocation keeps the old north (it still takes the survey point)")   \
    X(PartialGeoNorth,                                                                          \
      "SetGeoLocation takes only half of the north change (and the whole survey point)")        \
    X(NorthBelow360ForZero,                                                                     \
      "a north of exactly 0 written through the API is kept as the double just below 2*pi")     \
    X(PlaceSetsErrorButApplied,                                                                 \
      "ChangePlaceSets applies the settings and still returns APIERR_GENERAL")                  \
    X(NullHandle, "ModulData_Get succeeds for a stored record with a null data handle")         \
    X(SunModeChangesWithNorth,                                                                  \
      "a north change switches a 3D sun of mode 1 to mode 0, angles left as they were")         \
    X(SunAnglesInDegrees, "the 3D sun's azimuth and altitude are kept in degrees, not radians") \
    X(ChangeWindowFirst, "opening a View Map view sends window-changed before view-opened")     \
    X(IgnoreGeoLocationWrite,                                                                   \
      "SetGeoLocation returns 0 and changes nothing (north and survey point stay)")             \
    X(SunTurnsWithNorth,                                                                        \
      "a north change turns the 3D sun's azimuth by the same angle, whatever its mode")         \
    X(PerspectiveFlipsWithNorth,                                                                \
      "a north change flips the 3D view between perspective and parallel projection")           \
    X(IgnoreGeoSurvey,                                                                          \
      "SetGeoLocation returns 0 and takes everything but the survey point, which stays")        \
    X(GeoReferenceKept,                                                                         \
      "SetGeoLocation returns 0 and takes north and survey point but keeps the georeference")   \
    X(GeoReferenceTextsKept,                                                                    \
      "SetGeoLocation takes the georeference's six numbers but keeps its six texts")            \
    X(IgnorePlaceSetsWrite, "ChangePlaceSets returns 0 and changes nothing")                    \
    X(IgnoreSunWrite, "Change3DProjectionSets returns 0 and keeps the 3D sun as it was")        \
    X(IgnoreRecordStore,                                                                        \
      "ModulData_Store returns 0 and the project keeps what it held under that name")           \
    X(IgnoreRecordDelete, "ModulData_Delete returns 0 and the record stays")

namespace sim {

enum class Quirk {
#define AZM_SIM_QUIRK_ENUM(name, help) name,
    AZM_SIM_QUIRKS(AZM_SIM_QUIRK_ENUM)
#undef AZM_SIM_QUIRK_ENUM
};

}  // namespace sim
