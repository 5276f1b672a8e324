// The add-on's host glue: everything that talks to Archicad. Internal to the
// add-on module; the module is built with hidden visibility, so none of these
// names is seen outside it (the host reaches only the export table).
#pragma once

#include <limits>
#include <map>
#include <string>

#include "geodesy/NorthAngles.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Kit.hpp"
#include "kit/Text.hpp"
#include "north/NorthState.hpp"
#include "north/ViewModes.hpp"

// The prefix of every line the add-on writes, and lines more than one
// command says.
inline const std::string kPrefix = "vexal. Azimora: ";
inline const std::string kStateUnreadable =
    "stav doplňku se nepodařilo přečíst z projektu, sever zůstal beze změny.";
inline const std::string kPlaceUnreadable = "Umístění projektu se nepodařilo přečíst.";

// ------------------------------------------------------------ project data
// Records of the host's add-on data store; the only code that touches it.

using vexal::kDegToRad;
using vexal::U;
using vexal::Utf8;

// The stored north state. A project without the record, or with one of
// another version or a damaged text, gives the default state. False (and the
// default state) when the record cannot be read: any failure of the host but
// its answer that there is no such record, or a success without the data.
bool LoadState(azm::State& st);
// Writes the north record, or deletes it while true north is off. True when
// the project now holds what was asked for; false when the handle could not
// be allocated or the host refused the write or the delete.
bool StoreState(const azm::State& st);
// The stored view modes, read as LoadState reads the north state: an empty
// map where there is no usable record, false where it cannot be read.
bool LoadViews(azm::ViewModeMap& views);
// Writes the view record, or deletes it when the map is empty; true when the
// project now holds what was asked for.
bool StoreViews(const azm::ViewModeMap& views);

// ------------------------------------------------------------ north writer
// No new cartographic north for the georeference: its x axis stays.
constexpr double kKeepGeoref = std::numeric_limits<double>::quiet_NaN();
// Sets the project north (degrees), turns the survey point with it and keeps
// the 3D sun; the host's error code of the north write, 0 on success. With a
// finite `georefCartoNorth`, a georeference that the project holds gets its
// x axis for that cartographic north in the same write.
GSErrCode SetNorthDeg(double northDeg, double georefCartoNorth = kKeepGeoref);
// Gives a georeference that the project holds the x axis of cartographic
// north `cartoNorth`, without touching the north: for a new cartographic
// north that leaves the project north where it is. Refused leaves the
// georeference as it was.
enum class GeorefTurn { Done, Unreadable, Refused };
GeorefTurn SetGeorefAxis(double cartoNorth);
// The north, the survey point and the georeference's axis, without the sun.
GSErrCode SetNorthDegPlace(double northDeg, double georefCartoNorth = kKeepGeoref);
// The sun's azimuth and altitude (radians) for the project's place and north
// at the moment held in `sun`; false (outputs untouched) when the host cannot
// tell.
bool CalcSun(const API_SunAngleSettings& sun, double& azimuth, double& altitude);
// Brings the 3D sun back after the north changed; `before` is the projection
// as it was, `haveOldSun` says whether the two angles are CalcSun's result
// for its sun at the old north.
void RestoreSun(const API_3DProjectionInfo& before, bool haveOldSun, double oldAzimuth,
                double oldAltitude);
bool SameSun(const API_SunAngleSettings& a, const API_SunAngleSettings& b);

// ------------------------------------------------------------ north commands
// The only roads by which the north changes. `interactive` is true when the
// user asked directly, false for a view's remembered mode.
void Toggle(bool interactive);
void SetCartoNorth(double cartoNorth);

// The host's answer whether the location may be changed now: 0 when it may,
// APIERR_NOTEDITABLE for a location reserved by someone else.
GSErrCode CanChange(bool interactive);
bool ReadPlace(API_PlaceInfo& place);
// One line to the report window; `alert` also brings it up in an alert.
void Report(const std::string& text, bool alert);
// A request refused: the add-on's line, then the palette shown afresh, so that
// its box, field or pop-up does not keep what did not take.
void Refuse(const std::string& line, bool alert);
// Carries a decision out: writes the north, stores the state, reports. False
// when nothing (or not all) could be carried out; the line says which.
// With `planMoved` (a new cartographic north: the plan lies in the grid
// otherwise) a georeference's axis follows the new cartographic north.
bool Apply(const azm::Step& step, double currentNorth, const azm::State& oldState, bool interactive,
           bool planMoved = false);

// ------------------------------------------------------------ georeference
// The georeference command: the dialog, then the write of what it confirmed.
void GeoreferenceCommand();

// ------------------------------------------------------------ view tracking
// A View Map view as the add-on tracks it. An empty id means no known view.
struct OpenView {
    std::string id;      // the navigator item's GUID text, also the view-mode key
    GS::UniString name;  // as the View Map shows it
};

extern OpenView gView;
extern std::map<std::string, OpenView> gViewByDb;

// The window a view opens in or a window change names: the window type, and
// for every window but the floor plan and the 3D window a blank and the GUID
// text of the database it shows (sections, elevations, details, worksheets,
// layouts).
std::string DbKey(const API_WindowInfo& window);
GSErrCode ProjectEventHandler(API_NotifyEventID notifID, Int32 param);
GSErrCode ViewEventHandler(const API_NotifyViewEventType* viewEvent);
void ApplyViewMode();
void SetViewMode(azm::ViewMode mode);

// ------------------------------------------------------------ menus
// The toggle command's check mark from the stored state; left as it is when
// the state cannot be read.
void UpdateMenuCheck();
// The mark from a state the caller knows the project holds.
void UpdateMenuCheck(const azm::State& stored);
GSErrCode MenuCommandHandler(const API_MenuParams* menuParams);

namespace vexal {
void SetMenuCheck(short menuResID, bool checked, int itemIndex);
}  // namespace vexal
