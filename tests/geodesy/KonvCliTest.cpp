// azimora-konv run as a program: its human and CSV forms, the files it
// reads, bad input, exit status, and output that does not depend on the
// locale. The datum step is checked against PROJ in KonvDatumTest.cpp; here
// the CSV forms run with --bessel, whose numbers the add-on's geodesy gives
// alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AzimoraVersion.hpp"
#include "geodesy/Krovak.hpp"
#include "geodesy/NorthAngles.hpp"
#include "tests/geodesy/KonvRun.hpp"

namespace {

using konvtest::Contains;
using konvtest::KonvIo;
using konvtest::KonvRun;
using konvtest::ReadFile;
using konvtest::RunKonv;
using konvtest::Split;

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

constexpr const char* kHint = "Nápověda: azimora-konv --help\n";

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
        const KonvRun run = RunKonv({"--bessel", c.lat, c.lon});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        double e = 0.0, n = 0.0;
        vexal::KrovakEN(std::stod(c.lat), std::stod(c.lon), e, n);
        const std::string expected =
            "Zeměpisná šířka (Bessel):  " + Comma(c.lat) + "°\n" +
            "Zeměpisná délka (Bessel):  " + Comma(c.lon) + "°\n" +
            "Meridiánová konvergence:   " + c.convergence + "\n" +
            "S-JTSK (EPSG:5513):        Y = " + Comma(Printf("%.3f", -e)) +
            " m, X = " + Comma(Printf("%.3f", -n)) + " m\n" +
            "S-JTSK (EPSG:5514):        E = " + Comma(Printf("%.3f", e)) +
            " m, N = " + Comma(Printf("%.3f", n)) + " m\n" +
            "Převod na S-JTSK:          žádný; šířka a délka leží na Besselově elipsoidu "
            "S-JTSK (--bessel),\n"
            "                           jak doplněk bere polohu z Umístění projektu\n"
            "Oblast doplňku:            ano, zde doplněk vexal. Azimora otáčí sever\n";
        EXPECT_EQ(run.out, expected);

        // WGS 84 moves the grid, not the convergence: the add-on's, from the
        // latitude and longitude as given.
        const KonvRun wgs84 = RunKonv({c.lat, c.lon});
        EXPECT_EQ(wgs84.status, 0);
        EXPECT_TRUE(Contains(wgs84.out, "Zeměpisná šířka (WGS 84):  " + Comma(c.lat) + "°\n"))
            << wgs84.out;
        EXPECT_TRUE(
            Contains(wgs84.out, std::string("Meridiánová konvergence:   ") + c.convergence + "\n"))
            << wgs84.out;
    }
}

TEST(KonvCli, HumanFormOutsideTheAreaSaysSo) {
    const std::string outside =
        "Oblast doplňku:            ne, poloha leží mimo oblast, ve které doplněk vexal. "
        "Azimora otáčí sever\n"
        "                           (47,7–51,1° s. š., 12,0–22,6° v. d.); zde sever neotočí.\n";
    // München: the convergence is defined there, but the add-on does not turn the north.
    KonvRun run = RunKonv({"48.1372", "11.5755"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.out, "Meridiánová konvergence:   " +
                                      azm::Deg(vexal::GridConvergence(48.1372, 11.5755))))
        << run.out;
    EXPECT_TRUE(Contains(run.out, outside)) << run.out;

    // Far away the convergence is not defined at all.
    run = RunKonv({"-33.9", "151.2"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.out, "Meridiánová konvergence:   není určena")) << run.out;
    EXPECT_TRUE(Contains(run.out, outside)) << run.out;
}

