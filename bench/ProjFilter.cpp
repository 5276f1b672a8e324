// What azimora-konv --csv does, done by PROJ alone: lat,lon lines from
// standard input to lat,lon,easting,northing,convergence on standard output,
// the grid by proj_trans (EPSG:4326 → EPSG:5514, or the Křovák projection on
// Bessel with --bessel) and the convergence by proj_factors. It reads and
// writes through the tool's own line and number code, so that a comparison
// of the two measures the geodesy.
#include <proj.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string_view>

#include "tools/azimora-konv/Streams.hpp"
#include "tools/azimora-konv/Text.hpp"

using namespace vexal::konv;

int main(int argc, char** argv) {
    constexpr double kDegree = 0.017453292519943295;
    const bool bessel = argc > 1 && std::string_view(argv[1]) == "--bessel";
    PJ_CONTEXT* ctx = proj_context_create();
    proj_context_set_enable_network(ctx, 0);
    PJ* krovak = proj_create(ctx, "+proj=krovak +ellps=bessel +units=m +no_defs");
    PJ* grid = bessel ? nullptr : proj_create_crs_to_crs(ctx, "EPSG:4326", "EPSG:5514", nullptr);
    if (krovak == nullptr || (!bessel && grid == nullptr)) {
        std::fprintf(stderr, "proj-filter: %s\n",
                     proj_context_errno_string(ctx, proj_context_errno(ctx)));
        return 3;
    }
    LineReader in(STDIN_FILENO);
    BlockWriter out(STDOUT_FILENO);
    out.buffer() = "lat,lon,easting,northing,convergence\n";
    std::string_view line;
    while (in.Next(line)) {
        const auto comma = line.find(',');
        if (comma == std::string_view::npos) {
            continue;
        }
        const auto lat = ParseNumber(line.substr(0, comma));
        const auto lon = ParseNumber(line.substr(comma + 1));
        if (!lat || !lon) {
            continue;
        }
        const PJ_COORD radians = proj_coord(*lon * kDegree, *lat * kDegree, 0.0, 0.0);
        const PJ_COORD en = bessel ? proj_trans(krovak, PJ_FWD, radians)
                                   : proj_trans(grid, PJ_FWD, proj_coord(*lat, *lon, 0.0, 0.0));
        const double convergence = -proj_factors(krovak, radians).meridian_convergence / kDegree;
        std::string& o = out.buffer();
        o += Trim(line.substr(0, comma));
        o += ',';
        o += Trim(line.substr(comma + 1));
        o += ',';
        AppendSignificant17(o, en.xy.x);
        o += ',';
        AppendSignificant17(o, en.xy.y);
        o += ',';
        AppendFixed(o, convergence, 4);
        o += '\n';
        if (!out.MaybeFlush()) {
            break;
        }
    }
    const bool ok = in.error().empty() && out.Flush();
    proj_destroy(grid);
    proj_destroy(krovak);
    proj_context_destroy(ctx);
    return ok ? 0 : 3;
}
