// azimora-konv run as a program: its human and CSV forms, bad input, exit
// status, and output that does not depend on the locale.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geodesy/Krovak.hpp"
#include "geodesy/NorthAngles.hpp"

extern char** environ;

namespace {

struct KonvRun {
    int status = -1;  // exit status, or -1 if it did not exit normally
    std::string out, err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool with `input` on stdin, under LC_ALL=`locale`.
KonvRun RunKonv(const std::vector<std::string>& args, const std::string& input = "",
                const std::string& locale = "C") {
    const std::string base = testing::TempDir() + "konv_" + std::to_string(getpid()) + "_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string inPath = base + ".in", outPath = base + ".out", errPath = base + ".err";
    std::ofstream(inPath, std::ios::binary) << input;

    std::vector<std::string> argStore = {AZM_KONV_PATH};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0) {
            envStore.emplace_back(*e);
        }
    }
    envStore.push_back("LC_ALL=" + locale);
    std::vector<char*> envp;
    for (auto& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    KonvRun run;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, AZM_KONV_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << AZM_KONV_PATH << ": " << std::strerror(rc);
        return run;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) {
        parts.push_back(part);
    }
    return parts;
}

// printf in the "C" locale, the process's locale while these tests run.
std::string Printf(const char* format, double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

std::string Comma(std::string text) {
    for (char& ch : text) {
        if (ch == '.') {
            ch = ',';
        }
    }
    return text;
}

bool CzechLocaleInstalled() {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool ok = std::setlocale(LC_ALL, "cs_CZ.UTF-8") != nullptr;
    std::setlocale(LC_ALL, saved.c_str());
    return ok;
}

TEST(KonvCli, HumanFormInTheArea) {
    struct Case {
        const char *lat, *lon, *convergence;
    };
    const Case cases[] = {
        {"50.0875", "14.4214", "7,83° (7,8331°)"},  // Praha
        {"49.1951", "16.6068", "6,17° (6,1695°)"},  // Brno
        {"48.1486", "17.1077", "5,79° (5,7877°)"},  // Bratislava
        {"48.7164", "21.2611", "2,67° (2,6676°)"},  // Košice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
        const KonvRun run = RunKonv({c.lat, c.lon});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Contains(run.out, "Meridiánová konvergence: " + std::string(c.convergence)))
            << run.out;
        double e = 0.0, n = 0.0;
        vexal::KrovakEN(std::stod(c.lat), std::stod(c.lon), e, n);
        EXPECT_TRUE(
            Contains(run.out, "S-JTSK východ (E):       " + Comma(Printf("%.3f", e)) + " m"))
            << run.out;
        EXPECT_TRUE(
            Contains(run.out, "S-JTSK sever (N):        " + Comma(Printf("%.3f", n)) + " m"))
            << run.out;
        EXPECT_TRUE(Contains(run.out, "Oblast doplňku:          ano")) << run.out;
    }
}

TEST(KonvCli, HumanFormOutsideTheAreaSaysSo) {
    // München: the convergence is defined there, but the add-on does not turn the north.
    KonvRun run = RunKonv({"48.1372", "11.5755"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(
        run.out, "Meridiánová konvergence: " + azm::Deg(vexal::GridConvergence(48.1372, 11.5755))))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "ne, poloha leží mimo oblast")) << run.out;

    // Far away the convergence is not defined at all.
    run = RunKonv({"-33.9", "151.2"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.out, "Meridiánová konvergence: není určena")) << run.out;
    EXPECT_TRUE(Contains(run.out, "ne, poloha leží mimo oblast")) << run.out;
}

TEST(KonvCli, BadArgumentsAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"50.0875"},
        {"abc", "14.4214"},
        {"50.0875", "14.4214x"},
        {"nan", "14"},
        {"50", "inf"},
        {"--bogus"},
        {"--csv", "extra"},
        {"1", "2", "3"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const KonvRun run = RunKonv(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Contains(run.err, "azimora-konv: ")) << run.err;
    }
    const KonvRun comma = RunKonv({"50,0875", "14,4214"});
    EXPECT_EQ(comma.status, 2);
    EXPECT_TRUE(Contains(comma.err, "„50,0875“")) << comma.err;
    EXPECT_TRUE(Contains(comma.err, "desetinnou tečku")) << comma.err;
}

TEST(KonvCli, HelpExplainsBothForms) {
    const KonvRun run = RunKonv({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.out, "azimora-konv ŠÍŘKA DÉLKA")) << run.out;
    EXPECT_TRUE(Contains(run.out, "azimora-konv --csv")) << run.out;
    EXPECT_TRUE(Contains(run.out, "lat,lon,easting,northing,convergence,in_area")) << run.out;
}

// The CSV row expected for a good input line, from the library and printf.
std::string ExpectedRow(const std::string& latText, const std::string& lonText) {
    const double lat = std::stod(latText), lon = std::stod(lonText);
    double e = 0.0, n = 0.0;
    vexal::KrovakEN(lat, lon, e, n);
    const double c = vexal::GridConvergence(lat, lon);
    const auto num = [](const char* format, double x) {
        return std::isfinite(x) ? Printf(format, x) : std::string("nan");
    };
    return latText + "," + lonText + "," + num("%.17g", e) + "," + num("%.17g", n) + "," +
           num("%.4f", c) + "," + (azm::InCzSk(lat, lon) ? "1" : "0");
}

