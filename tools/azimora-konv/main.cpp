// azimora-konv: the S-JTSK grid convergence as the add-on computes it, and
// the S-JTSK coordinates of a position or the position of S-JTSK
// coordinates, without Archicad.
//
//   azimora-konv LAT LON        for a person, in Czech
//   azimora-konv --jtsk Y X     a survey's S-JTSK point to latitude/longitude
//   azimora-konv --csv          the same for lines of standard input
//
// Latitude and longitude are WGS 84 unless --bessel takes them, as the
// add-on does, on S-JTSK's Bessel ellipsoid; PROJ does the datum step.
#include <proj.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AzimoraVersion.hpp"
#include "tools/azimora-konv/CsvFilter.hpp"
#include "tools/azimora-konv/Datum.hpp"
#include "tools/azimora-konv/HumanForm.hpp"
#include "tools/azimora-konv/Text.hpp"

namespace {

using namespace vexal::konv;

constexpr const char* kHelp =
    "azimora-konv – meridiánová konvergence S-JTSK tak, jak ji počítá doplněk\n"
    "vexal. Azimora, a souřadnice S-JTSK, bez Archicadu.\n"
    "\n"
    "Použití:\n"
    "  azimora-konv [--bessel] ŠÍŘKA DÉLKA\n"
    "      Zeměpisná šířka a délka ve stupních s desetinnou tečkou, kladné na\n"
    "      sever a na východ od Greenwiche, např. azimora-konv 50.0875 14.4214.\n"
    "      Vypíše meridiánovou konvergenci, souřadnice S-JTSK Y a X (EPSG:5513,\n"
    "      kladné) a východ E a sever N (EPSG:5514, záporné) v metrech, převod,\n"
    "      který PROJ použil, a zda tu doplněk otáčí sever.\n"
    "\n"
    "  azimora-konv --jtsk [--bessel] Y X\n"
    "      Souřadnice S-JTSK v metrech, jak je píše geodetické zaměření: Y a X\n"
    "      kladné, např. azimora-konv --jtsk 742798.75 1043010.48. Záporný\n"
    "      východ a sever EPSG:5514 (-742798.75 -1043010.48) se poznají podle\n"
    "      znaménka. Vypíše zeměpisnou šířku a délku pro Umístění projektu\n"
    "      v Archicadu (ve stupních i ve stupních, minutách a vteřinách),\n"
    "      meridiánovou konvergenci tam a zda tam doplněk otáčí sever.\n"
    "\n"
    "  azimora-konv --csv [--jtsk] [--bessel] [--id] < VSTUP > VÝSTUP\n"
    "      Totéž pro každý řádek standardního vstupu; na výstup píše CSV.\n"
    "\n"
    "  azimora-konv --help      tato nápověda\n"
    "  azimora-konv --version   verze doplňku a knihovny PROJ\n"
    "  --                       konec voleb (další argumenty jsou čísla)\n"
    "\n"
    "Datum:\n"
    "  Zeměpisná šířka a délka jsou v WGS 84 (při této přesnosti totéž co\n"
    "  ETRS89), jak je dává GPS nebo mapa. Mezi WGS 84 a S-JTSK převádí\n"
    "  knihovna PROJ transformací, kterou pro EPSG:4326 → EPSG:5514 v daném\n"
    "  místě vybere: Helmertovou transformací z databáze EPSG podle oblasti,\n"
    "  přesnou asi na 1 m (mimo Česko a Slovensko na 6 m); sítě z internetu\n"
    "  nepoužívá. Výstup uvádí, ve kterém datu šířka a délka jsou; jen záhlaví\n"
    "  CSV s --bessel zůstává jako v dřívějších verzích (lat,lon,…).\n"
    "  --bessel  šířka a délka leží na Besselově elipsoidu S-JTSK a převádějí\n"
    "            se bez posunu, tak jak doplněk bere polohu z Umístění projektu.\n"
    "            Souřadnice S-JTSK se pak od těch z WGS 84 liší o 70–175 m\n"
    "            (v Praze o 117 m).\n"
    "\n"
    "Meridiánová konvergence:\n"
    "  Úhel od kartografického severu (svislé osy sítě S-JTSK) ke skutečnému\n"
    "  severu, kladný, když skutečný sever leží po směru hodinových ručiček od\n"
    "  kartografického. Je vždy ta, kterou počítá doplněk: ze šířky a délky tak,\n"
    "  jak jsou zadané nebo vypsané, bez převodu datumu; ten by ji změnil nejvýš\n"
    "  asi o 0,002°. Určena je v pásmu 46,5–52,0° s. š., 11,0–23,5° v. d.;\n"
    "  doplněk otáčí sever v oblasti 47,7–51,1° s. š., 12,0–22,6° v. d.\n"
    "\n"
    "CSV (--csv):\n"
    "  Každý řádek nese šířku a délku (s --jtsk Y a X) s desetinnou tečkou,\n"
    "  oddělené čárkou, středníkem nebo tabulátorem, podle prvního řádku.\n"
    "  Před nimi smí stát číslo bodu, za nimi další sloupce. Číslo bodu se\n"
    "  pozná podle toho, že není číslo; číselné číslo bodu ohlaste volbou --id.\n"
    "  Značka BOM, konce řádků CRLF, prázdné řádky a řádky začínající # nevadí;\n"
    "  první řádek, který nejsou čísla, je záhlaví. Na výstup jde záhlaví a za\n"
    "  každý bod řádek s týmž oddělovačem: číslo bodu, pak\n"
    "    lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area\n"
    "  (šířka a délka tak, jak byly zadány; s --bessel lat,lon,easting,northing,\n"
    "  convergence,in_area), s --jtsk\n"
    "    y_5513,x_5513,lat_wgs84,lon_wgs84,convergence,in_area\n"
    "  (s --bessel lat_bessel,lon_bessel) a nakonec další sloupce beze změny.\n"
    "  Souřadnice mají 17 platných číslic, konvergence 4 desetinná místa,\n"
    "  in_area je 1, když tu doplněk otáčí sever, jinak 0; co nelze určit, je\n"
    "  nan. Řádek, který nelze převést (i šířka mimo ±90° a délka mimo ±180°),\n"
    "  se ohlásí na standardním chybovém výstupu s číslem řádku a nejvýš\n"
    "  80 znaky z něj a přeskočí.\n"
    "\n"
    "Návratový kód:\n"
    "  0  vše převedeno\n"
    "  1  některý bod nebo řádek nešel převést (ohlášeno na chybovém výstupu)\n"
    "  2  chybné argumenty\n"
    "  3  chyba čtení nebo zápisu, nebo knihovnu PROJ nelze použít\n";

int UsageError(const std::string& why) {
    std::fputs(("azimora-konv: " + why + "\nNápověda: azimora-konv --help\n").c_str(), stderr);
    return kUsage;
}

// "-742798.75" is a number, not an option.
bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

}  // namespace

