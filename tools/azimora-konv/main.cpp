// azimora-konv: the S-JTSK grid convergence, the S-JTSK coordinates and the
// area test at a position, computed by the add-on's own geodesy.
//
//   azimora-konv LAT LON    for a person, in Czech
//   azimora-konv --csv      lat,lon lines from stdin to CSV on stdout
//
// Every number is read and written without the process's locale: a Czech
// locale must neither turn the CSV's decimal points into commas nor stop the
// tool from reading its input.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "geodesy/Krovak.hpp"
#include "geodesy/LocaleFree.hpp"
#include "geodesy/NorthAngles.hpp"

namespace {

constexpr const char* kUsage =
    "Použití:\n"
    "  azimora-konv ŠÍŘKA DÉLKA\n"
    "      Vypíše meridiánovou konvergenci S-JTSK (úhel mezi severem sítě S-JTSK\n"
    "      a zeměpisným severem), souřadnice S-JTSK v metrech (východ E a sever N,\n"
    "      orientace EPSG:5514) a zda poloha leží v oblasti, ve které doplněk\n"
    "      vexal. Azimora otáčí sever (47,7–51,1° s. š., 12,0–22,6° v. d.).\n"
    "      ŠÍŘKA a DÉLKA jsou zeměpisné souřadnice ve stupních s desetinnou\n"
    "      tečkou, kladné na sever a na východ od Greenwiche, např.:\n"
    "        azimora-konv 50.0875 14.4214\n"
    "\n"
    "  azimora-konv --csv\n"
    "      Čte ze standardního vstupu řádky „šířka,délka“ (stupně, desetinná\n"
    "      tečka; prázdné řádky a řádky začínající # přeskočí) a na standardní\n"
    "      výstup píše záhlaví\n"
    "        lat,lon,easting,northing,convergence,in_area\n"
    "      a za každý řádek jeden řádek: šířku a délku tak, jak byly zadány,\n"
    "      východ a sever S-JTSK (17 platných číslic), konvergenci ve stupních\n"
    "      (4 desetinná místa; nan mimo 46,5–52,0° s. š., 11,0–23,5° v. d.)\n"
    "      a 1 nebo 0 podle toho, zda poloha leží v oblasti doplňku. Hodnota,\n"
    "      kterou nelze určit, se píše jako nan. Řádek, který není dvojicí čísel,\n"
    "      se ohlásí na standardním chybovém výstupu s číslem řádku a přeskočí;\n"
    "      návratový kód je pak 1, jinak 0.\n"
    "\n"
    "  azimora-konv --help\n"
    "      Vypíše tuto nápovědu.\n";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// A decimal number with a decimal point, the whole field, whatever the locale.
// "nan" and "inf" are numbers too (their results are nan); a value beyond the
// range of a double is not.
std::optional<double> ParseNumber(std::string_view field) {
    field = Trim(field);
    if (field.size() > 1 && field[0] == '+' && field[1] != '-' && field[1] != '+') {
        field.remove_prefix(1);
    }
    if (field.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// printf("%.17g") in the "C" locale, or nan for every non-finite value.
std::string Significant17(double x) {
    if (!std::isfinite(x)) {
        return "nan";
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 17);
    return std::string(buf, res.ptr);
}

// printf("%.*f") in the "C" locale, or nan for every non-finite value.
std::string Fixed(double x, int decimals) {
    return std::isfinite(x) ? vexal::FormatFixed(x, decimals) : "nan";
}

// A number for a Czech reader: decimal comma.
std::string WithComma(std::string text) {
    for (char& ch : text) {
        if (ch == '.') {
            ch = ',';
        }
    }
    return text;
}

std::string Shortest(double x) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

int Human(const char* latText, const char* lonText) {
    const std::optional<double> lat = ParseNumber(latText);
    const std::optional<double> lon = ParseNumber(lonText);
    const auto usable = [](const std::optional<double>& value, const char* text, const char* what) {
        if (!value) {
            const bool comma = std::string_view(text).find(',') != std::string_view::npos;
            std::cerr << "azimora-konv: zeměpisná " << what << " „" << text
                      << "“ není číslo ve stupních"
                      << (comma ? " (použijte desetinnou tečku, např. 50.0875)" : "") << ".\n"
                      << "Nápověda: azimora-konv --help\n";
            return false;
        }
        if (!std::isfinite(*value)) {
            std::cerr << "azimora-konv: zeměpisná " << what << " „" << text
                      << "“ není konečné číslo.\n";
            return false;
        }
        return true;
    };
    if (!usable(lat, latText, "šířka") || !usable(lon, lonText, "délka")) {
        return 2;
    }

    double easting = 0.0, northing = 0.0;
    vexal::KrovakEN(*lat, *lon, easting, northing);
    const double convergence = vexal::GridConvergence(*lat, *lon);
    const bool inArea = azm::InCzSk(*lat, *lon);

    std::string out;
    out += "Zeměpisná šířka:         " + WithComma(Shortest(*lat)) + "°\n";
    out += "Zeměpisná délka:         " + WithComma(Shortest(*lon)) + "°\n";
    out += "Meridiánová konvergence: ";
    if (std::isfinite(convergence)) {
        out +=
            azm::Deg(convergence) + " (" + WithComma(vexal::FormatFixed(convergence, 4)) + "°)\n";
    } else {
        out += "není určena; počítá se jen v pásmu 46,5–52,0° s. š., 11,0–23,5° v. d.\n";
    }
    const auto metres = [](double x) {
        return std::isfinite(x) ? WithComma(vexal::FormatFixed(x, 3)) + " m"
                                : std::string("nelze určit");
    };
    out += "S-JTSK východ (E):       " + metres(easting) + "\n";
    out += "S-JTSK sever (N):        " + metres(northing) + "\n";
    if (inArea) {
        out += "Oblast doplňku:          ano, zde doplněk vexal. Azimora otáčí sever\n";
    } else {
        out +=
            "Oblast doplňku:          ne, poloha leží mimo oblast, ve které doplněk vexal. "
            "Azimora\n"
            "                         otáčí sever (47,7–51,1° s. š., 12,0–22,6° v. d.);\n"
            "                         zde sever neotočí.\n";
    }
    std::cout << out;
    return 0;
}

int Csv() {
    std::cout << "lat,lon,easting,northing,convergence,in_area\n";
    bool anyBad = false;
    std::string line;
    for (unsigned long number = 1; std::getline(std::cin, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        const auto comma = content.find(',');
        std::optional<double> lat, lon;
        if (comma != std::string_view::npos) {
            lat = ParseNumber(content.substr(0, comma));
            lon = ParseNumber(content.substr(comma + 1));
        }
        if (!lat || !lon) {
            std::cerr << "azimora-konv: řádek " << number
                      << ": není dvojice čísel „šířka,délka“ s desetinnou tečkou: " << line << "\n";
            anyBad = true;
            continue;
        }
        double easting = 0.0, northing = 0.0;
        vexal::KrovakEN(*lat, *lon, easting, northing);
        const double convergence = vexal::GridConvergence(*lat, *lon);
        std::string out;
        out += Trim(content.substr(0, comma));
        out += ',';
        out += Trim(content.substr(comma + 1));
        out += ',' + Significant17(easting) + ',' + Significant17(northing) + ',' +
               Fixed(convergence, 4) + ',' + (azm::InCzSk(*lat, *lon) ? '1' : '0') + '\n';
        std::cout << out;
    }
    std::cout.flush();
    return anyBad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Take the user's locale as any program does; nothing below may depend on it.
    std::setlocale(LC_ALL, "");

    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc == 2 && first == "--csv") {
        return Csv();
    }
    if (argc == 3 && !(first.size() > 1 && first[0] == '-' && first[1] == '-')) {
        return Human(argv[1], argv[2]);
    }
    std::cerr << "azimora-konv: neplatné argumenty.\n\n" << kUsage;
    return 2;
}
