// azimora-konv: the S-JTSK grid convergence as the add-on computes it, and
// the S-JTSK coordinates of a position or the position of S-JTSK
// coordinates, without Archicad.
//
//   azimora-konv LAT LON        for a person, in Czech
//   azimora-konv --jtsk Y X     a survey's S-JTSK point to latitude/longitude
//   azimora-konv --csv [FILE]   the same for the lines of a file
//
// Latitude and longitude are WGS 84 unless --bessel takes them, as the
// add-on does, on S-JTSK's Bessel ellipsoid; the datum step is the add-on's
// own, or PROJ's with --proj.
#include <proj.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AzimoraVersion.hpp"
#include "tools/azimora-konv/CsvFilter.hpp"
#include "tools/azimora-konv/Datum.hpp"
#include "tools/azimora-konv/Encoding.hpp"
#include "tools/azimora-konv/HumanForm.hpp"
#include "tools/azimora-konv/HumanInput.hpp"
#include "tools/azimora-konv/Language.hpp"
#include "tools/azimora-konv/Text.hpp"

namespace {

using namespace vexal::konv;

// The help by paragraphs, each looked up in the catalogs on its own and
// printed with a blank line between them.
constexpr const char* kHelp[] = {
    N_("azimora-konv – meridiánová konvergence S-JTSK tak, jak ji počítá doplněk\n"
       "vexal. Azimora, a souřadnice S-JTSK, bez Archicadu.\n"),
    N_("Použití:\n"
       "  azimora-konv [--jtsk03] [--bessel] [--proj] [--height H] ŠÍŘKA DÉLKA\n"
       "      Zeměpisná šířka a délka ve stupních s desetinnou tečkou nebo čárkou,\n"
       "      kladné na sever a na východ od Greenwiche, např. azimora-konv 50.0875\n"
       "      14.4214, nebo ve stupních, minutách a vteřinách, jak je program\n"
       "      vypisuje, v uvozovkách: \"50°05′15,0000″ s. š.\" (minuty a vteřiny\n"
       "      i s ' a \" z klávesnice; j. š., z. d., S a W jsou záporné).\n"
       "      Vypíše meridiánovou konvergenci, souřadnice S-JTSK Y a X (EPSG:5513,\n"
       "      kladné) a východ E a sever N (EPSG:5514, záporné) v metrech, obě\n"
       "      měřítka, převod, kterým je spočítal, a zda tu doplněk otáčí sever.\n"),
    N_("  azimora-konv --jtsk [--jtsk03] [--bessel] [--proj] [--height H] Y X\n"
       "      Souřadnice S-JTSK v metrech (s desetinnou tečkou nebo čárkou, i s „m“),\n"
       "      jak je píše geodetické zaměření: Y a X kladné, např. azimora-konv\n"
       "      --jtsk 742798.75 1043010.48. Záporný východ a sever EPSG:5514\n"
       "      (-742798.75 -1043010.48) se poznají podle znaménka. Vypíše\n"
       "      zeměpisnou šířku a délku pro Umístění projektu v Archicadu (ve\n"
       "      stupních i ve stupních, minutách a vteřinách), meridiánovou\n"
       "      konvergenci tam a zda tam doplněk otáčí sever.\n"),
    N_("  azimora-konv --csv [--jtsk] [--jtsk03] [--bessel] [--proj] [--id]\n"
       "               [--encoding KÓDOVÁNÍ] [-o VÝSTUP] [VSTUP]\n"
       "      Totéž pro každý řádek souboru VSTUP (bez něj standardního vstupu);\n"
       "      výsledek jde do souboru VÝSTUP (bez -o na standardní výstup).\n"),
    N_("  azimora-konv --help      tato nápověda\n"
       "  azimora-konv --version   verze doplňku a knihovny PROJ\n"
       "  --lang cs|sk|en          jazyk zpráv a nápovědy; bez volby podle prostředí\n"
       "                           (LC_ALL, LC_MESSAGES, LANG: cs česky, sk slovensky,\n"
       "                           jinak anglicky); záhlaví CSV zůstává\n"
       "  --                       konec voleb (další argumenty jsou čísla)\n"),
    N_("Datum:\n"
       "  Zeměpisná šířka a délka jsou v WGS 84, jak je dává GPS nebo mapa (s --jtsk03\n"
       "  v ETRS89). Mezi WGS 84 a S-JTSK převádí stejnou Helmertovou transformací\n"
       "  jako doplněk v dialogu georeference, takže dává stejné číslice, a vybírá ji\n"
       "  podle země, ve které poloha leží (hranice podle Natural Earth): v Česku\n"
       "  EPSG:5239 (asi 1 m), na Slovensku EPSG:4836 (asi 1 m od katastrálního\n"
       "  S-JTSK); do 5 km za hranicí obou zemí převod té bližší z nich (hranice\n"
       "  mapy se mýlí až o kilometr a EPSG:15965 leží až 15 m od obou), dál\n"
       "  EPSG:15965 (6 m). U česko-slovenské hranice se oba převody liší asi\n"
       "  o 1 m; výstup pro člověka vždy uvádí, kterým se počítalo. Cesta\n"
       "  ČÚZK (S-JTSK/05 s opravou modifikovaného Křovákova zobrazení a tabulkou)\n"
       "  se nepoužívá. Zpět program vede na polohu, ze které převod tam dá tytéž\n"
       "  Y a X (na 1 mm); u hranice, kde je taková poloha dvakrát nebo žádná, to\n"
       "  řekne. „WGS 84“ dnešního přijímače GNSS leží asi 0,9 m od ETRS89: pro\n"
       "  převody S-JTSK s přesností 1 m je to totéž, pro JTSK03 musí být vstup\n"
       "  v ETRS89 (jak ho dává SKPOS nebo CZEPOS).\n"
       "  --jtsk03  slovenský S-JTSK [JTSK03] (Y a X EPSG:8352, E a N EPSG:8353)\n"
       "            z ETRS89 převodem EPSG:8365 (1 mm, tak je JTSK03 určen), jen na\n"
       "            Slovensku; platí tam pro mimokatastrální práce, pro katastr\n"
       "            zůstává S-JTSK. CSV má sloupce easting_8353,northing_8353,…\n"
       "            a s --jtsk lat_etrs89,lon_etrs89,….\n"
       "  --proj    týž převod provede knihovna PROJ (bez sítí z internetu); od\n"
       "            převodu doplňku se liší o méně než 1 mm.\n"
       "  --bessel  šířka a délka leží na Besselově elipsoidu S-JTSK a převádějí\n"
       "            se bez posunu, tak jak doplněk bere polohu z Umístění projektu.\n"
       "            Souřadnice S-JTSK se pak od těch z WGS 84 liší o 70–175 m\n"
       "            (v Praze o 117 m). Záhlaví CSV s --bessel zůstává jako\n"
       "            v dřívějších verzích (lat,lon,…).\n"
       "  --height H  výška bodu v metrech (Bpv) pro výškovou redukci R/(R+h),\n"
       "            R = 6 380 703,61 m (poloměr Gaussovy koule zobrazení); bez ní\n"
       "            h = 0. Vypíše se měřítko zobrazení v bodě, výšková redukce\n"
       "            a jejich součin, kterým se vzdálenost v terénu násobí na\n"
       "            vzdálenost v síti.\n"
       "  Výšky program nepřevádí: výška v Bpv (EPSG:8357) z elipsoidické výšky\n"
       "  potřebuje český model kvazigeoidu, který žádný balíček Debianu nedodává.\n"),
    N_("Meridiánová konvergence:\n"
       "  Úhel od kartografického severu (svislé osy sítě S-JTSK) ke skutečnému\n"
       "  severu, kladný, když skutečný sever leží po směru hodinových ručiček od\n"
       "  kartografického. Je vždy ta, kterou počítá doplněk: ze šířky a délky tak,\n"
       "  jak jsou zadané nebo vypsané, bez převodu datumu; ten by ji změnil nejvýš\n"
       "  asi o 0,002°. Určena je, stejně jako zobrazení S-JTSK, v pásmu\n"
       "  46,5–52,0° s. š., 11,0–23,5° v. d.; mimo ně program souřadnice nedává\n"
       "  a ohlásí chybu. Doplněk otáčí sever v oblasti 47,7–51,1° s. š.,\n"
       "  12,0–22,6° v. d. V Česku i na Slovensku je Y vždy menší než X; Y větší\n"
       "  než X program odmítne jako nejspíš prohozené.\n"),
    N_("CSV (--csv):\n"
       "  Soubor, jak ho uloží český Excel („CSV (oddělený středníkem)“), vyexportuje\n"
       "  geodetický program nebo zapíše zápisník: pole oddělená středníkem, čárkou,\n"
       "  tabulátorem nebo mezerami (podle prvního řádku); u středníku, tabulátoru\n"
       "  a mezer smí mít čísla desetinnou čárku i tečku, u čárky jen tečku. Pole\n"
       "  v uvozovkách (i s oddělovačem, zdvojenou uvozovkou nebo koncem řádku\n"
       "  uvnitř) se čtou podle RFC 4180. Kódování UTF-8 (se značkou BOM i bez ní)\n"
       "  nebo Windows-1250 se pozná z bajtů; --encoding utf-8 nebo windows-1250\n"
       "  ho určí. Prázdné řádky a řádky začínající # nevadí.\n"
       "  Záhlaví (první řádek, který nejsou čísla) může sloupce pojmenovat česky\n"
       "  nebo anglicky, v libovolném pořadí, velkými i malými písmeny, s diakritikou\n"
       "  i bez: číslo bodu (bod, číslo bodu, č. b., id, name, point), šířka\n"
       "  a délka (šířka, délka, lat, lon, latitude, longitude, B, L, φ, λ),\n"
       "  S-JTSK (Y, X; E, easting a N, northing se znaménky EPSG:5514) a výška\n"
       "  (výška, h, Z, H). Sloupce Y a X bez šířky a délky znamenají --jtsk. Pak\n"
       "  všechny sloupce zůstanou na svém místě a za souřadnicemi přibudou\n"
       "    easting_5514,northing_5514,convergence,in_area\n"
       "  (s --bessel easting,northing,convergence,in_area), z Y a X\n"
       "    lat_wgs84,lon_wgs84,convergence,in_area\n"
       "  (s --bessel lat_bessel,lon_bessel,…). Číslo bodu pak smí být i číselné.\n"
       "  Bez takového záhlaví nese každý řádek šířku a délku (s --jtsk Y a X);\n"
       "  před nimi smí stát číslo bodu, za nimi další sloupce. Číslo bodu se\n"
       "  pozná podle toho, že není číslo; číselné číslo bodu ohlaste volbou --id.\n"
       "  Na výstup jde záhlaví a za každý bod řádek: číslo bodu, pak\n"
       "    lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area\n"
       "  (šířka a délka tak, jak byly zadány; s --bessel lat,lon,easting,northing,\n"
       "  convergence,in_area), s --jtsk\n"
       "    y_5513,x_5513,lat_wgs84,lon_wgs84,convergence,in_area\n"
       "  (s --bessel lat_bessel,lon_bessel) a nakonec další sloupce beze změny.\n"
       "  Výstup má oddělovač, desetinnou značku, uvozovky, konce řádků a kódování\n"
       "  vstupu. Souřadnice mají 17 platných číslic, konvergence 4 desetinná\n"
       "  místa, in_area je 1, když tu doplněk otáčí sever, jinak 0. Řádek, který\n"
       "  nelze převést, se ohlásí na chybovém výstupu s číslem řádku, sloupcem\n"
       "  a nejvýš 80 znaky z něj a přeskočí; po deseti takových se další jen\n"
       "  počítají a poslední hlášení řekne, kolik řádků nešlo převést a proč\n"
       "  nejčastěji. S -o se výstup zapíše do dočasného souboru a přejmenuje až\n"
       "  na konci; při chybě čtení nebo zápisu žádný poloviční soubor nezůstane.\n"),
    N_("Návratový kód:\n"
       "  0  vše převedeno\n"
       "  1  některý bod nebo řádek nešel převést (ohlášeno na chybovém výstupu)\n"
       "  2  chybné argumenty\n"
       "  3  chyba čtení nebo zápisu, nebo knihovnu PROJ nelze použít\n"),
};

int UsageError(const std::string& why) {
    std::fputs(
        ForTerminal("azimora-konv: " + why + "\n" + T("Nápověda: azimora-konv --help\n")).c_str(),
        stderr);
    return kUsage;
}

std::string Help() {
    std::string text;
    for (const char* paragraph : kHelp) {
        text += text.empty() ? "" : "\n";
        text += T(paragraph);
    }
    return text;
}

// "-742798.75" is a number, not an option.
bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

// The language by the last --lang before "--" that names one, else by the
// locale; a --lang that names none is refused later, in that language.
Language ChosenLanguage(int argc, char** argv) {
    std::optional<Language> chosen;
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view arg = argv[i];
        std::optional<Language> named;
        if (arg == "--lang" && i + 1 < argc) {
            named = LanguageNamed(argv[++i]);
        } else if (arg.substr(0, 7) == "--lang=") {
            named = LanguageNamed(arg.substr(7));
        }
        chosen = named ? named : chosen;
    }
    return chosen ? *chosen
                  : LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                     std::getenv("LANG"));
}

}  // namespace

