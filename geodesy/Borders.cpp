#include "geodesy/Borders.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace vexal {
namespace {

struct Vertex {
    int x, y;  // quantized longitude and latitude
};

#include "geodesy/data/Borders.inc"

// An edge with its ends ordered by latitude, so that a ring and its
// neighbour, which hold their common edges in opposite directions, compute
// the very same crossing.
struct Edge {
    double x0, y0, x1, y1;
};

// A ring's edges sorted into bands of latitude: a position is tested only
// against the edges that span its band.
class Ring {
  public:
    template <std::size_t N>
    explicit Ring(const Vertex (&v)[N]) {
        minX_ = maxX_ = v[0].x;
        minY_ = maxY_ = v[0].y;
        for (const Vertex& p : v) {
            minX_ = std::min(minX_, double(p.x));
            maxX_ = std::max(maxX_, double(p.x));
            minY_ = std::min(minY_, double(p.y));
            maxY_ = std::max(maxY_, double(p.y));
        }
        bandHeight_ = (maxY_ - minY_) / kBands;
        for (std::size_t i = 0; i < N; ++i) {
            const Vertex& a = v[i];
            const Vertex& b = v[(i + 1) % N];
            const Edge e = a.y < b.y ? Edge{double(a.x), double(a.y), double(b.x), double(b.y)}
                                     : Edge{double(b.x), double(b.y), double(a.x), double(a.y)};
            const int first = Band(e.y0), last = Band(e.y1);
            for (int k = first; k <= last; ++k) {
                bands_[k].push_back(e);
            }
        }
    }

    // Crossings of the ray eastward from (x, y), counted by the half-open
    // rule y0 ≤ y < y1, so that a vertex on the ray is counted once and an
    // edge along the ray never.
    bool Contains(double x, double y) const {
        if (!(x >= minX_ && x <= maxX_ && y >= minY_ && y < maxY_)) {
            return false;
        }
        bool inside = false;
        for (const Edge& e : bands_[Band(y)]) {
            if (y >= e.y0 && y < e.y1 && x < e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0)) {
                inside = !inside;
            }
        }
        return inside;
    }

    // The squared distance (in squared quanta of latitude, longitudes scaled
    // by `xScale`) from (x, y) to the nearest edge whose band lies within
    // `reach` of y; infinity when none does.
    double NearestSquared(double x, double y, double xScale, double reach) const {
        double best = std::numeric_limits<double>::infinity();
        if (!(x >= minX_ - reach / xScale && x <= maxX_ + reach / xScale && y >= minY_ - reach &&
              y <= maxY_ + reach)) {
            return best;
        }
        const int first = Band(y - reach), last = Band(y + reach);
        for (int k = first; k <= last; ++k) {
            for (const Edge& e : bands_[k]) {
                best = std::min(best, SegmentSquared(x, y, xScale, e));
            }
        }
        return best;
    }

  private:
    static constexpr int kBands = 64;

    static double SegmentSquared(double x, double y, double xScale, const Edge& e) {
        const double ex = (e.x1 - e.x0) * xScale, ey = e.y1 - e.y0;
        const double px = (x - e.x0) * xScale, py = y - e.y0;
        const double t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        const double dx = px - t * ex, dy = py - t * ey;
        return dx * dx + dy * dy;
    }

    int Band(double y) const {
        return std::clamp(static_cast<int>((y - minY_) / bandHeight_), 0, kBands - 1);
    }

    double minX_, maxX_, minY_, maxY_, bandHeight_;
    std::vector<Edge> bands_[kBands];
};

const Ring& Czechia() {
    static const Ring ring(kCzechia);
    return ring;
}

const Ring& Slovakia() {
    static const Ring ring(kSlovakia);
    return ring;
}

}  // namespace

Country CountryAt(double lat, double lon) {
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
        return Country::Elsewhere;
    }
    const double x = (lon - kOriginLon) / kQuantumLon;
    const double y = (lat - kOriginLat) / kQuantumLat;
    if (Czechia().Contains(x, y)) {
        return Country::Czechia;
    }
    return Slovakia().Contains(x, y) ? Country::Slovakia : Country::Elsewhere;
}

double DistanceToRing(Country ring, double lat, double lon, double within) {
    if (ring == Country::Elsewhere || !std::isfinite(lat) || !std::isfinite(lon) ||
        !(within > 0.0)) {
        return std::numeric_limits<double>::infinity();
    }
    // Metres on a sphere of the mean radius: the reach is a few kilometres,
    // where a per cent is of no matter.
    constexpr double kMetresPerDegree = 111195.0;
    const double quantumMetres = kQuantumLat * kMetresPerDegree;
    const double xScale = kQuantumLon / kQuantumLat * std::cos(lat * 0.017453292519943295);
    const double x = (lon - kOriginLon) / kQuantumLon;
    const double y = (lat - kOriginLat) / kQuantumLat;
    const double reach = within / quantumMetres;
    const Ring& r = ring == Country::Czechia ? Czechia() : Slovakia();
    const double squared = r.NearestSquared(x, y, xScale, reach);
    return squared <= reach * reach ? std::sqrt(squared) * quantumMetres
                                    : std::numeric_limits<double>::infinity();
}

Country CountryWithin(double lat, double lon, double metres) {
    const Country inside = CountryAt(lat, lon);
    if (inside != Country::Elsewhere) {
        return inside;
    }
    const double czechia = DistanceToRing(Country::Czechia, lat, lon, metres);
    const double slovakia = DistanceToRing(Country::Slovakia, lat, lon, metres);
    if (!(std::min(czechia, slovakia) <= metres)) {
        return Country::Elsewhere;
    }
    return czechia <= slovakia ? Country::Czechia : Country::Slovakia;
}

}  // namespace vexal
