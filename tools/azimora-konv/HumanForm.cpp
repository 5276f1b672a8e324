#include "tools/azimora-konv/HumanForm.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/Krovak.hpp"
#include "geodesy/LocaleFree.hpp"
#include "geodesy/NorthAngles.hpp"
#include "tools/azimora-konv/Area.hpp"
#include "tools/azimora-konv/HumanInput.hpp"
#include "tools/azimora-konv/Streams.hpp"

namespace vexal::konv {
namespace {

constexpr const char* kHint = "Nápověda: azimora-konv --help\n";
constexpr std::size_t kLabelWidth = 27;  // characters, the values' column

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (const char ch : s) {
        n += (static_cast<unsigned char>(ch) & 0xC0u) != 0x80u;
    }
    return n;
}

void Line(std::string& out, std::string_view label, const std::string& value) {
    out += label;
    out.append(kLabelWidth - Utf8Length(label), ' ');
    out += value;
    out += '\n';
}

std::string Metres(double x) {
    return std::isfinite(x) ? WithComma(FormatFixed(x, 3)) + " m" : std::string("nelze určit");
}

// 50°05′15,0000″ s. š.: seconds to four decimals, about 3 mm.
std::string Dms(double degrees, const char* positive, const char* negative) {
    const long long tenThousandths = std::llround(std::fabs(degrees) * 3600.0 * 1e4);
    const long long whole = tenThousandths / 36000000, rest = tenThousandths % 36000000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld°%02lld′%02lld,%04lld″ %s", whole, rest / 600000,
                  rest % 600000 / 10000, rest % 10000, degrees < 0.0 ? negative : positive);
    return buf;
}

const char* DatumName(const Datum& datum) {
    return datum.geographic() == Geographic::Wgs84 ? "WGS 84" : "Bessel";
}

// The same point in both axis conventions: Y = -E, X = -N.
void Grid(std::string& out, const std::string& y, const std::string& x, const std::string& e,
          const std::string& n) {
    Line(out, "S-JTSK (EPSG:5513):", "Y = " + y + ", X = " + x);
    Line(out, "S-JTSK (EPSG:5514):", "E = " + e + ", N = " + n);
}

void Convergence(std::string& out, double lat, double lon) {
    const double convergence = GridConvergence(lat, lon);
    if (std::isfinite(convergence)) {
        Line(out, "Meridiánová konvergence:",
             azm::Deg(convergence) + " (" + WithComma(FormatFixed(convergence, 4)) + "°)");
    } else {
        Line(out, "Meridiánová konvergence:",
             "není určena; počítá se jen v pásmu 46,5–52,0° s. š., 11,0–23,5° v. d.");
    }
}

void Area(std::string& out, double lat, double lon) {
    if (azm::InCzSk(lat, lon)) {
        Line(out, "Oblast doplňku:", "ano, zde doplněk vexal. Azimora otáčí sever");
    } else {
        const std::string indent(kLabelWidth, ' ');
        Line(out, "Oblast doplňku:",
             "ne, poloha leží mimo oblast, ve které doplněk vexal. Azimora otáčí sever\n" + indent +
                 "(47,7–51,1° s. š., 12,0–22,6° v. d.); zde sever neotočí.");
    }
}

// The datum step of the conversion just made.
void Transformation(std::string& out, const Datum& datum, const char* label) {
    if (datum.geographic() == Geographic::Bessel) {
        Line(out, label,
             "žádný; šířka a délka leží na Besselově elipsoidu S-JTSK (--bessel),\n" +
                 std::string(kLabelWidth, ' ') + "jak doplněk bere polohu z Umístění projektu");
        return;
    }
    const std::string used = datum.LastTransformation();
    const std::string who =
        datum.step() == Step::Proj ? "PROJ: " : "vexal. Azimora, jako dialog georeference: ";
    Line(out, label, who + (used.empty() ? std::string("nelze určit") : used));
}

Exit Print(const std::string& text) {
    BlockWriter out(STDOUT_FILENO);
    out.buffer() = text;
    if (!out.Flush()) {
        std::fprintf(stderr, "azimora-konv: na standardní výstup nelze zapisovat: %s\n",
                     out.error().c_str());
        return kSystem;
    }
    return kDone;
}

// A point that has no S-JTSK value: said, with exit status 1 as for a CSV line.
Exit Unconvertible(const std::string& what, const char* why) {
    std::fputs(("azimora-konv: " + what + ": " + why + ".\n").c_str(), stderr);
    return kSomeLinesBad;
}

Exit Refuse(const std::string& why) {
    std::fputs(("azimora-konv: " + why + "\n" + kHint).c_str(), stderr);
    return kUsage;
}

