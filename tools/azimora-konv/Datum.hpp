// The datum step between the tool's latitude/longitude and S-JTSK, done by
// PROJ, and the S-JTSK grid by the add-on's own vexal::KrovakEN.
//
// In the default mode the latitude and longitude are WGS 84 (ETRS89 at this
// accuracy). PROJ turns them into S-JTSK's own latitude and longitude on the
// Bessel ellipsoid with the transformation it chooses for EPSG:4326 →
// EPSG:5514 at that point (a Helmert transformation of the EPSG dataset, by
// the area of use in which the point lies; no grid is involved), and
// KrovakEN projects them. The grid agrees with PROJ's own EPSG:4326 →
// EPSG:5514 to well below a millimetre. With Bessel the latitude and
// longitude are taken as given on the Bessel ellipsoid, as the add-on takes
// Archicad's, and there is no datum step.
#pragma once

#include <memory>
#include <string>

struct PJconsts;
struct pj_ctx;

namespace vexal::konv {

enum class Geographic { Wgs84, Bessel };

class Datum {
  public:
    // PROJ's transformations for `geographic`, with the network off so that
    // the answer never depends on grids fetched from elsewhere; those of
    // FromGrid only `withInverse`, as each costs PROJ tens of milliseconds to
    // make. Null, with `error` saying why, when PROJ cannot make them (no
    // proj.db).
    static std::unique_ptr<Datum> Open(Geographic geographic, bool withInverse, std::string& error);
    ~Datum();
    Datum(const Datum&) = delete;
    Datum& operator=(const Datum&) = delete;

    Geographic geographic() const { return geographic_; }

    // S-JTSK / Krovak East North (EPSG:5514) of a position (degrees): easting
    // = -Y, northing = -X, in metres. NaN where PROJ cannot transform it.
    void ToGrid(double lat, double lon, double& easting, double& northing);

    // Only with an inverse: the position whose ToGrid is (easting, northing):
    // PROJ's inverse as a first guess, refined by Newton steps on ToGrid, so
    // that a round trip closes whichever transformation PROJ would pick for
    // the inverse. Where the areas of use of two transformations meet, the
    // grid jumps by about a metre: there a grid point may have two positions
    // (this finds one of them) or none; false when none lies within the
    // transformations' 1 m, or far off the grid.
    bool FromGrid(double easting, double northing, double& lat, double& lon);

    // The transformation of the last ToGrid, for a person: its name, EPSG
    // code and accuracy as PROJ gives them. Empty with Bessel.
    std::string LastTransformation();

  private:
    explicit Datum(Geographic geographic) : geographic_(geographic) {}

    Geographic geographic_;
    pj_ctx* ctx_ = nullptr;
    PJconsts* toBessel_ = nullptr;  // EPSG:4326 → EPSG:4156, WGS 84 only
    PJconsts* fromGrid_ = nullptr;  // EPSG:5514 → EPSG:4326 or EPSG:4156
};

}  // namespace vexal::konv
