// azimora-konv run as a program: its human and CSV forms, bad input, exit
// status, and output that does not depend on the locale. The datum step is
// checked in KonvDatumTest.cpp and Czech files in KonvFilesTest.cpp; here the
// CSV forms run with --bessel, whose numbers the add-on's projection gives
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
#include "geodesy/Datum.hpp"
#include "geodesy/Krovak.hpp"
#include "geodesy/NorthAngles.hpp"
#include "tests/konv/KonvRun.hpp"

namespace {

using konvtest::Contains;
using konvtest::KonvIo;
using konvtest::KonvRun;
using konvtest::ReadFile;
using konvtest::RunCsv;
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
        const double scale = vexal::KrovakScale(std::stod(c.lat), std::stod(c.lon));
        const std::string expected =
            "Zeměpisná šířka (Bessel):  " + Comma(c.lat) + "°\n" +
            "Zeměpisná délka (Bessel):  " + Comma(c.lon) + "°\n" +
            "Meridiánová konvergence:   " + c.convergence + "\n" +
            "S-JTSK (EPSG:5513):        Y = " + Comma(Printf("%.3f", -e)) +
            " m, X = " + Comma(Printf("%.3f", -n)) + " m\n" +
            "S-JTSK (EPSG:5514):        E = " + Comma(Printf("%.3f", e)) +
            " m, N = " + Comma(Printf("%.3f", n)) + " m\n" +
            // The projection's point scale; no height given, no reduction.
            "Měřítko zobrazení:         " + Comma(Printf("%.8f", scale)) + "\n" +
            "Výšková redukce:           1,00000000 (R/(R+h), h = 0 m)\n" +
            "Měřítko celkem:            " + Comma(Printf("%.8f", scale)) + "\n" +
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
}

