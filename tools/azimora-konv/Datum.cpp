#include "tools/azimora-konv/Datum.hpp"

#include <proj.h>

#include <cmath>
#include <limits>

#include "geodesy/Krovak.hpp"
#include "geodesy/LocaleFree.hpp"

namespace vexal::konv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kJtsk03Step = 8365;

// What the last ToGrid or FromGrid of this thread took: the CSV path runs
// the add-on's steps on several threads at once, each with its own.
struct Last {
    int code = 0;
    WayBack how = WayBack::Exact;
};
thread_local Last tLast;

bool Finite(const PJ_COORD& c) {
    return c.v[0] != HUGE_VAL && std::isfinite(c.v[0]) && std::isfinite(c.v[1]);
}

std::string CommaMetres(double accuracy) {
    std::string metres = FormatFixed(accuracy, accuracy == std::floor(accuracy) ? 0 : 3);
    for (char& ch : metres) {
        if (ch == '.') {
            ch = ',';
        }
    }
    return metres + " m";
}

std::string Described(const std::string& name, int code, double accuracy) {
    std::string text = name + ", EPSG:" + std::to_string(code);
    if (accuracy >= 0.0) {
        text += ", přesnost " + CommaMetres(accuracy);
    }
    return text;
}

int Index(int code) {
    return code == 5239 ? 0 : code == 4836 ? 1 : code == 15965 ? 2 : 3;
}

}  // namespace

std::unique_ptr<Datum> Datum::Open(Geographic geographic, Step step, System system,
                                   std::string& error) {
    std::unique_ptr<Datum> datum(new Datum(geographic, step, system));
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
    // The EPSG transformations themselves, not PROJ's choice among them.
    const int codes[4] = {kSjtskSteps[0], kSjtskSteps[1], kSjtskSteps[2], kJtsk03Step};
    for (int i = 0; i < 4; ++i) {
        const std::string urn = "urn:ogc:def:coordinateOperation:EPSG::" + std::to_string(codes[i]);
        datum->ops_[i] = proj_create(datum->ctx_, urn.c_str());
        if (datum->ops_[i] == nullptr) {
            error = "PROJ nemá transformaci EPSG:" + std::to_string(codes[i]) + ": " +
                    proj_context_errno_string(datum->ctx_, proj_context_errno(datum->ctx_));
            return nullptr;
        }
    }
    return datum;
}

Datum::~Datum() {
    for (PJ* op : ops_) {
        proj_destroy(op);
    }
    if (ctx_ != nullptr) {
        proj_context_destroy(ctx_);
    }
}

PJ* Datum::Op(int code) const {
    return ops_[Index(code)];
}

// EPSG:5239, 4836 and 15965 are published from S-JTSK, EPSG:8365 from ETRS89.
int Datum::ProjToGrid(double lat, double lon, double& easting, double& northing) {
    const int code = system_ == System::Jtsk03 ? kJtsk03Step : SjtskTransformationCode(lat, lon);
    const PJ_COORD bessel =
        proj_trans(Op(code), code == kJtsk03Step ? PJ_FWD : PJ_INV, proj_coord(lat, lon, 0.0, 0.0));
    if (!Finite(bessel)) {
        proj_errno_reset(Op(code));
        easting = northing = kNaN;
        return code;
    }
    KrovakEN(bessel.v[0], bessel.v[1], easting, northing);
    return code;
}

// Each step's own position by fixed-point iteration on PROJ's way there
// (the map is close to a shift), then the add-on's choice among them.
bool Datum::ProjFromGrid(double latB, double lonB, double& lat, double& lon) {
    const auto invert = [&](int code, double& outLat, double& outLon) {
        PJ* op = Op(code);
        const PJ_DIRECTION there = code == kJtsk03Step ? PJ_FWD : PJ_INV;
        const PJ_COORD guess =
            proj_trans(op, there == PJ_FWD ? PJ_INV : PJ_FWD, proj_coord(latB, lonB, 0.0, 0.0));
        outLat = guess.v[0];
        outLon = guess.v[1];
        for (int i = 0; i < 6 && Finite(guess); ++i) {
            const PJ_COORD f = proj_trans(op, there, proj_coord(outLat, outLon, 0.0, 0.0));
            if (!Finite(f)) {
                break;
            }
            const double dLat = latB - f.v[0], dLon = lonB - f.v[1];
            outLat += dLat;
            outLon += dLon;
            if (std::fabs(dLat) < 1e-13 && std::fabs(dLon) < 1e-13) {
                return true;
            }
        }
        proj_errno_reset(op);
        return false;
    };
    if (system_ == System::Jtsk03) {
        tLast = {kJtsk03Step, WayBack::Exact};
        return invert(kJtsk03Step, lat, lon);
    }
    double lats[3], lons[3];
    for (int i = 0; i < 3; ++i) {
        if (!invert(kSjtskSteps[i], lats[i], lons[i])) {
            return false;
        }
    }
    const SjtskBack back = PickWayBack(lats, lons);
    tLast = {back.code, back.how};
    lat = lats[Index(back.code)];
    lon = lons[Index(back.code)];
    return true;
}

int Datum::ToGrid(double lat, double lon, double& easting, double& northing) {
    int code = 0;
    if (geographic_ == Geographic::Bessel) {
        KrovakEN(lat, lon, easting, northing);
    } else if (step_ == Step::Proj) {
        code = ProjToGrid(lat, lon, easting, northing);
    } else {
        double latB = 0.0, lonB = 0.0;
        if (system_ == System::Jtsk03) {
            EtrsToJtsk03(lat, lon, latB, lonB);
            code = kJtsk03Step;
        } else {
            code = Wgs84ToSjtsk(lat, lon, latB, lonB);
        }
        KrovakEN(latB, lonB, easting, northing);
    }
    tLast = {code, WayBack::Exact};
    return code;
}

bool Datum::FromGrid(double easting, double northing, double& lat, double& lon) {
    double latB = 0.0, lonB = 0.0;
    KrovakInverseEN(easting, northing, latB, lonB);
    if (!std::isfinite(latB) || !std::isfinite(lonB)) {
        return false;
    }
    if (geographic_ == Geographic::Bessel) {
        tLast = {0, WayBack::Exact};
        lat = latB;
        lon = lonB;
        return true;
    }
    if (step_ == Step::Proj) {
        return ProjFromGrid(latB, lonB, lat, lon);
    }
    if (system_ == System::Jtsk03) {
        Jtsk03ToEtrs(latB, lonB, lat, lon);
        tLast = {kJtsk03Step, WayBack::Exact};
    } else {
        const SjtskBack back = SjtskToWgs84(latB, lonB, lat, lon);
        tLast = {back.code, back.how};
    }
    return std::isfinite(lat) && std::isfinite(lon);
}

std::string Datum::LastTransformation() const {
    if (geographic_ == Geographic::Bessel || tLast.code == 0) {
        return {};
    }
    if (step_ == Step::Addon) {
        return Described(DatumStepName(tLast.code), tLast.code, DatumStepAccuracy(tLast.code));
    }
    PJ* op = Op(tLast.code);
    return Described(proj_get_name(op), tLast.code, proj_coordoperation_get_accuracy(ctx_, op));
}

WayBack Datum::LastWayBack() const {
    return tLast.how;
}

}  // namespace vexal::konv
