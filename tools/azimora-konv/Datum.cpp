#include "tools/azimora-konv/Datum.hpp"

#include <proj.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "geodesy/Datum.hpp"
#include "geodesy/Krovak.hpp"
#include "geodesy/LocaleFree.hpp"

namespace vexal::konv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Newton on ToGrid stops this close to the wanted grid point (metres).
constexpr double kClosure = 1e-5;
// A grid point that no position reaches closer than this is refused: it lies
// where the areas of use of two transformations meet and their 1 m-accurate
// results jump.
constexpr double kAcceptedMiss = 1.0;
// Difference step of the Jacobian (degrees, about 1 cm).
constexpr double kStep = 1e-7;

bool Finite(const PJ_COORD& c) {
    return c.v[0] != HUGE_VAL && std::isfinite(c.v[0]) && std::isfinite(c.v[1]);
}

std::string ProjError(PJ_CONTEXT* ctx) {
    return proj_context_errno_string(ctx, proj_context_errno(ctx));
}

std::string CommaMetres(double accuracy) {
    std::string metres = FormatFixed(accuracy, accuracy == std::floor(accuracy) ? 0 : 2);
    for (char& ch : metres) {
        if (ch == '.') {
            ch = ',';
        }
    }
    return metres + " m";
}

// The names and accuracies of the EPSG dataset, as PROJ gives them for the
// same transformations.
std::string AddonTransformation(int code) {
    switch (code) {
        case 5239:
            return "S-JTSK to WGS 84 (5), EPSG:5239, přesnost 1 m";
        case 4836:
            return "S-JTSK to WGS 84 (4), EPSG:4836, přesnost 1 m";
        default:
            return "S-JTSK to WGS 84 (3), EPSG:15965, přesnost 6 m";
    }
}

}  // namespace

std::unique_ptr<Datum> Datum::Open(Geographic geographic, Step step, bool withInverse,
                                   std::string& error) {
    std::unique_ptr<Datum> datum(new Datum(geographic, step));
    if (step == Step::Addon || geographic == Geographic::Bessel) {
        return datum;  // no PROJ: the add-on's own code alone
    }
    datum->ctx_ = proj_context_create();
    if (datum->ctx_ == nullptr) {
        error = "PROJ nelze spustit";
        return nullptr;
    }
    proj_context_set_enable_network(datum->ctx_, 0);
    proj_log_level(datum->ctx_, PJ_LOG_NONE);
    if (proj_context_get_database_path(datum->ctx_) == nullptr) {
        error = "PROJ nenašel svou databázi proj.db (v Debianu ji dává balíček proj-data)";
        return nullptr;
    }

    const auto make = [&](const char* from, const char* to, PJ*& pj) {
        pj = proj_create_crs_to_crs(datum->ctx_, from, to, nullptr);
        if (pj == nullptr) {
            error = std::string("PROJ nemá převod ") + from + " → " + to + ": " +
                    ProjError(datum->ctx_);
        }
        return pj != nullptr;
    };
    if (!make("EPSG:4326", "EPSG:4156", datum->toBessel_)) {
        return nullptr;
    }
    if (withInverse && !make("EPSG:5514", "EPSG:4326", datum->fromGrid_)) {
        return nullptr;
    }
    return datum;
}

Datum::~Datum() {
    proj_destroy(toBessel_);
    proj_destroy(fromGrid_);
    if (ctx_ != nullptr) {
        proj_context_destroy(ctx_);
    }
}

void Datum::ToGrid(double lat, double lon, double& easting, double& northing) {
    if (geographic_ == Geographic::Wgs84 && step_ == Step::Addon) {
        double latB = 0.0, lonB = 0.0;
        Wgs84ToSjtsk(lat, lon, latB, lonB);
        KrovakEN(latB, lonB, easting, northing);
        return;
    }
    if (geographic_ == Geographic::Wgs84) {
        const PJ_COORD bessel = proj_trans(toBessel_, PJ_FWD, proj_coord(lat, lon, 0.0, 0.0));
        if (!Finite(bessel)) {
            proj_errno_reset(toBessel_);
            easting = northing = kNaN;
            return;
        }
        lat = bessel.v[0];
        lon = bessel.v[1];
    }
    KrovakEN(lat, lon, easting, northing);
}