// Every usage error: a line that says what is wrong and a one-line hint,
// not the whole help; nothing on standard output; exit status 2.
TEST(KonvCli, UsageErrorsGiveTheirReasonAndAOneLineHint) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{}, "čekám dvě čísla, zeměpisnou šířku a délku ve stupních."},
        {{"50.0875"}, "čekám dvě čísla, zeměpisnou šířku a délku ve stupních."},
        {{"1", "2", "3"}, "čekám dvě čísla, zeměpisnou šířku a délku ve stupních."},
        {{"--jtsk", "742798.75"}, "čekám dvě čísla, souřadnice S-JTSK Y a X v metrech."},
        {{"abc", "14.4214"}, "zeměpisná šířka „abc“ není číslo ve stupních."},
        {{"50.0875", "14.4214x"}, "zeměpisná délka „14.4214x“ není číslo ve stupních."},
        {{"50,0875", "14.4214"},
         "zeměpisná šířka „50,0875“ není číslo ve stupních (použijte desetinnou tečku, např. "
         "50.0875)."},
        {{"nan", "14"}, "zeměpisná šířka „nan“ není konečné číslo."},
        {{"50", "inf"}, "zeměpisná délka „inf“ není konečné číslo."},
        {{"95", "14"}, "zeměpisná šířka „95“ leží mimo −90 až 90°."},
        {{"50", "-180.5"}, "zeměpisná délka „-180.5“ leží mimo −180 až 180°."},
        {{"--jtsk", "742798,75", "1043010.48"},
         "souřadnice Y „742798,75“ není číslo v metrech (použijte desetinnou tečku, např. "
         "742798.75)."},
        {{"--jtsk", "742798.75", "-1043010.48"},
         "Y a X musí být obě kladné (S-JTSK, jak je píše zaměření) nebo obě záporné (východ a "
         "sever EPSG:5514)."},
        {{"--jtsk", "0", "1043010.48"},
         "Y a X musí být obě kladné (S-JTSK, jak je píše zaměření) nebo obě záporné (východ a "
         "sever EPSG:5514)."},
        {{"--bogus"}, "neznámá volba „--bogus“."},
        {{"-x", "50", "14"}, "neznámá volba „-x“."},
        {{"--csv", "extra"},
         "s --csv se body čtou ze standardního vstupu, ne z argumentů („extra“)."},
        {{"--id", "50", "14"}, "volba --id platí jen s --csv."},
        {{"--", "--csv", "14"}, "zeměpisná šířka „--csv“ není číslo ve stupních."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const KonvRun run = RunKonv(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "azimora-konv: " + std::string(c.reason) + "\n" + kHint);
    }
}

