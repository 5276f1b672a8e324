#include "geodesy/Datum.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "geodesy/Borders.hpp"
#include "geodesy/NorthAngles.hpp"

namespace vexal {
namespace {

constexpr double kArcSecond = 4.84813681109536e-06;  // π/648000
constexpr double kPpm = 1e-6;

struct Ellipsoid {
    double a;   // semi-major axis (metres)
    double e2;  // first eccentricity squared
};

// e² = f(2 − f) with 1/f = 298.257223563, 298.257222101 and 299.1528128.
constexpr Ellipsoid kWgs84{6378137.0, 0.0066943799901413165};
constexpr Ellipsoid kGrs80{6378137.0, 0.0066943800229007876};
constexpr Ellipsoid kBessel{6377397.155, 0.006674372231802145};

// A Helmert transformation in the position vector convention, from `from`
// to `to`; the rotations of the coordinate frame method are those of the
// position vector with their signs changed.
struct Helmert {
    double tx, ty, tz;  // metres
    double rx, ry, rz;  // radians, position vector convention
    double s;           // scale difference, dimensionless
    const Ellipsoid& from;
    const Ellipsoid& to;
};

// The S-JTSK steps are published from S-JTSK to WGS 84; the way there is
// their reverse.
constexpr Helmert kCzechia{
    572.213,       85.334,  461.94, 4.9732 * kArcSecond, 1.529 * kArcSecond, 5.2484 * kArcSecond,
    3.5378 * kPpm, kBessel, kWgs84};
constexpr Helmert kSlovakia{
    485.0, 169.5,   483.8, 7.786 * kArcSecond, 4.398 * kArcSecond, 4.103 * kArcSecond,
    0.0,   kBessel, kWgs84};
constexpr Helmert kCzechoslovakia{589.0, 76.0, 480.0, 0.0, 0.0, 0.0, 0.0, kBessel, kWgs84};
// JTSK03's is published from ETRS89, the way there itself.
constexpr Helmert kJtsk03{-485.014055,
                          -169.473618,
                          -483.842943,
                          -7.78625453 * kArcSecond,
                          -4.39770887 * kArcSecond,
                          -4.10248899 * kArcSecond,
                          0.0,
                          kGrs80,
                          kBessel};

const Helmert& StepOf(int code) {
    return code == 5239 ? kCzechia : code == 4836 ? kSlovakia : kCzechoslovakia;
}

struct Xyz {
    double x, y, z;
};

Xyz ToGeocentric(const Ellipsoid& el, double lat, double lon) {
    const double phi = lat * kDegToRad;
    const double lambda = lon * kDegToRad;
    const double sinPhi = std::sin(phi);
    const double N = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
    return {N * std::cos(phi) * std::cos(lambda), N * std::cos(phi) * std::sin(lambda),
            N * (1.0 - el.e2) * sinPhi};
}

// The latitude by fixed-point iteration on tan φ = (z + e²N sin φ) / p; the
// height is not needed. Over the country p is far from 0.
void ToGeographic(const Ellipsoid& el, const Xyz& g, double& lat, double& lon) {
    const double p = std::hypot(g.x, g.y);
    double phi = std::atan2(g.z, p * (1.0 - el.e2));
    for (int i = 0; i < 10; ++i) {
        const double sinPhi = std::sin(phi);
        const double N = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
        const double next = std::atan2(g.z + el.e2 * N * sinPhi, p);
        const bool settled = std::fabs(next - phi) < 1e-14;
        phi = next;
        if (settled) {
            break;
        }
    }
    lat = phi / kDegToRad;
    lon = std::atan2(g.y, g.x) / kDegToRad;
}

// X' = T + (1 + s) R X with the linearised rotation R of small angles.
Xyz Forward(const Helmert& h, const Xyz& v) {
    const double m = 1.0 + h.s;
    return {h.tx + m * (v.x - h.rz * v.y + h.ry * v.z), h.ty + m * (h.rz * v.x + v.y - h.rx * v.z),
            h.tz + m * (-h.ry * v.x + h.rx * v.y + v.z)};
}

// X = Rᵀ (X' − T) / (1 + s): PROJ's reverse, which is not the exact inverse
// of the linearised rotation (a few millimetres apart).
Xyz Reverse(const Helmert& h, const Xyz& v) {
    const double m = 1.0 + h.s;
    const double x = (v.x - h.tx) / m;
    const double y = (v.y - h.ty) / m;
    const double z = (v.z - h.tz) / m;
    return {x + h.rz * y - h.ry * z, -h.rz * x + y + h.rx * z, h.ry * x - h.rx * y + z};
}

// The geographic step each way, by the published direction of `h`.
void Along(const Helmert& h, double lat, double lon, double& outLat, double& outLon) {
    ToGeographic(h.to, Forward(h, ToGeocentric(h.from, lat, lon)), outLat, outLon);
}
void Against(const Helmert& h, double lat, double lon, double& outLat, double& outLon) {
    ToGeographic(h.from, Reverse(h, ToGeocentric(h.to, lat, lon)), outLat, outLon);
}

// The position that `there` takes to (lat, lon), from a first estimate in
// (outLat, outLon): the map is close to a shift, so each correction gains about five
// digits and two or three settle it to 1e-13°.
template <typename There>
void Invert(There there, double lat, double lon, double& outLat, double& outLon) {
    for (int i = 0; i < 4; ++i) {
        double fLat = 0.0, fLon = 0.0;
        there(outLat, outLon, fLat, fLon);
        const double dLat = lat - fLat;
        const double dLon = lon - fLon;
        outLat += dLat;
        outLon += dLon;
        if (std::fabs(dLat) < 1e-13 && std::fabs(dLon) < 1e-13) {
            break;
        }
    }
}

int CodeOf(Country c) {
    return c == Country::Czechia ? 5239 : c == Country::Slovakia ? 4836 : 15965;
}

// The step over cells of 0.02° across the projection's domain, each found
// on its first use: a cell that no border and no line of the reach comes
// near holds its country, which every position in it takes; the others ask
// CountryWithin each time. The border test costs some 100 ns a position,
// the cell a load. A cell is found through the blocks of 16 and of 4 cells
// a side round it: inside a country or far from it the whole block is
// uniform, so warming the cells up tests the borders once a block and once
// a cell only near a border or the reach line, not for each of the 170 000. Filling a cell twice on
// two threads gives the same value, so relaxed atomics suffice.
constexpr double kCellsLat = 46.5, kCellsLon = 11.0, kCellSize = 0.02;
constexpr int kCellRows = 275, kCellColumns = 625;  // to 52° N, 23.5° E
enum : signed char { kUnknown = 0, kMixed, kCzechiaCell, kSlovakiaCell, kElsewhereCell };
std::atomic<signed char> gCells[kCellRows * kCellColumns];

// Blocks of `span` cells a side, the rows and columns rounded up.
template <int span>
struct Blocks {
    static constexpr int kRows = (kCellRows + span - 1) / span;
    static constexpr int kColumns = (kCellColumns + span - 1) / span;
    std::atomic<signed char> state[kRows * kColumns];
};
Blocks<16> gBlocks16;
Blocks<4> gBlocks4;

signed char StateOf(Country c) {
    return c == Country::Czechia    ? kCzechiaCell
           : c == Country::Slovakia ? kSlovakiaCell
                                    : kElsewhereCell;
}

// Distances are 1-Lipschitz, so a box is uniform when its centre lies
// farther than the half-diagonal r from every place where the answer
// changes; 2 % and a metre more cover the change of the metric with the
// latitude inside the box (a third of a per cent across 16 cells, 0.02 %
// across one, of distances up to the reach and 2r).
signed char Classify(int row, int column, int span) {
    constexpr double kMetresPerDegree = 111195.0;
    const double size = span * kCellSize;
    const double south = kCellsLat + row * kCellSize;
    const double lat = south + 0.5 * size;
    const double lon = kCellsLon + column * kCellSize + 0.5 * size;
    const double r = 0.5 *
                         std::hypot(size * kMetresPerDegree,
                                    size * kMetresPerDegree * std::cos(south * kDegToRad)) *
                         1.02 +
                     1.0;
    const double czechia = DistanceToRing(Country::Czechia, lat, lon, kBorderReach + 2.0 * r);
    const double slovakia = DistanceToRing(Country::Slovakia, lat, lon, kBorderReach + 2.0 * r);
    const double nearer = std::min(czechia, slovakia), farther = std::max(czechia, slovakia);
    if (!(nearer > r)) {
        return kMixed;  // a border crosses the box
    }
    const Country inside = CountryAt(lat, lon);
    if (inside != Country::Elsewhere) {
        return StateOf(inside);
    }
    if (nearer - r > kBorderReach) {
        return kElsewhereCell;
    }
    if (nearer + r < kBorderReach && (farther - r > kBorderReach || farther - nearer > 2.0 * r)) {
        return czechia < slovakia ? kCzechiaCell : kSlovakiaCell;
    }
    return kMixed;
}

// The state of the block of `span` cells a side holding a cell, found on
// first use.
template <int span>
signed char BlockAt(Blocks<span>& blocks, int row, int column) {
    std::atomic<signed char>& block =
        blocks.state[row / span * Blocks<span>::kColumns + column / span];
    signed char state = block.load(std::memory_order_relaxed);
    if (state == kUnknown) {
        state = Classify(row / span * span, column / span * span, span);
        block.store(state, std::memory_order_relaxed);
    }
    return state;
}

// The cell's state at a position (filled on first use), kMixed outside the
// cells.
signed char CellAt(double lat, double lon) {
    const double row = std::floor((lat - kCellsLat) / kCellSize);
    const double column = std::floor((lon - kCellsLon) / kCellSize);
    if (!(row >= 0.0 && row < kCellRows && column >= 0.0 && column < kCellColumns)) {
        return kMixed;
    }
    const int i = static_cast<int>(row), j = static_cast<int>(column);
    std::atomic<signed char>& cell = gCells[i * kCellColumns + j];
    signed char state = cell.load(std::memory_order_relaxed);
    if (state == kUnknown) {
        state = BlockAt(gBlocks16, i, j);
        if (state == kMixed) {
            state = BlockAt(gBlocks4, i, j);
        }
        if (state == kMixed) {
            state = Classify(i, j, 1);
        }
        cell.store(state, std::memory_order_relaxed);
    }
    return state;
}

int CodeOfCell(signed char state) {
    return state == kCzechiaCell ? 5239 : state == kSlovakiaCell ? 4836 : 15965;
}

// The three steps' positions for one S-JTSK position lie within some 25 m
// of each other over the projection's domain (a test holds them to it), so
// this box round the first estimate holds them all.
constexpr double kSpreadLat = 0.0005;  // degrees, 55 m
constexpr double kSpreadLon = 0.0008;  // degrees, 55 m at 52° N

}  // namespace

int SjtskTransformationCode(double lat, double lon) {
    const signed char state = CellAt(lat, lon);
    return state != kMixed ? CodeOfCell(state) : CodeOf(CountryWithin(lat, lon, kBorderReach));
}

int Wgs84ToSjtsk(double lat, double lon, double& latB, double& lonB) {
    const int code = SjtskTransformationCode(lat, lon);
    Against(StepOf(code), lat, lon, latB, lonB);
    return code;
}

SjtskBack PickWayBack(const double (&lat)[3], const double (&lon)[3]) {
    int found = -1, consistent = 0;
    for (int i = 0; i < 3; ++i) {
        if (SjtskTransformationCode(lat[i], lon[i]) == kSjtskSteps[i]) {
            ++consistent;
            if (found < 0) {
                found = i;
            }
        }
    }
    // Between the two sides of a jump: the first step whose country one of
    // the positions lies in; there is one, as every position lies in some
    // step's country.
    for (int i = 0; i < 3 && found < 0; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (SjtskTransformationCode(lat[j], lon[j]) == kSjtskSteps[i]) {
                found = i;
                break;
            }
        }
    }
    return {kSjtskSteps[found], consistent == 0   ? WayBack::Nearest
                                : consistent == 1 ? WayBack::Exact
                                                  : WayBack::OneOfTwo};
}

