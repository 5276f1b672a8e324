// azimora-konv --csv on the files Czech offices keep: Czech Excel's
// semicolons, decimal commas and Windows-1250, survey exports with headers
// and numeric point numbers, field books separated by blanks, quoted fields;
// what comes out (the input's dialect and encoding, the add-on's numbers),
// what is refused and how it is said, and the file given by path and -o.
#include <gtest/gtest.h>

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "geodesy/Krovak.hpp"
#include "north/Georeference.hpp"
#include "tests/konv/KonvRun.hpp"
#include "tools/azimora-konv/Encoding.hpp"

namespace {

using konvtest::Contains;
using konvtest::KonvIo;
using konvtest::KonvRun;
using konvtest::ReadFile;
using konvtest::RunCsv;
using konvtest::RunKonv;
using konvtest::Split;

std::string Convert(const std::string& text, const char* to, const char* from) {
    const iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    char* o = out.data();
    std::size_t inLeft = text.size(), outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1)) << text;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Cp1250(const std::string& utf8) {
    return Convert(utf8, "CP1250", "UTF-8");
}

std::string Printf(const char* format, double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

std::string Comma(std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The grid columns of a WGS 84 position as the georeference dialog proposes
// them for a survey point at the project origin, then the convergence and
// in_area, joined by `sep`, with a decimal comma if `comma`.
std::string DialogColumns(double lat, double lon, char sep, bool comma) {
    const azm::GridYX yx = azm::ProposeSurveyYX({lat, lon}, 0.0, 0.0, 90.0);
    const std::string s(1, sep);
    std::string text = Printf("%.17g", -yx.y) + s + Printf("%.17g", -yx.x) + s +
                       Printf("%.4f", vexal::GridConvergence(lat, lon)) + s +
                       (azm::InCzSk(lat, lon) ? "1" : "0");
    return comma ? Comma(text) : text;
}

TEST(KonvFiles, CzechExcelSemicolonsDecimalCommasAndWindows1250) {
    const std::string utf8 =
        "bod;šířka;délka;poznámka\r\n"
        "4001;50,0875;14,4214;Staroměstské náměstí\r\n"
        "4002;48,7164;21,2611;Košice, Hlavná\r\n";
    const std::string header =
        "bod;šířka;délka;easting_5514;northing_5514;convergence;in_area;poznámka\r\n";
    const std::string rows = "4001;50,0875;14,4214;" + DialogColumns(50.0875, 14.4214, ';', true) +
                             ";Staroměstské náměstí\r\n" + "4002;48,7164;21,2611;" +
                             DialogColumns(48.7164, 21.2611, ';', true) + ";Košice, Hlavná\r\n";
    struct Case {
        const char* name;
        std::string input, out;
    };
    const Case cases[] = {
        {"Windows-1250, as Excel saves \"CSV (oddělený středníkem)\"", Cp1250(utf8),
         Cp1250(header + rows)},
        {"UTF-8 with a BOM, as Excel saves \"CSV UTF-8\"", "\xEF\xBB\xBF" + utf8,
         "\xEF\xBB\xBF" + header + rows},
        {"UTF-8 without a BOM", utf8, header + rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KonvRun run = RunKonv({"--csv"}, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

// Columns found by the header's names, wherever they stand; every column
// stays in place and the tool's follow the coordinates.
TEST(KonvFiles, HeadersNameTheColumns) {
    const std::string praha = DialogColumns(50.0875, 14.4214, ',', false);
    const std::string prahaSemi = DialogColumns(50.0875, 14.4214, ';', false);
    const std::string prahaCs = DialogColumns(50.0875, 14.4214, ';', true);
    const azm::LatLon back = azm::OriginFromSurvey({742798.75, 1043010.48}, 0.0, 0.0, 90.0);
    const std::string backCols = Printf("%.17g", back.lat) + ";" + Printf("%.17g", back.lon) + ";" +
                                 Printf("%.4f", vexal::GridConvergence(back.lat, back.lon)) + ";1";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input, out;
    };
    const Case cases[] = {
        {"a GNSS export with numeric point numbers",
         {},
         "Point,Latitude,Longitude\n1,50.0875,14.4214\n",
         "Point,Latitude,Longitude,easting_5514,northing_5514,convergence,in_area\n"
         "1,50.0875,14.4214," +
             praha + "\n"},
        {"any order and case, the rest in place",
         {},
         "Poznámka;DÉLKA;Šířka;Bod\nroh;14,4214;50,0875;4001\n",
         "Poznámka;DÉLKA;Šířka;easting_5514;northing_5514;convergence;in_area;Bod\n"
         "roh;14,4214;50,0875;" +
             prahaCs + ";4001\n"},
        {"Greek letters and a unit",
         {},
         "id;φ [°];λ [°];h [m]\nA;50.0875;14.4214;235.1\n",
         "id;φ [°];λ [°];easting_5514;northing_5514;convergence;in_area;h [m]\nA;50.0875;14.4214;" +
             prahaSemi + ";235.1\n"},
        {"a survey's Y and X mean --jtsk, numeric ids need no --id",
         {},
         "č. b.;Y;X;výška\n4001;742798.75;1043010.48;235.10\n",
         "č. b.;Y;X;lat_wgs84;lon_wgs84;convergence;in_area;výška\n4001;742798.75;1043010.48;" +
             backCols + ";235.10\n"},
        {"X before Y, as the header says",
         {"--jtsk"},
         "cb;X;Y\n4001;1043010.48;742798.75\n",
         "cb;X;Y;lat_wgs84;lon_wgs84;convergence;in_area\n4001;1043010.48;742798.75;" + backCols +
             "\n"},
        {"EPSG:5514's easting and northing with their signs",
         {},
         "bod;E;N\n4001;-742798,75;-1043010,48\n",
         "bod;E;N;lat_wgs84;lon_wgs84;convergence;in_area\n4001;-742798,75;-1043010,48;" +
             Comma(backCols) + "\n"},
        {"latitude and longitude beside Y and X: --jtsk takes Y and X",
         {"--jtsk"},
         "bod;lat;lon;Y;X\n4001;1;2;742798.75;1043010.48\n",
         "bod;lat;lon;Y;X;lat_wgs84;lon_wgs84;convergence;in_area\n4001;1;2;742798.75;1043010.48;" +
             backCols + "\n"},
        {"a field book's header of several words",
         {},
         "č. b.   Y           X\n4001     742798.75   1043010.48\n",
         "č. b.   Y           X lat_wgs84 lon_wgs84 convergence in_area\n"
         "4001     742798.75   1043010.48 " +
             [&] {
                 std::string s = backCols;
                 std::replace(s.begin(), s.end(), ';', ' ');
                 return s;
             }() +
             "\n"},
        {"a field book separated by blanks, with a header",
         {},
         "bod   Y           X\n4001  742798.75   1043010.48  vlevo\n",
         "bod   Y           X lat_wgs84 lon_wgs84 convergence in_area\n"
         "4001  742798.75   1043010.48 " +
             [&] {
                 std::string s = backCols;
                 std::replace(s.begin(), s.end(), ';', ' ');
                 return s;
             }() +
             "  vlevo\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KonvRun run = RunCsv(c.args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(KonvFiles, FieldBooksAndQuotedFields) {
    const std::string praha = DialogColumns(50.0875, 14.4214, ',', false);
    const std::string prahaTab = DialogColumns(50.0875, 14.4214, '\t', true);
    std::string prahaBlank = DialogColumns(50.0875, 14.4214, ' ', false);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input, out;
    };
    const Case cases[] = {
        {"blanks with a numeric point number and --id",
         {"--id"},
         "4001   50.0875  14.4214\n",
         "id lat_wgs84 lon_wgs84 easting_5514 northing_5514 convergence in_area\n4001 50.0875 "
         "14.4214 " +
             prahaBlank + "\n"},
        {"tabs with decimal commas",
         {},
         "50,0875\t14,4214\tx\n",
         "lat_wgs84\tlon_wgs84\teasting_5514\tnorthing_5514\tconvergence\tin_area\n50,0875\t14,"
         "4214\t" +
             prahaTab + "\tx\n"},
        {"quoted ids and notes with separators, quotes and line breaks",
         {},
         "\"Praha, roh\",50.0875,14.4214,\"a \"\"b\"\"\r\nc\"\r\n",
         "id,lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area\r\n\"Praha, roh\","
         "50.0875,14.4214," +
             praha + ",\"a \"\"b\"\"\r\nc\"\r\n"},
        {"whole numbers take the decimal mark of the row before",
         {},
         "bod;šířka;délka\n1;50,0875;14,4214\n2;50;14\n3;49.5;15\n4;49;15\n",
         "bod;šířka;délka;easting_5514;northing_5514;convergence;in_area\n1;50,0875;14,4214;" +
             DialogColumns(50.0875, 14.4214, ';', true) + "\n2;50;14;" +
             DialogColumns(50, 14, ';', true) + "\n3;49.5;15;" +
             DialogColumns(49.5, 15, ';', false) + "\n4;49;15;" +
             DialogColumns(49, 15, ';', false) + "\n"},
        {"quoted numbers",
         {},
         "bod;šířka;délka\n\"4001\";\"50,0875\";\"14,4214\"\n",
         "bod;šířka;délka;easting_5514;northing_5514;convergence;in_area\n\"4001\";\"50,0875\";"
         "\"14,4214\";" +
             DialogColumns(50.0875, 14.4214, ';', true) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KonvRun run = RunCsv(c.args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

// No grid value where there is none: the line is refused with its number and
// column, the others still go through, and the exit status is 1.
TEST(KonvFiles, NoWrongNumberOutsideTheProjectionOrForSwappedCoordinates) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input, out, err;
    };
    const std::string okRow = "4001,50.0875,14.4214," + DialogColumns(50.0875, 14.4214, ',', false);
    const char* outside =
        "poloha leží mimo oblast, ve které je zobrazení S-JTSK (Křovák) určeno (46,5–52,0° s. š., "
        "11,0–23,5° v. d.)";
    const Case cases[] = {
        {"a GNSS export's point number read as the latitude without a header",
         {},
         "1,50.0875,14.4214\n",
         "lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area\n",
         std::string("azimora-konv: řádek 1, sloupec 1: ") + outside +
             ": „1,50.0875,14.4214“\n"
             "azimora-konv: je-li v prvním sloupci číslo bodu, použijte volbu --id.\n"
             "azimora-konv: nepřevedené řádky: 1 z 1; nejčastěji (1×): " +
             outside + "\n"},
        {"far away, and latitude and longitude swapped",
         {},
         "bod,lat,lon\n4001,50.0875,14.4214\nSydney,-33.9,151.2\nP,14.4214,50.0875\n",
         "bod,lat,lon,easting_5514,northing_5514,convergence,in_area\n" + okRow + "\n",
         std::string("azimora-konv: řádek 3, sloupec 2 („lat“): ") + outside +
             ": „Sydney,-33.9,151.2“\n"
             "azimora-konv: řádek 4, sloupec 2 („lat“): poloha leží mimo oblast zobrazení "
             "S-JTSK; šířka a délka jsou nejspíš prohozené: „P,14.4214,50.0875“\n"
             "azimora-konv: nepřevedené řádky: 2 z 3; nejčastěji (1×): " +
             outside + "\n"},
        {"Y and X swapped",
         {"--jtsk"},
         "1043010.48;742798.75\n",
         "y_5513;x_5513;lat_wgs84;lon_wgs84;convergence;in_area\n",
         "azimora-konv: řádek 1, sloupec 1: Y je větší než X, ale v Česku i na Slovensku je Y "
         "vždy menší než X: Y a X jsou nejspíš prohozené: „1043010.48;742798.75“\n"
         "azimora-konv: nepřevedené řádky: 1 z 1; nejčastěji (1×): Y je větší než X, ale v "
         "Česku i na Slovensku je Y vždy menší než X: Y a X jsou nejspíš prohozené\n"},
        {"a survey's point number read as Y without a header",
         {"--jtsk"},
         "4001;742798.75;1043010.48\n",
         "y_5513;x_5513;lat_wgs84;lon_wgs84;convergence;in_area\n",
         "azimora-konv: řádek 1: bod leží mimo oblast, ve které je zobrazení S-JTSK (Křovák) "
         "určeno (46,5–52,0° s. š., 11,0–23,5° v. d.): „4001;742798.75;1043010.48“\n"
         "azimora-konv: je-li v prvním sloupci číslo bodu, použijte volbu --id.\n"
         "azimora-konv: nepřevedené řádky: 1 z 1; nejčastěji (1×): bod leží mimo oblast, ve "
         "které je zobrazení S-JTSK (Křovák) určeno (46,5–52,0° s. š., 11,0–23,5° v. d.)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KonvRun run = RunCsv(c.args, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// A file of several of the reader's blocks (about 1 MiB each), converted
// on several threads: every row in its place, every refusal with its own
// line number, in order; a row of whole numbers takes the decimal mark of
// the row before it, also across a block; and the same bytes on one core,
// on two and on all the test may use.
TEST(KonvFiles, ALongFileKeepsItsOrderOnAnyNumberOfCores) {
    std::string input = "bod;šířka;délka\n",
                expected = "bod;šířka;délka;easting_5514;northing_5514;convergence;in_area\n";
    std::vector<int> refused;
    bool comma = false;
    for (int i = 0; i < 120000; ++i) {
        const int line = i + 2;
        if (i % 7001 == 5000) {
            input += "P" + std::to_string(i) + ";95;14\n";
            refused.push_back(line);
            continue;
        }
        const std::string id = "P" + std::to_string(i) + ";";
        if (i % 4999 == 17) {
            // Whole degrees: written with the mark of the row before.
            input += id + "49;16\n";
            expected += id + "49;16;" + DialogColumns(49.0, 16.0, ';', comma) + "\n";
            continue;
        }
        comma = i % 3001 < 1500;
        const double lat = 47.7 + 3.4 * (i % 997) / 997.0;
        const double lon = 12.0 + 10.6 * (i % 991) / 991.0;
        std::string latText = Printf("%.6f", lat), lonText = Printf("%.6f", lon);
        const double latRead = std::stod(latText), lonRead = std::stod(lonText);
        if (comma) {
            latText = Comma(latText);
            lonText = Comma(lonText);
        }
        input += id + latText + ";" + lonText + "\n";
        expected +=
            id + latText + ";" + lonText + ";" + DialogColumns(latRead, lonRead, ';', comma) + "\n";
    }
    ASSERT_GT(input.size(), 3u << 20);
    for (const unsigned cores : {1u, 2u, 0u}) {
        SCOPED_TRACE(testing::Message() << "cores " << cores << " (0: all)");
        KonvIo io;
        io.input = input;
        io.cores = cores;
        const KonvRun run = RunKonv({"--csv"}, io);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out == expected);  // megabytes: not printed
        const std::vector<std::string> said = Split(run.err, '\n');
        ASSERT_EQ(said.size(), std::min<std::size_t>(refused.size(), 10) + 1) << run.err;
        for (std::size_t i = 0; i + 1 < said.size(); ++i) {
            const std::string head =
                "azimora-konv: řádek " + std::to_string(refused[i]) + ", sloupec 2";
            EXPECT_EQ(said[i].substr(0, head.size()), head);
        }
    }
}

// A file that fails throughout: ten lines said, the rest counted, and a last
// line with how many and why most did.
TEST(KonvFiles, AfterTenBadLinesTheRestAreCounted) {
    std::string input = "bod;šířka;délka\n4001;50,0875;14,4214\n";
    for (int i = 0; i < 20; ++i) {
        input += "P" + std::to_string(i) + ";95;14\n";
    }
    for (int i = 0; i < 5; ++i) {
        input += "Q" + std::to_string(i) + ";x;14\n";
    }
    input += "4002;48,7164;21,2611\n";
    const KonvRun run = RunKonv({"--csv"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Split(run.out, '\n').size(), 3u) << run.out;  // the header and both good points
    const std::vector<std::string> lines = Split(run.err, '\n');
    ASSERT_EQ(lines.size(), 11u) << run.err;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(lines[i], "azimora-konv: řádek " + std::to_string(i + 3) +
                                ", sloupec 2 („šířka“): zeměpisná šířka leží mimo −90 až 90°: „P" +
                                std::to_string(i) + ";95;14“");
    }
    EXPECT_EQ(lines[10],
              "azimora-konv: nepřevedené řádky: 25 z 27 (vypsáno prvních 10); nejčastěji (20×): "
              "zeměpisná šířka leží mimo −90 až 90°");
}

// Removes a folder and all it holds when the test leaves, also by a skip.
struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Messages quote the input's text in the terminal's encoding, whatever the
// file's encoding is.
TEST(KonvFiles, MessagesShowTheInputsTextInTheTerminalsEncoding) {
    const std::string bad = "bod;šířka;délka\nStaroměstské;x;14\n";
    const std::string said =
        "azimora-konv: řádek 2, sloupec 2 („šířka“): zeměpisná šířka není číslo ve stupních: "
        "„Staroměstské;x;14“\n";
    for (const std::string& input : {bad, Cp1250(bad)}) {
        const KonvRun run = RunKonv({"--csv"}, input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Split(run.err, '\n')[0] + "\n", said) << run.err;
    }
    // Bytes that read as UTF-8 are Windows-1250 when the option says so.
    const std::string both = "bod;šířka;délka\n\xC3\xA1;x;14\n";
    EXPECT_TRUE(Contains(RunKonv({"--csv"}, both).err, "„á;x;14“"));
    EXPECT_TRUE(Contains(RunKonv({"--csv", "--encoding", "windows-1250"}, both).err, "„Ăˇ;x;14“"));

    // A terminal in Windows-1250 gets the whole message in Windows-1250. The
    // locale is made in a folder of this run's own: a fixed name let another
    // run on the same machine remove it while this one's konv was starting,
    // and konv then fell back to UTF-8.
    std::string locales = testing::TempDir() + "konv_locales_XXXXXX";
    ASSERT_NE(mkdtemp(locales.data()), nullptr) << locales;
    const RemovedAtEnd removed{locales};
    const std::string make =
        "localedef -i cs_CZ -f CP1250 " + locales + "/cs_CZ.CP1250 2>/dev/null";
    if (std::system(make.c_str()) != 0) {
        GTEST_SKIP() << "localedef cannot make cs_CZ.CP1250 here";
    }
    KonvIo io;
    io.input = Cp1250(bad);
    io.locale = "cs_CZ.CP1250";
    io.env = {"LOCPATH=" + locales};
    const KonvRun run = RunKonv({"--csv"}, io);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Split(run.err, '\n')[0] + "\n", Cp1250(said));
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file path instead of standard input, and -o written whole or not at all.
TEST(KonvFiles, FilePathAndOutputFileWrittenAtomically) {
    const std::string dir = testing::TempDir() + "konv_files_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    const std::string in = dir + "/body.csv", out = dir + "/poloha.csv";
    const std::string input = "bod;šířka;délka\n4001;50,0875;14,4214\n4002;95;14\n";
    std::ofstream(in, std::ios::binary) << input;

    const KonvRun piped = RunKonv({"--csv"}, input);
    EXPECT_EQ(piped.status, 1);
    const KonvRun named = RunKonv({"--csv", in, "-o", out});
    EXPECT_EQ(named.status, 1);  // a bad line does not stop the others
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(named.err, piped.err);
    EXPECT_EQ(ReadFile(out), piped.out);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"body.csv", "poloha.csv"}));
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    // A run that fails leaves the former file as it was and nothing beside it.
    std::ofstream(out, std::ios::binary) << "dřívější";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"the input is a folder",
         {"--csv", dir, "-o", out},
         "azimora-konv: soubor „" + dir + "“ nelze číst: "},
        {"the input is missing",
         {"--csv", dir + "/není.csv", "-o", out},
         "azimora-konv: soubor „" + dir + "/není.csv“ nelze otevřít: "},
        {"the output's folder is missing",
         {"--csv", in, "-o", dir + "/není/poloha.csv"},
         "azimora-konv: soubor „" + dir + "/není/poloha.csv“ nelze vytvořit: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KonvRun run = RunKonv(c.args, KonvIo{});
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
        EXPECT_EQ(ReadFile(out), "dřívější");
        EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"body.csv", "poloha.csv"}));
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir.c_str());
}

// The sample of the README and the user guide: a Czech Excel file in
// Windows-1250 goes through as the documents show it.
TEST(KonvFiles, TheCzechExcelExampleGoesThroughAsTheDocumentsShow) {
    const std::string input = ReadFile(AZM_EXAMPLES "/zamereni-excel.csv");
    const std::string expected = ReadFile(AZM_EXAMPLES "/zamereni-excel.out.csv");
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(expected.empty());
    const KonvRun run = RunKonv({"--csv", AZM_EXAMPLES "/zamereni-excel.csv"}, KonvIo{});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
    // Windows-1250 in, Windows-1250 out, as Excel reads it back.
    EXPECT_FALSE(vexal::konv::IsUtf8(input));
    EXPECT_FALSE(vexal::konv::IsUtf8(expected));
    EXPECT_TRUE(Contains(Convert(input, "UTF-8", "CP1250"), "Výška"));
    // The documents show both files in UTF-8, without the CRs.
    const auto shown = [&](const std::string& bytes) {
        std::string text = Convert(bytes, "UTF-8", "CP1250");
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return "```\n" + text + "```\n";
    };
    for (const char* doc : {"/README.md", "/docs/uzivatelska-prirucka.md"}) {
        const std::string text = ReadFile(AZM_SOURCE_DIR + std::string(doc));
        EXPECT_TRUE(Contains(text, shown(input))) << doc;
        EXPECT_TRUE(Contains(text, shown(expected))) << doc;
    }
}

// Every example of the README and the user guides that shows a command and
// what it prints is what the tool prints.
// The README's examples say their language (--lang cs); each guide's run
// where its reader runs them, under that language's LANG.
TEST(KonvFiles, TheDocumentsShowWhatTheToolPrints) {
    int examples = 0;
    for (const auto& [doc, env] : {std::pair<const char*, const char*>{"/README.md", "LC_ALL=C"},
                                   {"/docs/uzivatelska-prirucka.md", "LANG=cs_CZ.UTF-8"},
                                   {"/docs/pouzivatelska-prirucka.md", "LANG=sk_SK.UTF-8"},
                                   {"/docs/user-guide.md", "LANG=en_GB.UTF-8"}}) {
        SCOPED_TRACE(doc);
        KonvIo io;
        io.lang.clear();
        io.locale.clear();
        io.env = {env};
        const std::vector<std::string> lines =
            Split(ReadFile(AZM_SOURCE_DIR + std::string(doc)), '\n');
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string prompt = "$ azimora-konv ";
            if (lines[i] != "```" || i + 2 >= lines.size() ||
                lines[i + 1].compare(0, prompt.size(), prompt) != 0 || lines[i + 2] == "```") {
                continue;
            }
            std::vector<std::string> args = Split(lines[i + 1].substr(prompt.size()), ' ');
            std::string shown;
            std::size_t j = i + 2;
            for (; j < lines.size() && lines[j] != "```"; ++j) {
                shown += lines[j] + "\n";
            }
            SCOPED_TRACE(lines[i + 1]);
            const KonvRun run = RunKonv(args, io);
            EXPECT_EQ(run.out + run.err, shown);
            ++examples;
            i = j;
        }
    }
    EXPECT_GE(examples, 6);
}

}  // namespace

namespace {

// Grid points on a line across the Czech-Slovak border west of Skalica, a
// quarter of a metre apart: each one's way back leads to a position whose
// way there gives it again within a millimetre; those in the fold along the
// border, whose Y and X a second position across it gives too, are said.
TEST(KonvFiles, TheWayBackClosesToAMillimetreAndSaysWhereAPointHasTwo) {
    std::string grid = "Y,X\n";
    for (int i = 0; i < 25; ++i) {
        grid += Printf("%.2f", 563651.0 + 0.25 * i) + ",1203393.7\n";
    }
    const KonvRun back = RunKonv({"--csv"}, grid);
    ASSERT_EQ(back.status, 0) << back.err;
    std::string positions = "lat,lon\n";
    const std::vector<std::string> rows = Split(back.out, '\n');
    ASSERT_EQ(rows.size(), 26u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> cells = Split(rows[i], ',');
        positions += cells.at(2) + "," + cells.at(3) + "\n";
    }
    const KonvRun there = RunKonv({"--csv"}, positions);
    ASSERT_EQ(there.status, 0) << there.err;
    const std::vector<std::string> again = Split(there.out, '\n');
    ASSERT_EQ(again.size(), 26u);
    for (std::size_t i = 1; i < again.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        const std::vector<std::string> cells = Split(again[i], ',');
        EXPECT_NEAR(-std::stod(cells.at(2)), 563651.0 + 0.25 * static_cast<double>(i - 1), 1e-3);
        EXPECT_NEAR(-std::stod(cells.at(3)), 1203393.7, 1e-3);
    }
    // The fold lies within these 6 m: some of its points are said, by line.
    const std::vector<std::string> said = Split(back.err, '\n');
    ASSERT_FALSE(said.empty());
    ASSERT_LT(said.size(), 25u);
    for (const std::string& line : said) {
        EXPECT_TRUE(Contains(line, ": bod leží u hranice, kde se mění převod ze S-JTSK")) << line;
    }
}

}  // namespace