// A number argument, or the reason why not: `parse` reads it as the tool
// prints it.
template <typename Parse>
std::optional<double> Argument(const char* text, const char* what, const char* unit, Parse parse,
                               std::string& why) {
    const std::optional<double> value = parse(text);
    if (!value) {
        why = std::string(what) + " „" + text + "“ není číslo " + unit + ".";
        return std::nullopt;
    }
    if (!std::isfinite(*value)) {
        why = std::string(what) + " „" + text + "“ není konečné číslo.";
        return std::nullopt;
    }
    return value;
}

std::optional<double> ReadLatitude(const char* text) {
    return ParseDegrees(text, Axis::Latitude);
}

std::optional<double> ReadLongitude(const char* text) {
    return ParseDegrees(text, Axis::Longitude);
}

std::optional<double> ReadMetres(const char* text) {
    return ParseMetres(text);
}

}  // namespace

Exit LatLonForPerson(Datum& datum, const char* latText, const char* lonText) {
    std::string why;
    const std::optional<double> lat =
        Argument(latText, "zeměpisná šířka", "ve stupních", ReadLatitude, why);
    if (!lat) {
        return Refuse(why);
    }
    const std::optional<double> lon =
        Argument(lonText, "zeměpisná délka", "ve stupních", ReadLongitude, why);
    if (!lon) {
        return Refuse(why);
    }
    if (*lat < -90.0 || *lat > 90.0) {
        return Refuse(std::string("zeměpisná šířka „") + latText + "“ leží mimo −90 až 90°.");
    }
    if (*lon < -180.0 || *lon > 180.0) {
        return Refuse(std::string("zeměpisná délka „") + lonText + "“ leží mimo −180 až 180°.");
    }

    if (const char* why = PositionRefused(*lat, *lon)) {
        return Unconvertible(
            "šířka " + WithComma(Shortest(*lat)) + "°, délka " + WithComma(Shortest(*lon)) + "°",
            why);
    }
    double easting = 0.0, northing = 0.0;
    datum.ToGrid(*lat, *lon, easting, northing);
    const std::string name = DatumName(datum);
    std::string out;
    Line(out, "Zeměpisná šířka (" + name + "):", WithComma(Shortest(*lat)) + "°");
    Line(out, "Zeměpisná délka (" + name + "):", WithComma(Shortest(*lon)) + "°");
    Convergence(out, *lat, *lon);
    Grid(out, Metres(-easting), Metres(-northing), Metres(easting), Metres(northing));
    Transformation(out, datum, "Převod na S-JTSK:");
    Area(out, *lat, *lon);
    return Print(out);
}

Exit JtskForPerson(Datum& datum, const char* yText, const char* xText) {
    std::string why;
    const std::optional<double> y = Argument(yText, "souřadnice Y", "v metrech", ReadMetres, why);
    if (!y) {
        return Refuse(why);
    }
    const std::optional<double> x = Argument(xText, "souřadnice X", "v metrech", ReadMetres, why);
    if (!x) {
        return Refuse(why);
    }
    double easting = 0.0, northing = 0.0;
    // Surveys write Y and X positive; EPSG:5514 gives their negatives.
    if (*y > 0.0 && *x > 0.0) {
        easting = -*y;
        northing = -*x;
    } else if (*y < 0.0 && *x < 0.0) {
        easting = *y;
        northing = *x;
    } else {
        return Refuse(
            "Y a X musí být obě kladné (S-JTSK, jak je píše zaměření) nebo obě "
            "záporné (východ a sever EPSG:5514).");
    }
    const std::string point =
        "bod Y " + WithComma(Shortest(-easting)) + " m, X " + WithComma(Shortest(-northing)) + " m";
    if (const char* why = GridRefused(-easting, -northing)) {
        return Unconvertible(point, why);
    }
    double lat = 0.0, lon = 0.0;
    if (!datum.FromGrid(easting, northing, lat, lon)) {
        return Unconvertible(point, "nelze převést na zeměpisné souřadnice");
    }
    if (const char* why = GridPositionRefused(lat, lon)) {
        return Unconvertible(point, why);
    }

    const std::string name = DatumName(datum);
    std::string out;
    const auto given = [](double metres) { return WithComma(Shortest(metres)) + " m"; };
    Grid(out, given(-easting), given(-northing), given(easting), given(northing));
    Line(out, "Zeměpisná šířka (" + name + "):",
         WithComma(FormatFixed(lat, 8)) + "° = " + Dms(lat, "s. š.", "j. š."));
    Line(out, "Zeměpisná délka (" + name + "):",
         WithComma(FormatFixed(lon, 8)) + "° = " + Dms(lon, "v. d.", "z. d."));
    Convergence(out, lat, lon);
    Transformation(out, datum, "Převod ze S-JTSK:");
    Area(out, lat, lon);
    return Print(out);
}

}  // namespace vexal::konv
