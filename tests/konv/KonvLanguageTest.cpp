// azimora-konv in the user's language: Czech, Slovak or English by the
// locale's variables in POSIX's order or by --lang, with the language's
// decimal mark for a person and the CSV unchanged; and the catalogs, each
// translating every text with the same placeholders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "geodesy/Krovak.hpp"
#include "tests/konv/KonvRun.hpp"
#include "tools/azimora-konv/Language.hpp"

namespace {

using konvtest::Contains;
using konvtest::KonvIo;
using konvtest::KonvRun;
using konvtest::ReadFile;
using konvtest::RunKonv;
using vexal::konv::Language;
using vexal::konv::LanguageOfLocale;

TEST(KonvLanguage, TheLocalesVariablesInPosixsOrder) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        Language language;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {"C", nullptr, "cs_CZ.UTF-8", Language::English},
        {nullptr, nullptr, "cs_CZ.UTF-8", Language::Czech},
        {nullptr, nullptr, "sk_SK.UTF-8", Language::Slovak},
        {nullptr, nullptr, "sk", Language::Slovak},
        {nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {nullptr, "sk_SK.UTF-8", "cs_CZ.UTF-8", Language::Slovak},
        {"cs_CZ.UTF-8", "sk_SK.UTF-8", "en_GB.UTF-8", Language::Czech},
        {"", "", "sk_SK.UTF-8", Language::Slovak},  // set but empty: not set
        {"", "en_US.UTF-8", "cs_CZ.UTF-8", Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-")
                     << " " << (c.lang ? c.lang : "-"));
        EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.language);
    }
}

