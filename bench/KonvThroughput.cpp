// Throughput of azimora-konv --csv beside a PROJ-based filter (ProjFilter:
// proj_trans plus proj_factors, with the same line and number code) on the
// same 100 000 points, in one run: whole runs of both programs from a file
// to /dev/null, the fastest of several (the one least disturbed by other work
// on the machine), and the ratio of their throughputs, for WGS 84 (the
// default) and for --bessel. A benchmark, not a test: it asserts nothing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kPoints = 100000;

// Seconds of one run of `args` with `input` on stdin and stdout to
// /dev/null, or a negative value if it did not exit with 0.
double TimeRun(const std::vector<std::string>& args, const std::string& input) {
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(rc));
        return -1.0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

struct Times {
    std::vector<double> full, empty;
    double Fastest(const std::vector<double>& t) const {
        return *std::min_element(t.begin(), t.end());
    }
    double Median(std::vector<double> t) const {
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }
};

}  // namespace

int main(int argc, char** argv) {
    int repetitions = 5;
    if (argc > 1) {
        repetitions = std::max(1, std::atoi(argv[1]));
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                             "/azm-konv-bench-" + std::to_string(getpid());
    const std::string points = base + ".csv", empty = base + ".empty";

    // Positions spread over the area in which the add-on turns the north, in
    // both countries, written as a surveyor's file would have them.
    {
        FILE* f = std::fopen(points.c_str(), "w");
        FILE* e = std::fopen(empty.c_str(), "w");
        if (f == nullptr || e == nullptr) {
            std::perror(base.c_str());
            return 1;
        }
        unsigned long long state = 12345;
        const auto next = [&state] {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        for (int i = 0; i < kPoints; ++i) {
            const double lat = 47.7 + 3.4 * next();
            const double lon = 12.0 + 10.6 * next();
            std::fprintf(f, "%.6f,%.6f\n", lat, lon);
        }
        std::fclose(f);
        std::fclose(e);
    }

    struct Mode {
        const char* name;
        std::vector<std::string> konv, proj;
        Times konvTimes, projTimes;
    };
    std::vector<Mode> modes = {
        {"WGS 84", {AZM_KONV_PATH, "--csv"}, {AZM_PROJ_FILTER_PATH}, {}, {}},
        {"Bessel",
         {AZM_KONV_PATH, "--csv", "--bessel"},
         {AZM_PROJ_FILTER_PATH, "--bessel"},
         {},
         {}},
    };
    bool failed = false;
    // Interleaved, so that a slow spell of the machine falls on both.
    for (int r = 0; r < repetitions && !failed; ++r) {
        for (Mode& m : modes) {
            for (auto [args, times] : {std::pair{&m.konv, &m.konvTimes}, {&m.proj, &m.projTimes}}) {
                const double full = TimeRun(*args, points), none = TimeRun(*args, empty);
                failed = failed || full < 0.0 || none < 0.0;
                times->full.push_back(full);
                times->empty.push_back(none);
            }
        }
    }
    std::remove(points.c_str());
    std::remove(empty.c_str());
    if (failed) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }

    std::printf("%d points, whole runs from a file to /dev/null, fastest of %d (median)\n", kPoints,
                repetitions);
    std::printf("%-7s %-38s %-38s %s\n", "", "azimora-konv --csv",
                "PROJ filter (proj_trans + proj_factors)", "ratio");
    for (const Mode& m : modes) {
        const auto rate = [](double seconds) { return kPoints / seconds; };
        const Times& k = m.konvTimes;
        const Times& p = m.projTimes;
        char konv[64], proj[64];
        std::snprintf(konv, sizeof konv, "%8.0f points/s (%8.0f)", rate(k.Fastest(k.full)),
                      rate(k.Median(k.full)));
        std::snprintf(proj, sizeof proj, "%8.0f points/s (%8.0f)", rate(p.Fastest(p.full)),
                      rate(p.Median(p.full)));
        std::printf("%-7s %-38s %-38s %.2f\n", m.name, konv, proj,
                    p.Fastest(p.full) / k.Fastest(k.full));
        std::printf(
            "%-7s start-up %.1f ms, %.0f ns a point    start-up %.1f ms, %.0f ns a point\n", "",
            k.Fastest(k.empty) * 1e3, (k.Fastest(k.full) - k.Fastest(k.empty)) / kPoints * 1e9,
            p.Fastest(p.empty) * 1e3, (p.Fastest(p.full) - p.Fastest(p.empty)) / kPoints * 1e9);
    }
    return 0;
}