int main(int argc, char** argv) {
    // Take the user's locale as any program does; nothing below may depend on
    // it but the encoding of messages.
    std::setlocale(LC_ALL, "");
    Speak(ChosenLanguage(argc, argv));

    bool csv = false, jtsk = false, jtsk03 = false, bessel = false, proj = false, firstIsId = false;
    std::optional<double> height;
    bool options = true;
    CsvOptions csvOptions;
    std::vector<const char*> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option's value: "--encoding X", "--encoding=X", "-o X".
        const auto value = [&](std::string_view name, std::string& out) {
            if (arg == name) {
                if (i + 1 >= argc) {
                    return 0;
                }
                out = argv[++i];
                return 1;
            }
            if (arg.size() > name.size() + 1 && arg.substr(0, name.size()) == name &&
                arg[name.size()] == '=') {
                out = std::string(arg.substr(name.size() + 1));
                return 1;
            }
            return -1;
        };
        std::string text;
        int given = 0;
        if (!options || !IsOption(arg)) {
            numbers.push_back(argv[i]);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Help().c_str(), stdout);
            return std::fflush(stdout) == 0 ? kDone : kSystem;
        } else if (arg == "--version") {
            std::printf("azimora-konv (vexal. Azimora) %s %s, PROJ %s\n", vexal::kVersion,
                        vexal::kVersionTag, proj_info().version);
            return std::fflush(stdout) == 0 ? kDone : kSystem;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--jtsk03") {
            jtsk03 = true;
        } else if ((given = value("--height", text)) >= 0) {
            if (given == 0) {
                return UsageError(T("za --height chybí výška v metrech."));
            }
            height = ParseMetres(text);
            if (!height || !std::isfinite(*height) || *height <= -1000.0 || *height >= 10000.0) {
                return UsageError(
                    Fill(T("výška „{1}“ není výška v metrech mezi −1000 a 10000."), {text}));
            }
        } else if (arg == "--jtsk") {
            jtsk = true;
        } else if (arg == "--bessel") {
            bessel = true;
        } else if (arg == "--proj") {
            proj = true;
        } else if (arg == "--id") {
            firstIsId = true;
        } else if ((given = value("--lang", text)) >= 0) {
            if (given == 0) {
                return UsageError(T("za --lang chybí jazyk (cs, sk nebo en)."));
            }
            if (!LanguageNamed(text)) {
                return UsageError(Fill(T("neznámý jazyk „{1}“ (cs, sk nebo en)."), {text}));
            }
        } else if ((given = value("--encoding", text)) >= 0) {
            if (given == 0) {
                return UsageError(T("za --encoding chybí kódování (utf-8 nebo windows-1250)."));
            }
            csvOptions.encoding = EncodingNamed(text);
            if (!csvOptions.encoding) {
                return UsageError(
                    Fill(T("neznámé kódování „{1}“ (utf-8 nebo windows-1250)."), {text}));
            }
        } else if ((given = value("-o", text)) >= 0 || (given = value("--output", text)) >= 0) {
            if (given == 0 || text.empty()) {
                return UsageError(T("za -o chybí jméno výstupního souboru."));
            }
            csvOptions.outPath = text;
        } else {
            return UsageError(Fill(T("neznámá volba „{1}“."), {arg}));
        }
    }
    if (csv && numbers.size() > 1) {
        return UsageError(Fill(
            T("s --csv se body čtou z jednoho souboru nebo ze standardního vstupu (navíc „{1}“)."),
            {numbers[1]}));
    }
    if (jtsk03 && bessel) {
        return UsageError(
            T("volby --jtsk03 a --bessel nejdou spolu: S-JTSK [JTSK03] se počítá z ETRS89."));
    }
    if (csv && height) {
        return UsageError(T("volba --height platí jen bez --csv."));
    }
    if (!csv && firstIsId) {
        return UsageError(T("volba --id platí jen s --csv."));
    }
    if (!csv && (csvOptions.encoding || !csvOptions.outPath.empty())) {
        return UsageError(csvOptions.encoding ? T("volba --encoding platí jen s --csv.")
                                              : T("volba -o platí jen s --csv."));
    }
    if (!csv && numbers.size() != 2) {
        return UsageError(jtsk ? T("čekám dvě čísla, souřadnice S-JTSK Y a X v metrech.")
                               : T("čekám dvě čísla, zeměpisnou šířku a délku ve stupních."));
    }

    std::string error;
    const std::unique_ptr<Datum> datum = Datum::Open(
        bessel ? Geographic::Bessel : Geographic::Wgs84, proj ? Step::Proj : Step::Addon,
        jtsk03 ? System::Jtsk03 : System::Sjtsk, error);
    if (!datum) {
        // The datum's texts are its own; they are found in the catalogs by them.
        std::fputs(ForTerminal("azimora-konv: " + std::string(T(error.c_str())) + "\n").c_str(),
                   stderr);
        return kSystem;
    }
    if (csv) {
        csvOptions.input = jtsk ? Input::Jtsk : Input::LatLon;
        csvOptions.jtskAsked = jtsk;
        csvOptions.firstIsId = firstIsId;
        if (!numbers.empty()) {
            csvOptions.inPath = numbers.front();
        }
        return RunCsv(*datum, csvOptions);
    }
    return jtsk ? JtskForPerson(*datum, numbers[0], numbers[1], height.value_or(0.0))
                : LatLonForPerson(*datum, numbers[0], numbers[1], height.value_or(0.0));
}
