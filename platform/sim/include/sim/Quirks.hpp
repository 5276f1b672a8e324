// Misbehaviours of the host that the add-on must survive; each is off by
// default. This list is their one description: the enum, the names the runner
// takes (`quirk NAME on|off`), its --help and the check of docs/host.md all
// come from it.
#pragma once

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
      "a north change flips the 3D view between perspective and parallel projection")

namespace sim {

enum class Quirk {
#define AZM_SIM_QUIRK_ENUM(name, help) name,
    AZM_SIM_QUIRKS(AZM_SIM_QUIRK_ENUM)
#undef AZM_SIM_QUIRK_ENUM
};

}  // namespace sim