int main(int argc, char** argv) {
    // Take the user's locale as any program does; nothing below may depend on it.
    std::setlocale(LC_ALL, "");

    bool csv = false, jtsk = false, bessel = false, firstIsId = false, options = true;
    std::vector<const char*> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options || !IsOption(arg)) {
            numbers.push_back(argv[i]);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? kDone : kSystem;
        } else if (arg == "--version") {
            std::printf("azimora-konv (vexal. Azimora) %s %s, PROJ %s\n", vexal::kVersion,
                        vexal::kVersionTag, proj_info().version);
            return std::fflush(stdout) == 0 ? kDone : kSystem;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--jtsk") {
            jtsk = true;
        } else if (arg == "--bessel") {
            bessel = true;
        } else if (arg == "--id") {
            firstIsId = true;
        } else {
            return UsageError("neznámá volba „" + std::string(arg) + "“.");
        }
    }
    if (csv && !numbers.empty()) {
        return UsageError("s --csv se body čtou ze standardního vstupu, ne z argumentů („" +
                          std::string(numbers.front()) + "“).");
    }
    if (!csv && firstIsId) {
        return UsageError("volba --id platí jen s --csv.");
    }
    if (!csv && numbers.size() != 2) {
        return UsageError(jtsk ? "čekám dvě čísla, souřadnice S-JTSK Y a X v metrech."
                               : "čekám dvě čísla, zeměpisnou šířku a délku ve stupních.");
    }

    std::string error;
    const std::unique_ptr<Datum> datum =
        Datum::Open(bessel ? Geographic::Bessel : Geographic::Wgs84, jtsk, error);
    if (!datum) {
        std::fprintf(stderr, "azimora-konv: %s\n", error.c_str());
        return kSystem;
    }
    if (csv) {
        return RunCsv(*datum, jtsk ? Input::Jtsk : Input::LatLon, firstIsId);
    }
    return jtsk ? JtskForPerson(*datum, numbers[0], numbers[1])
                : LatLonForPerson(*datum, numbers[0], numbers[1]);
}