// The program itself, run with the variables and --lang a user has: its
// usage error says which language it chose.
TEST(KonvLanguage, TheProgramSpeaksTheChosenLanguage) {
    const std::string czech =
        "azimora-konv: čekám dvě čísla, zeměpisnou šířku a délku ve stupních.\n"
        "Nápověda: azimora-konv --help\n";
    const std::string slovak =
        "azimora-konv: čakám dve čísla, zemepisnú šírku a dĺžku v stupňoch.\n"
        "Pomocník: azimora-konv --help\n";
    const std::string english =
        "azimora-konv: expected two numbers, the latitude and longitude in degrees.\n"
        "Help: azimora-konv --help\n";
    struct Case {
        std::vector<std::string> env, args;
        std::string err;
    };
    const Case cases[] = {
        {{}, {}, english},
        {{"LANG=cs_CZ.UTF-8"}, {}, czech},
        {{"LANG=sk_SK.UTF-8"}, {}, slovak},
        {{"LANG=de_DE.UTF-8"}, {}, english},
        {{"LC_MESSAGES=sk_SK.UTF-8", "LANG=cs_CZ.UTF-8"}, {}, slovak},
        {{"LC_ALL=cs_CZ.UTF-8", "LC_MESSAGES=sk_SK.UTF-8"}, {}, czech},
        {{"LC_ALL=C", "LANG=cs_CZ.UTF-8"}, {}, english},
        {{"LANG=cs_CZ.UTF-8"}, {"--lang", "sk"}, slovak},
        {{"LC_ALL=cs_CZ.UTF-8"}, {"--lang=en"}, english},
        {{"LC_ALL=C"}, {"--lang", "CS"}, czech},
        {{"LANG=sk_SK.UTF-8"}, {"--lang", "en", "--lang", "cs"}, czech},  // the last
        {{"LANG=sk_SK.UTF-8", "LANGUAGE=cs"}, {}, slovak},  // not gettext's own variable
        {{"LANG=sk_SK.UTF-8"},
         {"--lang", "de"},
         "azimora-konv: neznámy jazyk „de“ (cs, sk alebo en).\nPomocník: azimora-konv --help\n"},
        {{},
         {"--lang"},
         "azimora-konv: the language is missing after --lang (cs, sk or en).\n"
         "Help: azimora-konv --help\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.env) + " " + testing::PrintToString(c.args));
        KonvIo io;
        io.lang.clear();
        io.locale.clear();
        io.env = c.env;
        std::vector<std::string> args = {"50.0875"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const KonvRun run = RunKonv(args, io);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

std::string Printf(const char* format, double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

// The human form in each language, whole: its labels, and numbers with the
// language's decimal mark (the grid by the add-on's projection and printf).
TEST(KonvLanguage, TheHumanFormInEachLanguage) {
    struct Case {
        const char* lang;
        char mark;
        // latitude, longitude, convergence, datum step, area, point scale, height
        // reduction, combined scale
        std::vector<std::string> labels;
        std::string noStep, inArea;
    };
    const Case cases[] = {
        {"cs",
         ',',
         {"Zeměpisná šířka (Bessel):  ", "Zeměpisná délka (Bessel):  ",
          "Meridiánová konvergence:   ", "Převod na S-JTSK:          ",
          "Oblast doplňku:            ", "Měřítko zobrazení:         ",
          "Výšková redukce:           ", "Měřítko celkem:            "},
         "žádný; šířka a délka leží na Besselově elipsoidu S-JTSK (--bessel),\n"
         "                           jak doplněk bere polohu z Umístění projektu",
         "ano, zde doplněk vexal. Azimora otáčí sever"},
        {"sk",
         ',',
         {"Zemepisná šírka (Bessel):  ", "Zemepisná dĺžka (Bessel):  ",
          "Meridiánová konvergencia:  ", "Prevod na S-JTSK:          ",
          "Oblasť doplnku:            ", "Mierka zobrazenia:         ",
          "Výšková redukcia:          ", "Mierka celkom:             "},
         "žiadny; šírka a dĺžka ležia na Besselovom elipsoide S-JTSK (--bessel),\n"
         "                           ako doplnok berie polohu z Umiestnenia projektu",
         "áno, tu doplnok vexal. Azimora otáča sever"},
        {"en",
         '.',
         {"Latitude (Bessel):         ", "Longitude (Bessel):        ",
          "Meridian convergence:      ", "Datum step to S-JTSK:      ",
          "Add-on's area:             ", "Point scale:               ",
          "Height reduction:          ", "Combined scale:            "},
         "none; the latitude and longitude lie on S-JTSK's Bessel ellipsoid (--bessel),\n"
         "                           as the add-on takes the position from the Location Settings",
         "yes, the add-on vexal. Azimora turns the north here"},
    };
    const auto mark = [](std::string text, char m) {
        for (char& ch : text) {
            ch = ch == '.' ? m : ch;
        }
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        double e = 0.0, n = 0.0;
        vexal::KrovakEN(50.0875, 14.4214, e, n);
        const double conv = vexal::GridConvergence(50.0875, 14.4214);
        // The projection's point scale; no height given, no reduction.
        const double scale = vexal::KrovakScale(50.0875, 14.4214);
        const std::string expected =
            c.labels[0] + mark("50.0875°\n", c.mark) + c.labels[1] + mark("14.4214°\n", c.mark) +
            c.labels[2] + mark(Printf("%.2f° (", conv) + Printf("%.4f°)\n", conv), c.mark) +
            "S-JTSK (EPSG:5513):        Y = " + mark(Printf("%.3f m, X = ", -e), c.mark) +
            mark(Printf("%.3f m\n", -n), c.mark) +
            "S-JTSK (EPSG:5514):        E = " + mark(Printf("%.3f m, N = ", e), c.mark) +
            mark(Printf("%.3f m\n", n), c.mark) + c.labels[5] +
            mark(Printf("%.8f\n", scale), c.mark) + c.labels[6] +
            mark("1.00000000 (R/(R+h), h = 0 m)\n", c.mark) + c.labels[7] +
            mark(Printf("%.8f\n", scale), c.mark) + c.labels[3] + c.noStep + "\n" + c.labels[4] +
            c.inArea + "\n";
        const KonvRun run = RunKonv({"--lang", c.lang, "--bessel", "50.0875", "14.4214"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, expected);
    }
}

// The CSV is data: its numbers and column names are the same in every
// language; only the messages beside it are translated.
TEST(KonvLanguage, TheCsvIsTheSameInEveryLanguage) {
    const std::string input = "bod;šířka;délka\nP1;50,0875;14,4214\nP2;95;14\n";
    KonvIo io;
    io.input = input;
    io.lang = "cs";
    const KonvRun czech = RunKonv({"--csv"}, io);
    ASSERT_EQ(czech.status, 1);
    for (const char* lang : {"sk", "en"}) {
        SCOPED_TRACE(lang);
        io.lang = lang;
        const KonvRun run = RunKonv({"--csv"}, io);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, czech.out);
        EXPECT_NE(run.err, czech.err);
    }
    io.lang = "en";
    EXPECT_EQ(RunKonv({"--csv"}, io).err,
              "azimora-konv: line 3, column 2 (“šířka”): the latitude lies outside −90 to 90°: "
              "„P2;95;14“\n"
              "azimora-konv: lines not converted: 1 of 2; most often (1×): the latitude lies "
              "outside −90 to 90°\n");
}

// A catalog's entries: each Czech text with its translation.
std::map<std::string, std::string> Catalog(const std::string& path) {
    std::map<std::string, std::string> entries;
    std::string id, str, *into = nullptr;
    const auto unquote = [](const std::string& line) {
        std::string text;
        for (std::size_t i = line.find('"') + 1; i + 1 < line.size(); ++i) {
            if (line[i] == '\\' && i + 2 < line.size()) {
                ++i;
                text += line[i] == 'n' ? '\n' : line[i];
            } else {
                text += line[i];
            }
        }
        return text;
    };
    const auto flush = [&] {
        if (!id.empty()) {
            entries[id] = str;
        }
        id.clear();
        str.clear();
    };
    for (const std::string& line : konvtest::Split(ReadFile(path), '\n')) {
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            into = &id;
            *into = unquote(line);
        } else if (line.rfind("msgstr ", 0) == 0) {
            into = &str;
            *into = unquote(line);
        } else if (!line.empty() && line[0] == '"' && into != nullptr) {
            *into += unquote(line);
        }
    }
    flush();
    return entries;
}

std::multiset<std::string> Placeholders(const std::string& text) {
    std::multiset<std::string> found;
    const std::regex re("\\{[1-9]\\}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it) {
        found.insert(it->str());
    }
    return found;
}

TEST(KonvLanguage, EachCatalogTranslatesEveryTextWithItsPlaceholders) {
    const auto en = Catalog(AZM_SOURCE_DIR "/tools/azimora-konv/po/en.po");
    const auto sk = Catalog(AZM_SOURCE_DIR "/tools/azimora-konv/po/sk.po");
    ASSERT_GT(en.size(), 90u);
    EXPECT_EQ(en.size(), sk.size());
    for (const auto* catalog : {&en, &sk}) {
        for (const auto& [czech, translated] : *catalog) {
            SCOPED_TRACE(czech);
            EXPECT_EQ(en.count(czech) + sk.count(czech), 2u);
            EXPECT_FALSE(translated.empty());
            EXPECT_EQ(Placeholders(translated), Placeholders(czech));
            // A text that ends a line ends it in every language.
            EXPECT_EQ(!translated.empty() && translated.back() == '\n', czech.back() == '\n');
        }
    }
}

}  // namespace