void SjtskToWgs84By(int code, double latB, double lonB, double& lat, double& lon) {
    const Helmert& h = StepOf(code);
    Along(h, latB, lonB, lat, lon);
    Invert([&h](double a, double b, double& c, double& d) { Against(h, a, b, c, d); }, latB, lonB,
           lat, lon);
}

SjtskBack SjtskToWgs84(double latB, double lonB, double& lat, double& lon) {
    // Where the box round the first estimate lies in cells of one step,
    // every step's position takes that step: it alone is the answer.
    double estLat = 0.0, estLon = 0.0;
    Along(kCzechoslovakia, latB, lonB, estLat, estLon);
    const signed char state = CellAt(estLat - kSpreadLat, estLon - kSpreadLon);
    if (state != kMixed && CellAt(estLat - kSpreadLat, estLon + kSpreadLon) == state &&
        CellAt(estLat + kSpreadLat, estLon - kSpreadLon) == state &&
        CellAt(estLat + kSpreadLat, estLon + kSpreadLon) == state) {
        const int code = CodeOfCell(state);
        SjtskToWgs84By(code, latB, lonB, lat, lon);
        return {code, WayBack::Exact};
    }
    double lats[3], lons[3];
    for (int i = 0; i < 3; ++i) {
        SjtskToWgs84By(kSjtskSteps[i], latB, lonB, lats[i], lons[i]);
    }
    const SjtskBack back = PickWayBack(lats, lons);
    const int i = back.code == 5239 ? 0 : back.code == 4836 ? 1 : 2;
    lat = lats[i];
    lon = lons[i];
    return back;
}

void EtrsToJtsk03(double lat, double lon, double& latB, double& lonB) {
    Along(kJtsk03, lat, lon, latB, lonB);
}

void Jtsk03ToEtrs(double latB, double lonB, double& lat, double& lon) {
    Against(kJtsk03, latB, lonB, lat, lon);
    Invert([](double a, double b, double& c, double& d) { Along(kJtsk03, a, b, c, d); }, latB, lonB,
           lat, lon);
}

const char* DatumStepName(int code) {
    switch (code) {
        case 5239:
            return "S-JTSK to WGS 84 (5)";
        case 4836:
            return "S-JTSK to WGS 84 (4)";
        case 15965:
            return "S-JTSK to WGS 84 (3)";
        case 8365:
            return "ETRS89 to S-JTSK [JTSK03] (1)";
        default:
            return "";
    }
}

double DatumStepAccuracy(int code) {
    switch (code) {
        case 5239:
        case 4836:
            return 1.0;
        case 15965:
            return 6.0;
        case 8365:
            return 0.001;
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace vexal