// Where the projection is not defined, or Y and X are swapped, there is no
// grid value to give: a line that says why, nothing on standard output, and
// exit status 1, in both directions and with either datum step.
TEST(KonvCli, HumanFormGivesNoWrongNumber) {
    const std::string outside =
        "leží mimo oblast, ve které je zobrazení S-JTSK (Křovák) určeno (46,5–52,0° s. š., "
        "11,0–23,5° v. d.).\n";
    const std::string swappedYX =
        ": Y je větší než X, ale v Česku i na Slovensku je Y vždy menší než X: Y a X jsou "
        "nejspíš prohozené.\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"-33.9", "151.2"}, "azimora-konv: šířka -33,9°, délka 151,2°: poloha " + outside},
        {{"53.55", "9.99"}, "azimora-konv: šířka 53,55°, délka 9,99°: poloha " + outside},
        {{"--proj", "-33.9", "151.2"},
         "azimora-konv: šířka -33,9°, délka 151,2°: poloha " + outside},
        {{"14.4214", "50.0875"},
         "azimora-konv: šířka 14,4214°, délka 50,0875°: poloha leží mimo oblast zobrazení "
         "S-JTSK; šířka a délka jsou nejspíš prohozené.\n"},
        {{"--jtsk", "1043010.48", "742798.75"},
         "azimora-konv: bod Y 1043010,48 m, X 742798,75 m" + swappedYX},
        {{"--jtsk", "--proj", "1043010.48", "742798.75"},
         "azimora-konv: bod Y 1043010,48 m, X 742798,75 m" + swappedYX},
        {{"--jtsk", "--", "-1043010.48", "-742798.75"},
         "azimora-konv: bod Y 1043010,48 m, X 742798,75 m" + swappedYX},
        {{"--jtsk", "4001", "742798.75"},
         "azimora-konv: bod Y 4001 m, X 742798,75 m: bod " + outside},
        {{"--jtsk", "--bessel", "4001", "742798.75"},
         "azimora-konv: bod Y 4001 m, X 742798,75 m: bod " + outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const KonvRun run = RunKonv(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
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
        {{"50,08,75", "14.4214"}, "zeměpisná šířka „50,08,75“ není číslo ve stupních."},
        {{"50°05′15″ v. d.", "14.4214"},
         "zeměpisná šířka „50°05′15″ v. d.“ není číslo ve stupních."},
        {{"nan", "14"}, "zeměpisná šířka „nan“ není konečné číslo."},
        {{"50", "inf"}, "zeměpisná délka „inf“ není konečné číslo."},
        {{"95", "14"}, "zeměpisná šířka „95“ leží mimo −90 až 90°."},
        {{"50", "-180.5"}, "zeměpisná délka „-180.5“ leží mimo −180 až 180°."},
        {{"--jtsk", "742.798,75", "1043010.48"}, "souřadnice Y „742.798,75“ není číslo v metrech."},
        {{"--jtsk", "742798.75", "-1043010.48"},
         "Y a X musí být obě kladné (S-JTSK, jak je píše zaměření) nebo obě záporné (východ a "
         "sever EPSG:5514)."},
        {{"--jtsk", "0", "1043010.48"},
         "Y a X musí být obě kladné (S-JTSK, jak je píše zaměření) nebo obě záporné (východ a "
         "sever EPSG:5514)."},
        {{"--bogus"}, "neznámá volba „--bogus“."},
        {{"-x", "50", "14"}, "neznámá volba „-x“."},
        {{"--csv", "a.csv", "b.csv"},
         "s --csv se body čtou z jednoho souboru nebo ze standardního vstupu (navíc „b.csv“)."},
        {{"--csv", "--encoding", "latin2"}, "neznámé kódování „latin2“ (utf-8 nebo windows-1250)."},
        {{"--csv", "--encoding"}, "za --encoding chybí kódování (utf-8 nebo windows-1250)."},
        {{"--csv", "-o"}, "za -o chybí jméno výstupního souboru."},
        {{"-o", "poloha.csv", "50", "14"}, "volba -o platí jen s --csv."},
        {{"--encoding=utf-8", "50", "14"}, "volba --encoding platí jen s --csv."},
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
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(dashed.status, 1);
    EXPECT_EQ(dashed.err, plain.err);
    EXPECT_TRUE(Contains(plain.err, "šířka -33,9°, délka 151,2°")) << plain.err;

    const KonvRun jtsk = RunKonv({"--jtsk", "--bessel", "--", "-742888.09", "-1043086.04"});
    EXPECT_EQ(jtsk.status, 0) << jtsk.err;
    EXPECT_EQ(jtsk.out, RunKonv({"--bessel", "--jtsk", "-742888.09", "-1043086.04"}).out);
    EXPECT_EQ(jtsk.out, RunKonv({"--jtsk", "--bessel", "742888.09", "1043086.04"}).out);
}

TEST(KonvCli, HelpStatesTheDatumTheDirectionAndTheExitCodes) {
    const KonvRun run = RunKonv({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The reach outside both countries, in kilometres, as the datum step takes it.
    const std::string reach = "S-JTSK); do " +
                              std::to_string(static_cast<int>(vexal::kBorderReach / 1000.0)) +
                              " km za hranicí obou zemí převod té bližší z nich";
    EXPECT_TRUE(Contains(run.out, reach)) << reach;
    for (const char* part : {
             "azimora-konv [--jtsk03] [--bessel] [--proj] [--height H] ŠÍŘKA DÉLKA",
             "azimora-konv --jtsk [--jtsk03] [--bessel] [--proj] [--height H] Y X",
             "azimora-konv --csv [--jtsk] [--jtsk03] [--bessel] [--proj] [--id]\n"
             "               [--encoding KÓDOVÁNÍ] [-o VÝSTUP] [VSTUP]",
             "Zeměpisná šířka a délka jsou v WGS 84",
             "stejnou Helmertovou transformací\n  jako doplněk v dialogu georeference",
             "EPSG:5239 (asi 1 m), na Slovensku EPSG:4836 (asi 1 m od katastrálního\n  S-JTSK)",
             "Cesta\n  ČÚZK (S-JTSK/05 s opravou modifikovaného Křovákova zobrazení a tabulkou)\n"
             "  se nepoužívá.",
             "„WGS 84“ dnešního přijímače GNSS leží asi 0,9 m od ETRS89",
             "převodem EPSG:8365 (1 mm, tak je JTSK03 určen)",
             "--proj    týž převod provede knihovna PROJ (bez sítí z internetu)",
             "--height H  výška bodu v metrech (Bpv) pro výškovou redukci R/(R+h)",
             "výška v Bpv (EPSG:8357)",
             "český model kvazigeoidu, který žádný balíček Debianu nedodává",
             "„CSV (oddělený středníkem)“",
             "--encoding utf-8 nebo windows-1250",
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
        {"BOM, CRLF and a header, all kept",
         {},
         "\xEF\xBB\xBFlatitude,longitude\r\n50.0875,14.4214\r\n48.7164,21.2611\r\n",
         "\xEF\xBB\xBFlatitude,longitude" + header.substr(7) + "\r\n" + praha + "\r\n" + kosice +
             "\r\n"},
        {"a BOM before data",
         {},
         "\xEF\xBB\xBF"
         "50.0875,14.4214",
         "\xEF\xBB\xBF" + header + "\n" + praha + "\n"},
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
         "bod;šířka;délka" + semi.substr(7) + ";výška;poznámka\nP1;" +
             BesselRow("50.0875", "14.4214", ';') + ";235.1;Staroměstské náměstí\nP 2;" +
             BesselRow("48.7164", "21.2611", ';') + ";;\n"},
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

TEST(KonvCli, CsvLinesThatCannotBeReadAreReportedWithNumberColumnAndAtMost80Characters) {
    std::string longLine;
    for (int i = 0; i < 200; ++i) {
        longLine += "é";
    }
    std::string first80;
    for (int i = 0; i < 80; ++i) {
        first80 += "é";
    }
    const std::string p = "azimora-konv: řádek ";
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
         p + "2, sloupec 2: chybí zeměpisná délka: „abc“\n" + p +
             "3, sloupec 1: zeměpisná šířka leží mimo −90 až 90°: „95,14“\n" + p +
             "4, sloupec 2: zeměpisná délka leží mimo −180 až 180°: „50,-200“\n" + p +
             "5, sloupec 1: zeměpisná šířka a délka musí být konečná čísla: „nan,14“\n" + p +
             "6, sloupec 2: chybí zeměpisná délka: „50.0875;14.4214“\n" + p +
             "7, sloupec 2: chybí zeměpisná délka: „" + first80 + "“…\n" + p +
             "8, sloupec 1: zeměpisná šířka není číslo ve stupních: „,“\n"
             "azimora-konv: nepřevedené řádky: 7 z 9; nejčastěji (3×): chybí zeměpisná délka\n"},
        {"lines of a semicolon file with point ids, named by its header",
         {"--bessel"},
         "bod;lat;lon\nP1;50.0875;14.4214\n50.0875;14.4214\nP3;50,0875;14,4214\nP4;50.0875;x\n",
         "bod;lat;lon;easting;northing;convergence;in_area\nP1;" +
             BesselRow("50.0875", "14.4214", ';') + "\nP3;" +
             Comma(BesselRow("50.0875", "14.4214", ';')) + "\n",
         p + "3, sloupec 3 („lon“): chybí zeměpisná délka: „50.0875;14.4214“\n" + p +
             "5, sloupec 3 („lon“): zeměpisná délka není číslo ve stupních: „P4;50.0875;x“\n"
             "azimora-konv: nepřevedené řádky: 2 z 4; nejčastěji (1×): chybí zeměpisná délka\n"},
        {"a header that names nothing, and no line after it that reads",
         {"--bessel"},
         "a\tb\n1\t\nc\n",
         "lat\tlon\teasting\tnorthing\tconvergence\tin_area\n",
         p +
             "2: čekám zeměpisnou šířku a délku ve stupních s desetinnou tečkou nebo čárkou, "
             "oddělené tabulátorem: „1\t“\n" +
             p +
             "3: čekám zeměpisnou šířku a délku ve stupních s desetinnou tečkou nebo čárkou, "
             "oddělené tabulátorem: „c“\n"
             "azimora-konv: nepřevedené řádky: 2 z 2; nejčastěji (2×): čekám zeměpisnou šířku a "
             "délku ve stupních s desetinnou tečkou nebo čárkou, oddělené tabulátorem\n"},
        {"a numeric point id without --id",
         {},
         "1001,50.0875,14.4214\n1002,48.7164,21.2611\n",
         "lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area\n",
         p +
             "1, sloupec 1: zeměpisná šířka leží mimo −90 až 90°: „1001,50.0875,14.4214“\n"
             "azimora-konv: je-li v prvním sloupci číslo bodu, použijte volbu --id.\n" +
             p +
             "2, sloupec 1: zeměpisná šířka leží mimo −90 až 90°: „1002,48.7164,21.2611“\n"
             "azimora-konv: nepřevedené řádky: 2 z 2; nejčastěji (2×): zeměpisná šířka leží mimo "
             "−90 až 90°\n"},
        {"S-JTSK points that cannot be converted",
         {"--jtsk"},
         "742798.75,-1043010.48\ninf,1\nY,X\n1e300,1e301\n",
         "y_5513,x_5513,lat_wgs84,lon_wgs84,convergence,in_area\n",
         p +
             "1, sloupec 2: Y a X musí být obě kladné (S-JTSK) nebo obě záporné (EPSG:5514): "
             "„742798.75,-1043010.48“\n" +
             p + "2, sloupec 1: souřadnice Y a X musí být konečná čísla: „inf,1“\n" + p +
             "3, sloupec 1: souřadnice Y není číslo v metrech: „Y,X“\n" + p +
             "4: bod leží mimo oblast, ve které je zobrazení S-JTSK (Křovák) určeno (46,5–52,0° s. "
             "š., 11,0–23,5° v. d.): „1e300,1e301“\n"
             "azimora-konv: nepřevedené řádky: 4 z 4; nejčastěji (1×): Y a X musí být obě kladné "
             "(S-JTSK) nebo obě záporné (EPSG:5514)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KonvRun run = RunCsv(c.args, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// Plain latitude,longitude lines with --bessel give what the tool wrote
// before it had a datum step, byte for byte, where the projection is
// defined; the lines outside it, for which that version wrote a grid value
// with the convergence nan, are refused now.
TEST(KonvCli, BesselPlainLinesGiveTheFormerOutputByteForByte) {
    const std::string input = ReadFile(AZM_KONV_DATA "/bessel-plain.csv");
    const std::string former = ReadFile(AZM_KONV_DATA "/bessel-plain.out");
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(former.empty());
    std::string kept;
    int refused = 0;
    for (const std::string& line : Split(former, '\n')) {
        const std::vector<std::string> fields = Split(line, ',');
        ASSERT_EQ(fields.size(), 6u) << line;
        if (fields[4] == "nan") {
            ++refused;
        } else {
            kept += line + "\n";
        }
    }
    EXPECT_EQ(refused, 8);
    const KonvRun run = RunKonv({"--csv", "--bessel"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kept);
    const std::vector<std::string> said = Split(run.err, '\n');
    ASSERT_EQ(said.size(), 9u) << run.err;
    for (int i = 0; i < refused; ++i) {
        EXPECT_TRUE(Contains(said[i], "poloha leží mimo oblast")) << said[i];
    }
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
        {"PROJ has no database, with --proj",
         {"--proj", "50.0875", "14.4214"},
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

// The add-on's own datum step needs nothing of PROJ: without --proj the
// tool works where PROJ finds no database.
TEST(KonvCli, TheDefaultNeedsNoPROJDatabase) {
    const std::vector<std::vector<std::string>> forms = {
        {"50.0875", "14.4214"}, {"--jtsk", "742798.75", "1043010.48"}, {"--csv"}};
    for (const auto& args : forms) {
        SCOPED_TRACE(testing::PrintToString(args));
        KonvIo io;
        io.input = "50.0875,14.4214\n";
        const KonvRun plain = RunKonv(args, io);
        io.env = {"PROJ_DATA=/nonexistent", "PROJ_LIB=/nonexistent"};
        const KonvRun without = RunKonv(args, io);
        EXPECT_EQ(without.status, 0) << without.err;
        EXPECT_EQ(without.err, "");
        EXPECT_EQ(without.out, plain.out);
    }
}

// Y and X after a survey's numeric point number, with no header to say so,
// are read as X and a height unless --id says otherwise: the point lands
// outside the projection, the line is refused, and the tool says once what
// to do. A header that names the columns needs no --id.
TEST(KonvCli, ASurveysNumericPointNumberIsHintedAtOnce) {
    const std::string lines =
        "4001;742798.75;1043010.48;235.10\n4002;742810.12;1043022.37;235.40\n";
    const KonvRun misread = RunKonv({"--csv", "--jtsk"}, lines);
    EXPECT_EQ(misread.status, 1);
    EXPECT_EQ(misread.out, "y_5513;x_5513;lat_wgs84;lon_wgs84;convergence;in_area\n");
    EXPECT_EQ(std::count(misread.err.begin(), misread.err.end(), '\n'), 4) << misread.err;
    EXPECT_TRUE(Contains(misread.err,
                         "azimora-konv: je-li v prvním sloupci číslo bodu, použijte volbu "
                         "--id.\nazimora-konv: řádek 2: "))
        << misread.err;
    const KonvRun read = RunKonv({"--csv", "--jtsk", "--id"}, lines);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.err, "");
    const KonvRun named = RunKonv({"--csv"}, "č. bodu;Y;X;výška\n" + lines);
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.err, "");
    const std::vector<std::string> rows = Split(named.out, '\n');
    ASSERT_EQ(rows.size(), 3u) << named.out;
    EXPECT_EQ(rows[0], "č. bodu;Y;X;lat_wgs84;lon_wgs84;convergence;in_area;výška");
    EXPECT_EQ(rows[1].substr(0, 27), "4001;742798.75;1043010.48;5");
    EXPECT_EQ(rows[1].substr(rows[1].size() - 16), ";7.8331;1;235.10");
    // --id reads the same numbers, under the tool's names.
    EXPECT_EQ(Split(read.out, '\n')[1].substr(rows[1].size() - 40),
              rows[1].substr(rows[1].size() - 40));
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

namespace {

// Slovakia's S-JTSK [JTSK03]: its own names in the human form and the CSV,
// the way back to within a millimetre, refused outside Slovakia and with
// --bessel. Reference values: PROJ's EPSG:4258 → EPSG:8353 is checked
// against the tool's step in KonvDatumTest; here the tool is checked
// against itself the other way only for the round trip.
TEST(KonvCli, Jtsk03ByItsOwnNamesAndOnlyInSlovakia) {
    const KonvRun there = RunKonv({"--jtsk03", "48.1486", "17.1077"});  // Bratislava
    ASSERT_EQ(there.status, 0) << there.err;
    EXPECT_TRUE(Contains(there.out, "Zeměpisná šířka (ETRS89):  48,1486°\n")) << there.out;
    EXPECT_TRUE(Contains(there.out, "JTSK03 (EPSG:8352):        Y = ")) << there.out;
    EXPECT_TRUE(Contains(there.out, "JTSK03 (EPSG:8353):        E = -")) << there.out;
    EXPECT_TRUE(Contains(there.out, "ETRS89 to S-JTSK [JTSK03] (1), EPSG:8365, přesnost 0,001 m"))
        << there.out;

    const KonvRun csv = RunKonv({"--csv", "--jtsk03"}, "48.1486,17.1077\n");
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = Split(csv.out, '\n');
    ASSERT_EQ(rows.size(), 2u) << csv.out;
    EXPECT_EQ(rows[0], "lat_etrs89,lon_etrs89,easting_8353,northing_8353,convergence,in_area");
    const std::vector<std::string> cells = Split(rows[1], ',');
    ASSERT_EQ(cells.size(), 6u);
    // The tool's own output back, by the header's names: ETRS89 again.
    const KonvRun back = RunKonv({"--csv", "--jtsk03"}, csv.out);
    ASSERT_EQ(back.status, 0) << back.err;
    const std::vector<std::string> backRows = Split(back.out, '\n');
    ASSERT_EQ(backRows.size(), 2u) << back.out;
    EXPECT_EQ(backRows[0],
              "lat_etrs89,lon_etrs89,easting_8353,northing_8353,convergence,in_area,easting_8353,"
              "northing_8353,convergence,in_area");
    const KonvRun grid = RunKonv({"--csv", "--jtsk03"}, "E,N\n" + cells[2] + "," + cells[3] + "\n");
    ASSERT_EQ(grid.status, 0) << grid.err;
    const std::vector<std::string> wayBack = Split(Split(grid.out, '\n').at(1), ',');
    EXPECT_EQ(Split(Split(grid.out, '\n')[0], ',')[2], "lat_etrs89");
    // A degree of latitude is about 111 km: 1e-8° is about a millimetre.
    EXPECT_NEAR(std::stod(wayBack.at(2)), 48.1486, 1e-8);
    EXPECT_NEAR(std::stod(wayBack.at(3)), 17.1077, 1e-8);

    const KonvRun praha = RunKonv({"--jtsk03", "50.0875", "14.4214"});
    EXPECT_EQ(praha.status, 1);
    EXPECT_EQ(praha.out, "");
    EXPECT_EQ(praha.err,
              "azimora-konv: šířka 50,0875°, délka 14,4214°: poloha leží v Česku, kde S-JTSK "
              "[JTSK03] neplatí; použijte S-JTSK (bez --jtsk03).\n");
    const KonvRun bessel = RunKonv({"--jtsk03", "--bessel", "48.1486", "17.1077"});
    EXPECT_EQ(bessel.status, 2);
    EXPECT_EQ(bessel.err,
              "azimora-konv: volby --jtsk03 a --bessel nejdou spolu: S-JTSK [JTSK03] se počítá z "
              "ETRS89.\n" +
                  std::string(kHint));
}

// Both scale factors: the projection's at the point and the height
// reduction R/(R+h) with R = 6 380 703.61 m (the Gaussian sphere's radius
// of the projection, EPSG Guidance Note 7-2's Krovak step 2), and their
// product.
TEST(KonvCli, BothScaleFactors) {
    struct Case {
        const char* height;
        double h;
    };
    for (const Case& c : {Case{"0", 0.0}, Case{"235,1", 235.1}, Case{"1500", 1500.0}}) {
        SCOPED_TRACE(c.height);
        const KonvRun run = RunKonv({"--bessel", "--height", c.height, "50.0875", "14.4214"});
        ASSERT_EQ(run.status, 0) << run.err;
        const double point = vexal::KrovakScale(50.0875, 14.4214);
        const double reduction = 6380703.61 / (6380703.61 + c.h);
        EXPECT_TRUE(Contains(
            run.out, "Měřítko zobrazení:         " + Comma(Printf("%.8f", point)) + "\n" +
                         "Výšková redukce:           " + Comma(Printf("%.8f", reduction)) +
                         " (R/(R+h), h = " + c.height + " m)\n" + "Měřítko celkem:            " +
                         Comma(Printf("%.8f", point * reduction)) + "\n"))
            << run.out;
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--height", "x", "50", "14"}, {"--height", "1e6", "50", "14"}, {"--height"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(RunKonv(args).status, 2);
    }
    EXPECT_EQ(RunKonv({"--csv", "--height", "200"}).err,
              "azimora-konv: volba --height platí jen bez --csv.\n" + std::string(kHint));
}

}  // namespace
