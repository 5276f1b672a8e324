// The north writer: the project north with the survey point, the
// georeference's axis and the 3D sun kept in step with it.
#pragma once

#include <limits>

#include "kit/Kit.hpp"

namespace azm::glue {

// No new cartographic north for the georeference: its x axis stays.
constexpr double kKeepGeoref = std::numeric_limits<double>::quiet_NaN();
// What a north write did, judged by what the host holds afterwards. `err` is
// 0 when the north, the survey point, the georeference and the 3D sun all
// took as asked. Otherwise the writer has put back what it could:
// `restored` says whether the project holds all it held before; where not,
// `surveyKept` says whether the survey point and the georeference stand as
// they did, and `sunKept` whether the 3D sun is as it was.
// `georefTurned`: the write gave the georeference a new axis.
struct NorthWrite {
    GSErrCode err = NoError;
    bool restored = true;
    bool surveyKept = true;
    bool sunKept = true;
    bool georefTurned = false;
};
// Sets the project north (degrees), keeps the survey point where it stands
// and keeps the 3D sun. With a finite `georefCartoNorth`, a georeference that the
// project holds gets its x axis for that cartographic north in the same
// write.
NorthWrite SetNorthDeg(double northDeg, double georefCartoNorth = kKeepGeoref);
// Gives a georeference that the project holds the x axis of cartographic
// north `cartoNorth`, without touching the north: for a new cartographic
// north that leaves the project north where it is: Turned, or Unchanged
// where it has that axis already or holds no position. Refused leaves the
// georeference as it was.
enum class GeorefTurn { Unchanged, Turned, Unreadable, Refused };
GeorefTurn SetGeorefAxis(double cartoNorth);
// The north and the georeference's axis, the survey point kept, without the
// sun.
NorthWrite SetNorthDegPlace(double northDeg, double georefCartoNorth = kKeepGeoref);

}  // namespace azm::glue
