// The datum step between the tool's latitude/longitude and S-JTSK, and the
// S-JTSK grid by the add-on's own vexal::KrovakEN and KrovakInverseEN.
//
// The latitude and longitude are WGS 84 (ETRS89 at this accuracy). By
// default the datum step is the add-on's own Helmert transformation
// (vexal::Wgs84ToSjtsk and SjtskToWgs84), the very calls by which the
// georeference dialog proposes a survey point's Y and X and finds the
// project's position from them, so that the tool and the dialog give the
// same digits. With Proj, PROJ turns them into S-JTSK's own latitude and
// longitude on the Bessel ellipsoid with the transformation it chooses for
// EPSG:4326 → EPSG:5514 at that point (a Helmert transformation of the EPSG
// dataset, by the area of use in which the point lies; no grid is involved);
// the two agree to about a micrometre inside the areas. With Bessel the
// latitude and longitude are taken as given on the Bessel ellipsoid, as the
// add-on takes Archicad's, and there is no datum step.
#pragma once

#include <memory>
#include <string>

struct PJconsts;
struct pj_ctx;

namespace vexal::konv {

enum class Geographic { Wgs84, Bessel };
// Who does the datum step from WGS 84: the add-on's code or PROJ (--proj).
enum class Step { Addon, Proj };

class Datum {
  public:
    // The datum step for `geographic`. With Step::Proj and WGS 84 it opens
    // PROJ's transformations, with the network off so that the answer never
    // depends on grids fetched from elsewhere; those of FromGrid only
    // `withInverse`, as each costs PROJ tens of milliseconds to make. Null,
    // with `error` saying why, when PROJ cannot make them (no proj.db).
    static std::unique_ptr<Datum> Open(Geographic geographic, Step step, bool withInverse,
                                       std::string& error);
    ~Datum();
    Datum(const Datum&) = delete;
    Datum& operator=(const Datum&) = delete;

    Geographic geographic() const { return geographic_; }
    Step step() const { return step_; }

    // S-JTSK / Krovak East North (EPSG:5514) of a position (degrees): easting
    // = -Y, northing = -X, in metres. NaN where PROJ cannot transform it.
    void ToGrid(double lat, double lon, double& easting, double& northing);

    // The position whose ToGrid is (easting, northing). The add-on's step
    // inverts its own Helmert to micrometres. PROJ's (only with an inverse)
    // takes PROJ's inverse as a first guess, refined by Newton steps on
    // ToGrid, so that a round trip closes whichever transformation PROJ would
    // pick for the inverse. Where the areas of use of two transformations
    // meet, the grid jumps by about a metre: there a grid point may have two
    // positions (this finds one of them) or none; false when none lies within
    // the transformations' 1 m, or far off the grid.
    bool FromGrid(double easting, double northing, double& lat, double& lon);

    // The transformation of the last ToGrid or FromGrid, for a person: its
    // name, EPSG code and accuracy. The add-on's step chooses by position:
    // (lat, lon) is the WGS 84 position for ToGrid, the Bessel one
    // (KrovakInverseEN's) for FromGrid. Empty with Bessel.
    std::string LastTransformation(double lat, double lon);

    // Whether ToGrid and FromGrid may run on several threads at once: the
    // add-on's own code is pure, PROJ's objects are not.
    bool ThreadSafe() const { return step_ == Step::Addon || geographic_ == Geographic::Bessel; }

  private:
    Datum(Geographic geographic, Step step) : geographic_(geographic), step_(step) {}

    Geographic geographic_;
    Step step_;
    pj_ctx* ctx_ = nullptr;
    PJconsts* toBessel_ = nullptr;  // EPSG:4326 → EPSG:4156, WGS 84 only
    PJconsts* fromGrid_ = nullptr;  // EPSG:5514 → EPSG:4326 or EPSG:4156
};

}  // namespace vexal::konv
