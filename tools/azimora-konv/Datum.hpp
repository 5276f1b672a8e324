// The datum step between the tool's latitude/longitude and the S-JTSK grid,
// by the add-on's own vexal::KrovakEN and KrovakInverseEN.
//
// Two grids: S-JTSK (EPSG:5514) from WGS 84, by the step of the country the
// position lies in (vexal::SjtskTransformationCode: EPSG:5239 in Czechia,
// EPSG:4836 in Slovakia, EPSG:15965 elsewhere), and Slovakia's S-JTSK
// [JTSK03] (EPSG:8353) from ETRS89, by EPSG:8365. By default the step is the
// add-on's own (geodesy/Datum.hpp), the very calls by which the georeference
// dialog proposes a survey point's Y and X and finds the project's position
// from them, so that the tool and the dialog give the same digits. With
// Proj, PROJ carries out the same EPSG transformation, chosen the same way
// (PROJ's own choice for EPSG:4326 → EPSG:5514 goes by the boxes of the
// areas of use and gives Žilina, Čadca, Trenčín and Skalica the Czech step,
// 1.0–1.1 m off the Slovak one); the two agree to about a micrometre. With
// Bessel the latitude and longitude are taken as given on the Bessel
// ellipsoid, as the add-on takes Archicad's, and there is no datum step.
//
// The way back takes the step that the way there takes for the position it
// returns, so a round trip closes to micrometres but within the steps' jump
// of a border where their choice changes (about 1 m between Czechia and
// Slovakia, up to 15 m at the outer borders, where EPSG:15965 takes over):
// there LastWayBack says whether the grid point has a second position, or
// none (vexal::WayBack).
#pragma once

#include <memory>
#include <string>

#include "geodesy/Datum.hpp"

struct PJconsts;
struct pj_ctx;

namespace vexal::konv {

enum class Geographic { Wgs84, Bessel };
// Who does the datum step from WGS 84: the add-on's code or PROJ (--proj).
enum class Step { Addon, Proj };
// Which grid: S-JTSK / Krovak East North (EPSG:5514) from WGS 84, or S-JTSK
// [JTSK03] / Krovak East North (EPSG:8353) from ETRS89.
enum class System { Sjtsk, Jtsk03 };

class Datum {
  public:
    // The datum step for `geographic` into `system`. With Step::Proj and not
    // Bessel it opens PROJ's transformations, with the network off so that
    // the answer never depends on grids fetched from elsewhere. Null, with
    // `error` saying why, when PROJ cannot make them (no proj.db).
    static std::unique_ptr<Datum> Open(Geographic geographic, Step step, System system,
                                       std::string& error);
    ~Datum();
    Datum(const Datum&) = delete;
    Datum& operator=(const Datum&) = delete;

    Geographic geographic() const { return geographic_; }
    Step step() const { return step_; }
    System system() const { return system_; }

    // The grid's easting = -Y, northing = -X of a position (degrees), in
    // metres. Returns the EPSG code of the datum step taken (5239, 4836,
    // 15965 or 8365; 0 with Bessel). NaN where PROJ cannot transform it.
    int ToGrid(double lat, double lon, double& easting, double& northing);

    // The position whose ToGrid is (easting, northing), by the step that
    // ToGrid takes there (see LastWayBack). False where none can be found.
    bool FromGrid(double easting, double northing, double& lat, double& lon);

    // The datum step of this thread's last ToGrid or FromGrid, for a
    // person: its name, EPSG code and accuracy ("S-JTSK to WGS 84 (4),
    // EPSG:4836, přesnost 1 m"), as PROJ names it with Proj. Empty with
    // Bessel or before any call.
    std::string LastTransformation() const;

    // How this thread's last FromGrid found its position: Exact, or on a
    // border OneOfTwo or Nearest. Exact after a ToGrid.
    WayBack LastWayBack() const;

    // Whether ToGrid and FromGrid may run on several threads at once: the
    // add-on's own code is pure, PROJ's objects are not.
    bool ThreadSafe() const { return step_ == Step::Addon || geographic_ == Geographic::Bessel; }

  private:
    Datum(Geographic geographic, Step step, System system)
        : geographic_(geographic), step_(step), system_(system) {}

    // PROJ's transformation of an EPSG code, in the order of kSjtskSteps,
    // then EPSG:8365.
    PJconsts* Op(int code) const;
    int ProjToGrid(double lat, double lon, double& easting, double& northing);
    bool ProjFromGrid(double latB, double lonB, double& lat, double& lon);

    Geographic geographic_;
    Step step_;
    System system_;
    pj_ctx* ctx_ = nullptr;
    PJconsts* ops_[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace vexal::konv