bool Datum::FromGrid(double easting, double northing, double& lat, double& lon) {
    if (step_ == Step::Addon || geographic_ == Geographic::Bessel) {
        double latB = 0.0, lonB = 0.0;
        KrovakInverseEN(easting, northing, latB, lonB);
        if (!std::isfinite(latB) || !std::isfinite(lonB)) {
            return false;
        }
        if (geographic_ == Geographic::Bessel) {
            lat = latB;
            lon = lonB;
            return true;
        }
        SjtskToWgs84(latB, lonB, lat, lon);
        return std::isfinite(lat) && std::isfinite(lon);
    }
    const PJ_COORD guess = proj_trans(fromGrid_, PJ_FWD, proj_coord(easting, northing, 0.0, 0.0));
    if (!Finite(guess)) {
        proj_errno_reset(fromGrid_);
        return false;
    }
    double pLat = guess.v[0], pLon = guess.v[1];
    double bestLat = pLat, bestLon = pLon, bestMiss = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 8; ++i) {
        double e = 0.0, n = 0.0;
        ToGrid(pLat, pLon, e, n);
        const double re = easting - e, rn = northing - n;
        const double miss = std::hypot(re, rn);
        if (!std::isfinite(miss)) {
            break;
        }
        if (miss < bestMiss) {
            bestMiss = miss;
            bestLat = pLat;
            bestLon = pLon;
        }
        if (miss < kClosure) {
            break;
        }
        double eLat = 0.0, nLat = 0.0, eLon = 0.0, nLon = 0.0;
        ToGrid(pLat + kStep, pLon, eLat, nLat);
        ToGrid(pLat, pLon + kStep, eLon, nLon);
        const double a = (eLat - e) / kStep, b = (eLon - e) / kStep;
        const double c = (nLat - n) / kStep, d = (nLon - n) / kStep;
        const double det = a * d - b * c;
        if (!std::isfinite(det) || det == 0.0) {
            break;
        }
        pLat += (d * re - b * rn) / det;
        pLon += (a * rn - c * re) / det;
    }
    if (!(bestMiss <= kAcceptedMiss)) {
        return false;
    }
    lat = bestLat;
    lon = bestLon;
    // LastTransformation names the one that maps this very position.
    double e = 0.0, n = 0.0;
    ToGrid(lat, lon, e, n);
    return true;
}

std::string Datum::LastTransformation(double lat, double lon) {
    if (geographic_ == Geographic::Bessel) {
        return {};
    }
    if (step_ == Step::Addon) {
        return AddonTransformation(SjtskTransformationCode(lat, lon));
    }
    if (toBessel_ == nullptr) {
        return {};
    }
    PJ* op = proj_trans_get_last_used_operation(toBessel_);
    if (op == nullptr) {
        return {};
    }
    std::string text = proj_get_name(op);
    const char* auth = proj_get_id_auth_name(op, 0);
    const char* code = proj_get_id_code(op, 0);
    if (auth != nullptr && code != nullptr) {
        // PROJ names the reverse of a registered transformation INVERSE(EPSG).
        std::string_view authority = auth;
        if (authority.substr(0, 8) == "INVERSE(" && authority.back() == ')') {
            authority = authority.substr(8, authority.size() - 9);
        }
        text += ", " + std::string(authority) + ":" + code;
    }
    const double accuracy = proj_coordoperation_get_accuracy(ctx_, op);
    if (accuracy >= 0.0) {
        text += ", přesnost " + CommaMetres(accuracy);
    }
    proj_destroy(op);
    return text;
}

}  // namespace vexal::konv