TEST(KonvCli, DoubleDashEndsTheOptionsAndNegativeNumbersAreNoOptions) {
    const KonvRun plain = RunKonv({"-33.9", "151.2"});
    const KonvRun dashed = RunKonv({"--", "-33.9", "151.2"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(dashed.status, 0);
    EXPECT_EQ(dashed.out, plain.out);
    EXPECT_TRUE(Contains(plain.out, "Zeměpisná šířka (WGS 84):  -33,9°")) << plain.out;

    const KonvRun jtsk = RunKonv({"--jtsk", "--bessel", "--", "-742888.09", "-1043086.04"});
    EXPECT_EQ(jtsk.status, 0) << jtsk.err;
    EXPECT_EQ(jtsk.out, RunKonv({"--bessel", "--jtsk", "-742888.09", "-1043086.04"}).out);
    EXPECT_EQ(jtsk.out, RunKonv({"--jtsk", "--bessel", "742888.09", "1043086.04"}).out);
}

TEST(KonvCli, HelpStatesTheDatumTheDirectionAndTheExitCodes) {
    const KonvRun run = RunKonv({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* part : {
             "azimora-konv [--bessel] ŠÍŘKA DÉLKA",
             "azimora-konv --jtsk [--bessel] Y X",
             "azimora-konv --csv [--jtsk] [--bessel] [--id]",
             "Zeměpisná šířka a délka jsou v WGS 84",
             "EPSG:4326 → EPSG:5514",
             "--bessel  šířka a délka leží na Besselově elipsoidu S-JTSK",
             "kladný, když skutečný sever leží po směru hodinových ručiček od\n"
             "  kartografického",
             "asi o 0,002°",
             "lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area",
             "y_5513,x_5513,lat_wgs84,lon_wgs84,convergence,in_area",
             "  0  vše převedeno\n"
             "  1  některý bod nebo řádek nešel převést (ohlášeno na chybovém výstupu)\n"
             "  2  chybné argumenty\n"
             "  3  chyba čtení nebo zápisu, nebo knihovnu PROJ nelze použít\n",
         }) {
        EXPECT_TRUE(Contains(run.out, part)) << part;
    }
}

TEST(KonvCli, VersionIsTheAddOnsAndNamesPROJ) {
    const KonvRun run = RunKonv({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string head = std::string("azimora-konv (vexal. Azimora) ") + vexal::kVersion + " " +
                             vexal::kVersionTag + ", PROJ ";
    EXPECT_EQ(run.out.substr(0, head.size()), head) << run.out;
    ASSERT_GT(run.out.size(), head.size() + 1);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(run.out[head.size()]))) << run.out;
    EXPECT_EQ(run.out.back(), '\n');
}

// The CSV row of a good --bessel line, from the library and printf, with
// `sep` between the fields.
std::string BesselRow(const std::string& latText, const std::string& lonText, char sep = ',') {
    const double lat = std::stod(latText), lon = std::stod(lonText);
    double e = 0.0, n = 0.0;
    vexal::KrovakEN(lat, lon, e, n);
    const double c = vexal::GridConvergence(lat, lon);
    const std::string s(1, sep);
    return latText + s + lonText + s + Printf("%.17g", e) + s + Printf("%.17g", n) + s +
           (std::isfinite(c) ? Printf("%.4f", c) : std::string("nan")) + s +
           (azm::InCzSk(lat, lon) ? "1" : "0");
}

TEST(KonvCli, CsvFilesAsTheyCome) {
    const std::string header = "lat,lon,easting,northing,convergence,in_area";
    const std::string semi = "lat;lon;easting;northing;convergence;in_area";
    const std::string tab = "lat\tlon\teasting\tnorthing\tconvergence\tin_area";
    const std::string praha = BesselRow("50.0875", "14.4214");
    const std::string kosice = BesselRow("48.7164", "21.2611");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input, out;
    };
    const Case cases[] = {
        {"nothing at all", {}, "", header + "\n"},
        {"BOM, CRLF and a header",
         {},
         "\xEF\xBB\xBFlatitude,longitude\r\n50.0875,14.4214\r\n48.7164,21.2611\r\n",
         header + "\n" + praha + "\n" + kosice + "\n"},
        {"a BOM before data",
         {},
         "\xEF\xBB\xBF"
         "50.0875,14.4214",
         header + "\n" + praha + "\n"},
        {"comments and blank lines before the header",
         {},
         "# zaměření\n\nlat,lon\n50.0875,14.4214\n",
         header + "\n" + praha + "\n"},
        {"the tool's own output, whose columns after lat,lon come back as extra columns",
         {},
         header + "\n" + praha + "\n",
         header + ",easting,northing,convergence,in_area\n" + praha + "," + praha.substr(16) +
             "\n"},
        {"semicolons, a point id and extra columns, named by the header",
         {},
         "bod;šířka;délka;výška;poznámka\nP1;50.0875;14.4214;235.1;Staroměstské náměstí\n"
         "P 2;48.7164;21.2611;;\n",
         "bod;" + semi + ";výška;poznámka\nP1;" + BesselRow("50.0875", "14.4214", ';') +
             ";235.1;Staroměstské náměstí\nP 2;" + BesselRow("48.7164", "21.2611", ';') + ";;\n"},
        {"tabs, no header, extra columns kept as they are",
         {},
         "50.0875\t14.4214\t235.1\t x \n",
         tab + "\n" + BesselRow("50.0875", "14.4214", '\t') + "\t235.1\t x \n"},
        {"a point id without a header",
         {},
         "A,50.0875,14.4214\nB,48.7164,21.2611,x\n",
         "id," + header + "\nA," + praha + "\nB," + kosice + ",x\n"},
        {"a numeric point id with --id",
         {"--id"},
         "1001,50.0875,14.4214\n",
         "id," + header + "\n1001," + praha + "\n"},
        {"a numeric first column without --id is the latitude",
         {},
         "50.0875,14.4214,1001\n",
         header + "\n" + praha + ",1001\n"},
        {"spaces around the numbers", {}, " 50.0875 , 14.4214\n", header + "\n" + praha + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--csv", "--bessel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const KonvRun run = RunKonv(args, c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(KonvCli, CsvLinesThatCannotBeReadAreReportedWithNumberAndAtMost80Characters) {
    std::string longLine;
    for (int i = 0; i < 200; ++i) {
        longLine += "é";
    }
    std::string first80;
    for (int i = 0; i < 80; ++i) {
        first80 += "é";
    }
    const std::string expectComma =
        "čekám zeměpisnou šířku a délku ve stupních s desetinnou tečkou, oddělené „,“";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input, out, err;
    };
    const Case cases[] = {
        {"lines of a comma file",
         {"--bessel"},
         "50.0875,14.4214\n"
         "abc\n"
         "95,14\n"
         "50,-200\n"
         "nan,14\n"
         "50.0875;14.4214\n" +
             longLine + "\r\n" +
             ",\n"
             "48.7164,21.2611",
         "lat,lon,easting,northing,convergence,in_area\n" + BesselRow("50.0875", "14.4214") + "\n" +
             BesselRow("48.7164", "21.2611") + "\n",
         "azimora-konv: řádek 2: " + expectComma + ": „abc“\n" +
             "azimora-konv: řádek 3: zeměpisná šířka leží mimo −90 až 90°: „95,14“\n" +
             "azimora-konv: řádek 4: zeměpisná délka leží mimo −180 až 180°: „50,-200“\n" +
             "azimora-konv: řádek 5: zeměpisná šířka a délka musí být konečná čísla: „nan,14“\n" +
             "azimora-konv: řádek 6: " + expectComma + ": „50.0875;14.4214“\n" +
             "azimora-konv: řádek 7: " + expectComma + ": „" + first80 + "“…\n" +
             "azimora-konv: řádek 8: " + expectComma + ": „,“\n"},
        {"lines of a semicolon file with point ids",
         {"--bessel"},
         "bod;lat;lon\nP1;50.0875;14.4214\n50.0875;14.4214\nP3;50,0875;14,4214\n",
         "bod;lat;lon;easting;northing;convergence;in_area\nP1;" +
             BesselRow("50.0875", "14.4214", ';') + "\n",
         "azimora-konv: řádek 3: čekám číslo bodu, zeměpisnou šířku a délku ve stupních s "
         "desetinnou tečkou, oddělené „;“: „50.0875;14.4214“\n"
         "azimora-konv: řádek 4: čekám číslo bodu, zeměpisnou šířku a délku ve stupních s "
         "desetinnou tečkou, oddělené „;“: „P3;50,0875;14,4214“\n"},
        {"a header with no data after it but bad lines",
         {"--bessel"},
         "x\ty\n1\t\n",
         "lat\tlon\teasting\tnorthing\tconvergence\tin_area\n",
         "azimora-konv: řádek 2: čekám zeměpisnou šířku a délku ve stupních s desetinnou "
         "tečkou, oddělené tabulátorem: „1\t“\n"},
        {"a numeric point id without --id",
         {},
         "1001,50.0875,14.4214\n1002,48.7164,21.2611\n",
         "lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area\n",
         "azimora-konv: řádek 1: zeměpisná šířka leží mimo −90 až 90°: „1001,50.0875,14.4214“\n"
         "azimora-konv: je-li v prvním sloupci číslo bodu, použijte volbu --id.\n"
         "azimora-konv: řádek 2: zeměpisná šířka leží mimo −90 až 90°: „1002,48.7164,21.2611“\n"},
        {"S-JTSK points that cannot be converted",
         {"--jtsk"},
         "742798.75,-1043010.48\ninf,1\nY,X\n1e300,1e300\n",
         "y_5513,x_5513,lat_wgs84,lon_wgs84,convergence,in_area\n",
         "azimora-konv: řádek 1: Y a X musí být obě kladné (S-JTSK) nebo obě záporné "
         "(EPSG:5514): „742798.75,-1043010.48“\n"
         "azimora-konv: řádek 2: souřadnice Y a X musí být konečná čísla: „inf,1“\n"
         "azimora-konv: řádek 3: čekám souřadnice Y a X v metrech s desetinnou tečkou, "
         "oddělené „,“: „Y,X“\n"
         "azimora-konv: řádek 4: tento bod S-JTSK nelze převést na zeměpisné souřadnice: "
         "„1e300,1e300“\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const KonvRun run = RunKonv(args, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// Plain latitude,longitude lines with --bessel give what the tool wrote
// before it had a datum step; the expected file is that version's output.
TEST(KonvCli, BesselPlainLinesGiveTheFormerOutputByteForByte) {
    const std::string input = ReadFile(AZM_KONV_DATA "/bessel-plain.csv");
    const std::string former = ReadFile(AZM_KONV_DATA "/bessel-plain.out");
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(former.empty());
    const KonvRun run = RunKonv({"--csv", "--bessel"}, input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, former);
}

TEST(KonvCli, ReadWriteAndPROJFailuresSayWhyAndExit3) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        KonvIo io;
        const char* err;
    };
    const std::string folder = testing::TempDir();
    const Case cases[] = {
        {"standard input is a folder",
         {"--csv"},
         {.stdinPath = folder},
         "azimora-konv: standardní vstup nelze číst: "},
        {"standard output is full",
         {"--csv"},
         {.input = "50.0875,14.4214\n", .stdoutPath = "/dev/full"},
         "azimora-konv: na standardní výstup nelze zapisovat: "},
        {"standard output is full, the human form",
         {"50.0875", "14.4214"},
         {.stdoutPath = "/dev/full"},
         "azimora-konv: na standardní výstup nelze zapisovat: "},
        {"standard output is full, --jtsk",
         {"--jtsk", "742798.75", "1043010.48"},
         {.stdoutPath = "/dev/full"},
         "azimora-konv: na standardní výstup nelze zapisovat: "},
        {"PROJ has no database",
         {"50.0875", "14.4214"},
         {.env = {"PROJ_DATA=/nonexistent", "PROJ_LIB=/nonexistent"}},
         "azimora-konv: PROJ nenašel svou databázi proj.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KonvRun run = RunKonv(c.args, c.io);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Y and X after a survey's numeric point number are read as X and a height
// unless --id says otherwise: the point lands far off, and the tool says
// what to do.
TEST(KonvCli, ASurveysNumericPointNumberIsHintedAtOnce) {
    const std::string survey =
        "č. bodu;Y;X;výška\n4001;742798.75;1043010.48;235.10\n"
        "4002;742810.12;1043022.37;235.40\n";
    const KonvRun misread = RunKonv({"--csv", "--jtsk"}, survey);
    EXPECT_EQ(misread.status, 0);
    EXPECT_EQ(misread.err,
              "azimora-konv: je-li v prvním sloupci číslo bodu, použijte volbu --id.\n");
    const KonvRun read = RunKonv({"--csv", "--jtsk", "--id"}, survey);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.err, "");
    const std::vector<std::string> rows = Split(read.out, '\n');
    ASSERT_EQ(rows.size(), 3u) << read.out;
    EXPECT_EQ(rows[0], "č. bodu;y_5513;x_5513;lat_wgs84;lon_wgs84;convergence;in_area;výška");
    EXPECT_EQ(rows[1].substr(0, 27), "4001;742798.75;1043010.48;5");
    EXPECT_EQ(rows[1].substr(rows[1].size() - 16), ";7.8331;1;235.10");
}

TEST(KonvCli, CsvFormOfTheSamplePlacesSucceeds) {
    const std::string places = ReadFile(AZM_PLACES_CSV);
    ASSERT_FALSE(places.empty());
    const KonvRun run = RunKonv({"--csv"}, places);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> rows = Split(run.out, '\n');
    ASSERT_EQ(rows.size(), 6u) << run.out;  // header and five places
    EXPECT_EQ(rows[0], "lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area");
    int inArea = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        inArea += rows[i].back() == '1';
    }
    EXPECT_EQ(inArea, 4);
}

TEST(KonvCli, OutputDoesNotDependOnTheLocale) {
    if (!CzechLocaleInstalled()) {
        GTEST_SKIP() << "locale cs_CZ.UTF-8 is not installed (scripts/setup generates it); "
                        "locale independence not checked";
    }
    const std::string input = "50.0875,14.4214\n49.1951,16.6068\n1e5,x\n48.7164,21.2611\n";
    const std::vector<std::vector<std::string>> forms = {{"50.0875", "14.4214"},
                                                         {"48.1372", "11.5755"},
                                                         {"--jtsk", "742798.75", "1043010.48"},
                                                         {"--csv"},
                                                         {"--csv", "--bessel"},
                                                         {"--help"}};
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
    EXPECT_TRUE(Contains(cz.out, "50.0875,14.4214,-742798.")) << cz.out;
    EXPECT_TRUE(Contains(cz.out, ",7.8331,1\n")) << cz.out;
}

}  // namespace
