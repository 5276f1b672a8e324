// The project's georeference in S-JTSK: the map conversion that the host
// keeps for IFC (IfcMapConversion in API_GeoReferenceData), worked out from
// the survey point's grid coordinates and the plan's cartographic north.
//
// The grid is S-JTSK / Krovak East North (EPSG:5514): easting = −Y, northing
// = −X of the classic grid, in which surveys write Y and X as positive metres.
// The plan's x axis lies at 90° − k from grid east, where k is the
// cartographic north (degrees, counter-clockwise from the plan's x axis, as
// all north angles of the add-on). Plan distances go to the grid unscaled:
// the map conversion's scale is 1, and the Křovák scale factor (within 1e-4
// of 1 over the country, about a centimetre in 100 m) is only shown.
//
// Positions from latitude and longitude go through the published datum steps
// (geodesy/Datum.hpp): to S-JTSK by the country's Helmert step, good to
// about 1 m, to JTSK03 by its definition EPSG:8365: an estimate for the user
// to overwrite with the survey's values, never a survey.
//
// All functions are pure and may run on any thread.
#pragma once

#include <string>
#include <vector>

#include "north/NorthState.hpp"

namespace azm {

// The two grids the dialog writes: S-JTSK / Krovak East North (EPSG:5514),
// the cadastre's in both countries and the design grid in Czechia, and
// Slovakia's S-JTSK [JTSK03] / Krovak East North (EPSG:8353), defined from
// ETRS89 by EPSG:8365, Slovakia's grid for everything but the cadastre.
enum class GridSystem { Sjtsk, Jtsk03 };

// The six texts of a georeference's coordinate reference system, as the
// dialog writes them: always all six together, the name as the EPSG code.
struct CrsNames {
    std::string name;           // "EPSG:5514"
    std::string description;    // the EPSG name, "S-JTSK / Krovak East North"
    std::string geodeticDatum;  // "S-JTSK"
    std::string verticalDatum;  // "Bpv"
    std::string mapProjection;  // "Křovák"
    std::string mapZone;        // none
};
CrsNames CrsOf(GridSystem system);

/**
 * Whether a stored georeference's name is one of S-JTSK's grids.
 *
 * @param[in] name the stored name (UTF-8).
 * @return true for EPSG:5513, 5514, 8352 and 8353 (also as "EPSG::5514" or
 *   an OGC URN ending in the code) and for a name that says S-JTSK, JTSK or
 *   Křovák / Krovak, in any letter case of its ASCII letters.
 **********************************************************************/
bool NamesSjtsk(const std::string& name);

// A survey point's position in the classic S-JTSK grid: Y and X as a survey
// writes them (positive metres).
struct GridYX {
    double y = 0.0;
    double x = 0.0;
};

// The project's x axis in the grid's east and north components (a unit
// vector): IfcMapConversion's XAxisAbscissa and XAxisOrdinate.
struct GridAxis {
    double abscissa = 1.0;
    double ordinate = 0.0;
};

struct LatLon {
    double lat = 0.0;  // WGS 84, degrees
    double lon = 0.0;
};

/**
 * The cartographic north that fixes how the plan lies in the grid.
 *
 * @param[in] st the stored north state.
 * @param[in] north the project's north (degrees).
 * @return the stored cartographic north while true north is in force (the
 *   project north then is true north), else NormDeg(north); NaN for a
 *   non-finite angle.
 **********************************************************************/
double GridCartoNorth(const State& st, double north);

/**
 * The plan's x axis in the grid.
 *
 * @param[in] cartoNorth the cartographic north k (degrees).
 * @return (cos(90° − k), sin(90° − k)); NaN components for a non-finite k.
 **********************************************************************/
GridAxis PlanXAxis(double cartoNorth);

/**
 * The survey point's grid position estimated from the project's latitude
 * and longitude.
 *
 * @param[in] origin the position of the project origin (degrees): WGS 84
 *   for S-JTSK, ETRS89 for JTSK03 (the same to a metre; see
 *   geodesy/Datum.hpp).
 * @param[in] surveyX, surveyY the survey point in project coordinates
 *   (metres), carried from the origin into the grid turned by 90° − k.
 * @param[in] cartoNorth the cartographic north k (degrees).
 * @param[in] system the grid: S-JTSK through the datum step of the country
 *   the origin lies in, JTSK03 through EPSG:8365.
 * @return Y and X (metres); within a centimetre of PROJ's EPSG:4326 →
 *   EPSG:5514 for a survey point at the origin, and as good as the datum
 *   step (DatumStepAt) as a survey value. Non-finite input gives non-finite
 *   output.
 **********************************************************************/
GridYX ProposeSurveyYX(LatLon origin, double surveyX, double surveyY, double cartoNorth,
                       GridSystem system = GridSystem::Sjtsk);

/**
 * The project origin's latitude and longitude from the survey point's grid
 * position: the reverse of ProposeSurveyYX (inverse Křovák, then the
 * inverse datum step of the same grid), returning its input within
 * micrometres but where S-JTSK's step changes at a border
 * (vexal::SjtskToWgs84).
 **********************************************************************/
LatLon OriginFromSurvey(GridYX survey, double surveyX, double surveyY, double cartoNorth,
                        GridSystem system = GridSystem::Sjtsk);

/**
 * The datum step (its EPSG code, for vexal::DatumStepName) that takes a
 * position to the grid: 8365 for JTSK03, else vexal::SjtskTransformationCode.
 **********************************************************************/
int DatumStepAt(LatLon at, GridSystem system);

/**
 * The grids the dialog offers at the project's location, the default
 * first: S-JTSK [JTSK03] and then S-JTSK in Slovakia (JTSK03 for design,
 * S-JTSK for the cadastre), S-JTSK alone elsewhere.
 **********************************************************************/
std::vector<GridSystem> GridsOffered(LatLon location);

/**
 * The Křovák point scale factor at a grid position (dimensionless);
 * non-finite for non-finite input.
 **********************************************************************/
double GridScaleAt(GridYX at);

/**
 * The combined scale factor for a georeference (IfcMapConversion's Scale:
 * a plan distance times it is the grid distance): the point scale at the
 * survey point times the height reduction R/(R + h) to the Bessel
 * ellipsoid (vexal::CombinedScale), about 0.99987 in Praha at 245 m.
 *
 * @param[in] at the survey point's Y and X (metres).
 * @param[in] height its height as written (metres, Bpv).
 **********************************************************************/
double CombinedScaleAt(GridYX at, double height);

/**
 * Whether a georeference holds a position: eastings and northings finite and
 * not both 0 (EPSG:5514's origin lies far outside the area it serves, so 0, 0
 * is what an unset georeference holds).
 **********************************************************************/
bool HoldsPosition(double eastings, double northings);

/** What a stored georeference is, read by its name and numbers. */
enum class StoredKind {
    None,     // no position and no name
    Sjtsk,    // an S-JTSK name with a position that can be S-JTSK's
    Foreign,  // anything else: shown as it is, never read as S-JTSK
};
struct StoredGeoref {
    StoredKind kind = StoredKind::None;
    GridSystem system = GridSystem::Sjtsk;  // JTSK03 for 8352, 8353 or a name with JTSK03
    // Named EPSG:5513 or 8352, whose axes point south and west: stored with
    // positive values, written back under the east-north code.
    bool southWest = false;
    GridYX yx;  // Y and X, for StoredKind::Sjtsk
};

/**
 * Reads a stored georeference.
 *
 * @param[in] name the stored name (UTF-8).
 * @param[in] eastings, northings the stored numbers (metres).
 * @return None when it holds no position (HoldsPosition) and no name;
 *   Sjtsk when NamesSjtsk and both numbers have one sign: negative ones as
 *   EPSG:5514 has them (Y = −eastings, X = −northings), positive ones as the
 *   south-west grids and surveys write them, the smaller taken for Y (tools
 *   differ in which they write first, and Y < X all over both countries);
 *   else Foreign.
 **********************************************************************/
StoredGeoref ReadStored(const std::string& name, double eastings, double northings);

/** The distance (metres) from which typed Y and X need a question. */
constexpr double kLocationToleranceM = 100.0;

/**
 * Whether typed Y and X lie too far from where the Project Location puts
 * the survey point for them to be written without a question.
 *
 * @param[in] typed Y and X as typed (metres).
 * @param[in] fromLocation Y and X that the Project Location and the survey
 *   point give (ProposeSurveyYX), through the datum step.
 * @return the distance between the two (metres; NaN when either is not
 *   finite) and whether it is not within kLocationToleranceM, an unknown
 *   distance included.
 **********************************************************************/
struct LocationGap {
    double distance = 0.0;
    bool ask = false;
};
LocationGap GapToLocation(GridYX typed, GridYX fromLocation);

/**
 * The angle of the plan's x axis from grid east, 90° − k, in (−180°, 180°]
 * (degrees); NaN for a non-finite k.
 **********************************************************************/
double PlanXAngle(double cartoNorth);

/**
 * Whether typed Y and X can be a survey point's position in the grid where
 * the add-on turns the north, checked before anything is written.
 *
 * @param[in] yx Y and X as typed (metres).
 * @return NotPositive when either is not finite or not above 0;
 *   ProbablySwapped when Y > X, which no point of the Czech Republic or
 *   Slovakia has (Y runs from about 150 km to 905 km there, X from about
 *   935 km to 1 350 km); OutsideArea when the point, taken back to WGS 84
 *   through the inverse Křovák and the datum step, lies outside InCzSk;
 *   else Plausible.
 **********************************************************************/
enum class SurveyYXCheck { Plausible, NotPositive, ProbablySwapped, OutsideArea };
SurveyYXCheck CheckSurveyYX(GridYX yx);

}  // namespace azm
