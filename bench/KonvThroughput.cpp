// Throughput of azimora-konv --csv beside a PROJ-based filter (ProjFilter:
// proj_trans plus proj_factors, with the same line and number code) on the
// same 100 000 points, in one run: whole runs of both programs from a file
// to /dev/null, the fastest of several (the one least disturbed by other work
// on the machine), and the ratio of their throughputs, for WGS 84 (the
// default) and for --bessel, on all the cores the bench may use and again on
// two of them (the tool converts on several threads; the PROJ filter has
// one). Then the tool beside PROJ's own command, cs2cs EPSG:4326 EPSG:5514,
// on the same 10^6 points, on all cores and on two. Then the tool's peak
// memory on 10^5 and on 10^6 points, which stays flat as it streams. A
// benchmark, not a test: it asserts nothing.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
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
// /dev/null, or a negative value if it did not exit with 0; `peakKiB` gets
// its largest resident size.
double TimeRun(const std::vector<std::string>& args, const std::string& input,
               long* peakKiB = nullptr) {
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
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (peakKiB != nullptr) {
        *peakKiB = usage.ru_maxrss;
    }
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

// Positions spread over the area in which the add-on turns the north, in
// both countries, written as a surveyor's file would have them, or with a
// blank between them as cs2cs reads them.
bool WritePoints(const std::string& path, int count, char sep = ',') {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    unsigned long long state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < count; ++i) {
        const double lat = 47.7 + 3.4 * next();
        const double lon = 12.0 + 10.6 * next();
        std::fprintf(f, "%.6f%c%.6f\n", lat, sep, lon);
    }
    return std::fclose(f) == 0;
}

// The first two of the cores this process may use, for it and its children.
bool PinToTwoCores() {
    cpu_set_t allowed, two;
    CPU_ZERO(&two);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) {
        return false;
    }
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    return sched_setaffinity(0, sizeof two, &two) == 0;
}

// cs2cs from PROJ's programs (Debian's proj-bin), or empty.
std::string Cs2cs() {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, end - at) + "/cs2cs";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        at = end + 1;
    }
    return {};
}

int Cores() {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
}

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

    const std::string big = base + ".big.csv", bigBlanks = base + ".big.txt";
    {
        FILE* e = std::fopen(empty.c_str(), "w");
        if (e == nullptr || std::fclose(e) != 0 || !WritePoints(points, kPoints) ||
            !WritePoints(big, kPoints * 10) || !WritePoints(bigBlanks, kPoints * 10, ' ')) {
            std::perror(base.c_str());
            return 1;
        }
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
    const auto measure = [&](std::vector<Mode>& ms) {
        // Interleaved, so that a slow spell of the machine falls on both.
        for (int r = 0; r < repetitions && !failed; ++r) {
            for (Mode& m : ms) {
                for (auto [args, times] :
                     {std::pair{&m.konv, &m.konvTimes}, {&m.proj, &m.projTimes}}) {
                    const double full = TimeRun(*args, points), none = TimeRun(*args, empty);
                    failed = failed || full < 0.0 || none < 0.0;
                    times->full.push_back(full);
                    times->empty.push_back(none);
                }
            }
        }
    };
    const auto print = [&](const std::vector<Mode>& ms, int cores) {
        std::printf(
            "%d points, whole runs from a file to /dev/null, fastest of %d (median), %d cores\n",
            kPoints, repetitions, cores);
        std::printf("%-7s %-38s %-38s %s\n", "", "azimora-konv --csv",
                    "PROJ filter (proj_trans + proj_factors)", "ratio");
        for (const Mode& m : ms) {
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
    };
    // The tool and cs2cs on the same 10^6 points, interleaved; cs2cs takes
    // seconds a run, so at most three runs each.
    const std::string cs2cs = Cs2cs();
    const auto beside = [&](Times& konv, Times& proj) {
        for (int r = 0; r < std::min(repetitions, 3) && !failed && !cs2cs.empty(); ++r) {
            konv.full.push_back(TimeRun(modes[0].konv, big));
            proj.full.push_back(TimeRun({cs2cs, "EPSG:4326", "EPSG:5514"}, bigBlanks));
            failed = konv.full.back() < 0.0 || proj.full.back() < 0.0;
        }
    };
    const auto printBeside = [&](const Times& konv, const Times& proj, int cores) {
        std::printf(
            "%d points, azimora-konv --csv %.0f points/s, cs2cs EPSG:4326 EPSG:5514 %.0f "
            "points/s, fastest of %zu, %d cores: ratio %.2f\n",
            kPoints * 10, kPoints * 10 / konv.Fastest(konv.full),
            kPoints * 10 / proj.Fastest(proj.full), konv.full.size(), cores,
            proj.Fastest(proj.full) / konv.Fastest(konv.full));
    };

    measure(modes);
    Times konvAll, cs2csAll, konvTwo, cs2csTwo;
    beside(konvAll, cs2csAll);
    const int cores = Cores();
    // The WGS 84 mode again, the bench and its children on two cores.
    std::vector<Mode> two = {{"WGS 84", modes[0].konv, modes[0].proj, {}, {}}};
    const bool pinned = !failed && cores > 2 && PinToTwoCores();
    if (pinned) {
        measure(two);
        beside(konvTwo, cs2csTwo);
    }
    // Peak memory of the tool on ten times as many points: flat, as it streams.
    long peakSmall = 0, peakBig = 0;
    if (!failed) {
        failed = TimeRun(modes[0].konv, points, &peakSmall) < 0.0 ||
                 TimeRun(modes[0].konv, big, &peakBig) < 0.0;
    }
    for (const std::string& file : {points, empty, big, bigBlanks}) {
        std::remove(file.c_str());
    }
    if (failed) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    print(modes, cores);
    if (pinned) {
        std::printf("\n");
        print(two, 2);
    }
    std::printf("\n");
    if (cs2cs.empty()) {
        std::printf("cs2cs not found (Debian's proj-bin): the tool beside it not measured\n");
    } else {
        printBeside(konvAll, cs2csAll, cores);
        if (pinned) {
            printBeside(konvTwo, cs2csTwo, 2);
        }
    }
    std::printf(
        "\nazimora-konv --csv peak memory (max RSS): %.1f MiB for %d points, %.1f MiB for %d\n",
        peakSmall / 1024.0, kPoints, peakBig / 1024.0, kPoints * 10);
    std::printf("ratio WGS 84 azimora-konv/PROJ filter: %.2f on %d cores",
                modes[0].projTimes.Fastest(modes[0].projTimes.full) /
                    modes[0].konvTimes.Fastest(modes[0].konvTimes.full),
                cores);
    if (pinned) {
        std::printf(", %.2f on 2 cores", two[0].projTimes.Fastest(two[0].projTimes.full) /
                                             two[0].konvTimes.Fastest(two[0].konvTimes.full));
    }
    std::printf("\n");
    if (!cs2cs.empty()) {
        std::printf("ratio azimora-konv/cs2cs on %d points: %.2f on %d cores", kPoints * 10,
                    cs2csAll.Fastest(cs2csAll.full) / konvAll.Fastest(konvAll.full), cores);
        if (pinned) {
            std::printf(", %.2f on 2 cores",
                        cs2csTwo.Fastest(cs2csTwo.full) / konvTwo.Fastest(konvTwo.full));
        }
        std::printf("\n");
    }
    return 0;
}
