// vexal::GridConvergence beside PROJ's proj_factors (whose meridian
// convergence is the same quantity, with the opposite sign, as a tangent) on
// the same points, in one run, and the ratio of their times.
#include <benchmark/benchmark.h>
#include <proj.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "geodesy/Krovak.hpp"

namespace {

constexpr double kDegree = 0.017453292519943295;

struct Point {
    double lat, lon;
};

// 1000 positions spread over the area GridConvergence accepts.
const std::vector<Point>& Points() {
    static const std::vector<Point> points = [] {
        std::vector<Point> p;
        for (int i = 0; i < 1000; ++i) {
            p.push_back({46.5 + 5.5 * ((i * 37) % 1000) / 1000.0,
                         11.0 + 12.5 * ((i * 91) % 1000) / 1000.0});
        }
        return p;
    }();
    return points;
}

void BM_GridConvergence(benchmark::State& state) {
    const auto& points = Points();
    for (auto _ : state) {
        for (const Point& p : points) {
            benchmark::DoNotOptimize(vexal::GridConvergence(p.lat, p.lon));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

void BM_ProjFactors(benchmark::State& state) {
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* pj = proj_create(ctx, "+proj=krovak +ellps=bessel +units=m +no_defs");
    if (pj == nullptr) {
        state.SkipWithError("proj_create failed");
        proj_context_destroy(ctx);
        return;
    }
    const auto& points = Points();
    for (auto _ : state) {
        for (const Point& p : points) {
            const PJ_COORD c = proj_coord(p.lon * kDegree, p.lat * kDegree, 0.0, 0.0);
            benchmark::DoNotOptimize(proj_factors(pj, c).meridian_convergence);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    proj_destroy(pj);
    proj_context_destroy(ctx);
}

BENCHMARK(BM_GridConvergence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjFactors)->Unit(benchmark::kMicrosecond);

// Collects each benchmark's time per iteration over the repetitions while
// printing the usual table. The fastest run is the one least disturbed by
// other work on the machine; the median is given beside it.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Fastest(const std::string& name) const { return Pick(name, false); }
    double Median(const std::string& name) const { return Pick(name, true); }

  private:
    double Pick(const std::string& name, bool median) const {
        const auto it = times_.find(name);
        if (it == times_.end() || it->second.empty()) {
            return std::nan("");
        }
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        return median ? t[t.size() / 2] : t.front();
    }
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double perPoint = 1000.0 / static_cast<double>(Points().size());  // µs → ns
    const double ours = reporter.Fastest("BM_GridConvergence");
    const double proj = reporter.Fastest("BM_ProjFactors");
    if (!(ours > 0.0) || !std::isfinite(proj)) {
        return 1;
    }
    const double oursMedian = reporter.Median("BM_GridConvergence");
    const double projMedian = reporter.Median("BM_ProjFactors");
    std::printf("per point: GridConvergence %.0f ns, proj_factors %.0f ns (fastest runs)\n",
                ours * perPoint, proj * perPoint);
    std::printf("ratio of the medians: %.2f\n", projMedian / oursMedian);
    std::printf("ratio proj_factors/GridConvergence: %.2f\n", proj / ours);
    return 0;
}