TEST(KonvCli, CsvFormWithBadLines) {
    const std::string input =
        "# Praha\n"
        "50.0875,14.4214\n"
        "\n"
        "   \n"
        "  # indented comment\n"
        "abc\n"
        "48.1372, 11.5755\r\n"  // spaces and a CRLF ending
        "50.0875;14.4214\n"
        "50,14,3\n"
        "46.5,11.0\n"
        "nan,14\n"
        "inf,14\n"
        "1e400,14\n"
        ",\n"
        "0,0\n"
        "52.0001,15";  // no final newline
    const KonvRun run = RunKonv({"--csv"}, input);
    EXPECT_EQ(run.status, 1);

    const std::vector<std::string> rows = Split(run.out, '\n');
    const std::vector<std::string> expected = {
        "lat,lon,easting,northing,convergence,in_area",
        ExpectedRow("50.0875", "14.4214"),
        ExpectedRow("48.1372", "11.5755"),
        ExpectedRow("46.5", "11.0"),
        "nan,14,nan,nan,nan,0",
        "inf,14,nan,nan,nan,0",
        ExpectedRow("0", "0"),
        ExpectedRow("52.0001", "15"),
    };
    EXPECT_EQ(rows, expected) << run.out;
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1].substr(0, 16), "50.0875,14.4214,");
    EXPECT_EQ(rows[1].substr(rows[1].size() - 9), ",7.8331,1");
    EXPECT_EQ(rows.back().substr(rows.back().size() - 6), ",nan,0");

    // %.17g gives the very doubles back.
    const std::vector<std::string> praha = Split(rows[1], ',');
    ASSERT_EQ(praha.size(), 6u);
    double e = 0.0, n = 0.0, eRead = 0.0, nRead = 0.0;
    vexal::KrovakEN(50.0875, 14.4214, e, n);
    std::from_chars(praha[2].data(), praha[2].data() + praha[2].size(), eRead);
    std::from_chars(praha[3].data(), praha[3].data() + praha[3].size(), nRead);
    EXPECT_EQ(eRead, e);
    EXPECT_EQ(nRead, n);

    const std::vector<std::string> errors = Split(run.err, '\n');
    const std::vector<std::pair<int, std::string>> bad = {
        {6, "abc"}, {8, "50.0875;14.4214"}, {9, "50,14,3"}, {13, "1e400,14"}, {14, ","}};
    ASSERT_EQ(errors.size(), bad.size()) << run.err;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i].second);
        EXPECT_TRUE(Contains(errors[i], "řádek " + std::to_string(bad[i].first) + ":"))
            << errors[i];
        EXPECT_EQ(errors[i].substr(errors[i].size() - bad[i].second.size()), bad[i].second)
            << errors[i];
    }
}

TEST(KonvCli, CsvFormOfTheSamplePlacesSucceeds) {
    const std::string places = ReadFile(AZM_PLACES_CSV);
    ASSERT_FALSE(places.empty());
    const KonvRun run = RunKonv({"--csv"}, places);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> rows = Split(run.out, '\n');
    ASSERT_EQ(rows.size(), 6u) << run.out;  // header and five places
    int inArea = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        inArea += rows[i].back() == '1';
    }
    EXPECT_EQ(inArea, 4);
    EXPECT_EQ(RunKonv({"--csv"}, "").out, "lat,lon,easting,northing,convergence,in_area\n");
}

TEST(KonvCli, OutputDoesNotDependOnTheLocale) {
    if (!CzechLocaleInstalled()) {
        GTEST_SKIP() << "locale cs_CZ.UTF-8 is not installed (scripts/setup generates it); "
                        "locale independence not checked";
    }
    const std::string input = "50.0875,14.4214\n49.1951,16.6068\n1e5,x\n48.7164,21.2611\n";
    const std::vector<std::vector<std::string>> forms = {
        {"50.0875", "14.4214"}, {"48.1372", "11.5755"}, {"--csv"}, {"--help"}};
    for (const auto& args : forms) {
        SCOPED_TRACE(testing::PrintToString(args));
        const KonvRun c = RunKonv(args, input, "C");
        const KonvRun cz = RunKonv(args, input, "cs_CZ.UTF-8");
        EXPECT_EQ(cz.status, c.status);
        EXPECT_EQ(cz.out, c.out);
        EXPECT_EQ(cz.err, c.err);
    }
    // Under the Czech locale the tool still reads decimal points.
    const KonvRun cz = RunKonv({"--csv"}, "50.0875,14.4214\n", "cs_CZ.UTF-8");
    EXPECT_EQ(cz.status, 0);
    EXPECT_TRUE(Contains(cz.out, "50.0875,14.4214,-742888.")) << cz.out;
    EXPECT_TRUE(Contains(cz.out, ",7.8331,1\n")) << cz.out;
}

}  // namespace
