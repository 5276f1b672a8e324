#include "tools/azimora-konv/HumanForm.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/Krovak.hpp"
#include "geodesy/LocaleFree.hpp"
#include "geodesy/NorthAngles.hpp"
#include "tools/azimora-konv/Area.hpp"
#include "tools/azimora-konv/Encoding.hpp"
#include "tools/azimora-konv/HumanInput.hpp"
#include "tools/azimora-konv/Language.hpp"
#include "tools/azimora-konv/Streams.hpp"

namespace vexal::konv {
namespace {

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
    out.append(kLabelWidth - std::min(kLabelWidth - 1, Utf8Length(label)), ' ');
    out += value;
    out += '\n';
}

std::string Metres(double x) {
    return std::isfinite(x) ? Decimal(FormatFixed(x, 3)) + " m" : std::string(T("nelze určit"));
}

// 50°05′15,0000″ s. š.: seconds to four decimals, about 3 mm.
std::string Dms(double degrees, const char* positive, const char* negative) {
    positive = T(positive);
    negative = T(negative);
    const long long tenThousandths = std::llround(std::fabs(degrees) * 3600.0 * 1e4);
    const long long whole = tenThousandths / 36000000, rest = tenThousandths % 36000000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld°%02lld′%02lld.%04lld″ ", whole, rest / 600000,
                  rest % 600000 / 10000, rest % 10000);
    return Decimal(buf) + (degrees < 0.0 ? negative : positive);
}

const char* DatumName(const Datum& datum) {
    return datum.system() == System::Jtsk03          ? "ETRS89"
           : datum.geographic() == Geographic::Wgs84 ? "WGS 84"
                                                     : "Bessel";
}

// The same point in both axis conventions: Y = -E, X = -N.
void Grid(std::string& out, const Datum& datum, const std::string& y, const std::string& x,
          const std::string& e, const std::string& n) {
    const bool jtsk03 = datum.system() == System::Jtsk03;
    Line(out,
         jtsk03 ? "JTSK03 (EPSG:8352):" : "S-JTSK (EPSG:5513):", Fill("Y = {1}, X = {2}", {y, x}));
    Line(out,
         jtsk03 ? "JTSK03 (EPSG:8353):" : "S-JTSK (EPSG:5514):", Fill("E = {1}, N = {2}", {e, n}));
}

// The two scale factors at a grid point: the Křovák projection's point
// scale, and the reduction of a distance measured at the height to the
// ellipsoid, R/(R+h), whose product turns a ground distance into a grid one.
void Scale(std::string& out, double easting, double northing, double height) {
    double latB = 0.0, lonB = 0.0;
    KrovakInverseEN(easting, northing, latB, lonB);
    const double point = KrovakScale(latB, lonB), reduction = HeightReduction(height);
    Line(out, T("Měřítko zobrazení:"), Decimal(FormatFixed(point, 8)));
    Line(out, T("Výšková redukce:"),
         Fill(T("{1} (R/(R+h), h = {2} m)"),
              {Decimal(FormatFixed(reduction, 8)), Decimal(Shortest(height))}));
    Line(out, T("Měřítko celkem:"), Decimal(FormatFixed(point * reduction, 8)));
}

void Convergence(std::string& out, double lat, double lon) {
    const double convergence = GridConvergence(lat, lon);
    if (std::isfinite(convergence)) {
        Line(out, T("Meridiánová konvergence:"),
             Decimal(FormatFixed(convergence, 2)) + "° (" + Decimal(FormatFixed(convergence, 4)) +
                 "°)");
    } else {
        Line(out, T("Meridiánová konvergence:"),
             T("není určena; počítá se jen v pásmu 46,5–52,0° s. š., 11,0–23,5° v. d."));
    }
}

void Area(std::string& out, double lat, double lon) {
    if (azm::InCzSk(lat, lon)) {
        Line(out, T("Oblast doplňku:"), T("ano, zde doplněk vexal. Azimora otáčí sever"));
    } else {
        const std::string indent(kLabelWidth, ' ');
        Line(out, T("Oblast doplňku:"),
             Fill(T("ne, poloha leží mimo oblast, ve které doplněk vexal. Azimora otáčí sever\n{1}"
                    "(47,7–51,1° s. š., 12,0–22,6° v. d.); zde sever neotočí."),
                  {indent}));
    }
}

// The datum step of the conversion just made.
void Transformation(std::string& out, const Datum& datum, const char* label) {
    if (datum.geographic() == Geographic::Bessel) {
        Line(out, label,
             Fill(T("žádný; šířka a délka leží na Besselově elipsoidu S-JTSK (--bessel),\n{1}"
                    "jak doplněk bere polohu z Umístění projektu"),
                  {std::string(kLabelWidth, ' ')}));
        return;
    }
    const std::string used = datum.LastTransformation();
    const std::string who =
        datum.step() == Step::Proj ? "PROJ: " : T("vexal. Azimora, jako dialog georeference: ");
    // The add-on's transformations are named by texts of their own; PROJ's as PROJ names them.
    Line(out, label, who + (used.empty() ? T("nelze určit") : T(used.c_str())));
}

Exit Print(const std::string& text) {
    BlockWriter out(STDOUT_FILENO);
    out.buffer() = text;
    if (!out.Flush()) {
        std::fputs(ForTerminal(Fill(T("azimora-konv: na standardní výstup nelze zapisovat: {1}\n"),
                                    {out.error()}))
                       .c_str(),
                   stderr);
        return kSystem;
    }
    return kDone;
}

// A point that has no S-JTSK value: said, with exit status 1 as for a CSV line.
Exit Unconvertible(const std::string& what, const char* why) {
    std::fputs(ForTerminal("azimora-konv: " + what + ": " + T(why) + ".\n").c_str(), stderr);
    return kSomeLinesBad;
}

Exit Refuse(const std::string& why) {
    std::fputs(
        ForTerminal("azimora-konv: " + why + "\n" + T("Nápověda: azimora-konv --help\n")).c_str(),
        stderr);
    return kUsage;
}

// A number argument, or the reason why not: `parse` reads it as the tool
// prints it.
template <typename Parse>
std::optional<double> Argument(const char* text, const char* notNumber, const char* notFinite,
                               Parse parse, std::string& why) {
    const std::optional<double> value = parse(text);
    if (!value) {
        why = Fill(T(notNumber), {text});
        return std::nullopt;
    }
    if (!std::isfinite(*value)) {
        why = Fill(T(notFinite), {text});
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

Exit LatLonForPerson(Datum& datum, const char* latText, const char* lonText, double height) {
    std::string why;
    const std::optional<double> lat =
        Argument(latText, N_("zeměpisná šířka „{1}“ není číslo ve stupních."),
                 N_("zeměpisná šířka „{1}“ není konečné číslo."), ReadLatitude, why);
    if (!lat) {
        return Refuse(why);
    }
    const std::optional<double> lon =
        Argument(lonText, N_("zeměpisná délka „{1}“ není číslo ve stupních."),
                 N_("zeměpisná délka „{1}“ není konečné číslo."), ReadLongitude, why);
    if (!lon) {
        return Refuse(why);
    }
    if (*lat < -90.0 || *lat > 90.0) {
        return Refuse(Fill(T("zeměpisná šířka „{1}“ leží mimo −90 až 90°."), {latText}));
    }
    if (*lon < -180.0 || *lon > 180.0) {
        return Refuse(Fill(T("zeměpisná délka „{1}“ leží mimo −180 až 180°."), {lonText}));
    }

    if (const char* why = PositionRefused(*lat, *lon)) {
        return Unconvertible(
            Fill(T("šířka {1}°, délka {2}°"), {Decimal(Shortest(*lat)), Decimal(Shortest(*lon))}),
            why);
    }
    if (datum.system() == System::Jtsk03) {
        if (const char* why = Jtsk03PositionRefused(*lat, *lon)) {
            return Unconvertible(Fill(T("šířka {1}°, délka {2}°"),
                                      {Decimal(Shortest(*lat)), Decimal(Shortest(*lon))}),
                                 why);
        }
    }
    double easting = 0.0, northing = 0.0;
    datum.ToGrid(*lat, *lon, easting, northing);
    const std::string name = DatumName(datum);
    std::string out;
    Line(out, Fill(T("Zeměpisná šířka ({1}):"), {name}), Decimal(Shortest(*lat)) + "°");
    Line(out, Fill(T("Zeměpisná délka ({1}):"), {name}), Decimal(Shortest(*lon)) + "°");
    Convergence(out, *lat, *lon);
    Grid(out, datum, Metres(-easting), Metres(-northing), Metres(easting), Metres(northing));
    Scale(out, easting, northing, height);
    Transformation(out, datum, T("Převod na S-JTSK:"));
    Area(out, *lat, *lon);
    return Print(out);
}

Exit JtskForPerson(Datum& datum, const char* yText, const char* xText, double height) {
    std::string why;
    const std::optional<double> y =
        Argument(yText, N_("souřadnice Y „{1}“ není číslo v metrech."),
                 N_("souřadnice Y „{1}“ není konečné číslo."), ReadMetres, why);
    if (!y) {
        return Refuse(why);
    }
    const std::optional<double> x =
        Argument(xText, N_("souřadnice X „{1}“ není číslo v metrech."),
                 N_("souřadnice X „{1}“ není konečné číslo."), ReadMetres, why);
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
            T("Y a X musí být obě kladné (S-JTSK, jak je píše zaměření) nebo obě "
              "záporné (východ a sever EPSG:5514)."));
    }
    const std::string point = Fill(T("bod Y {1} m, X {2} m"),
                                   {Decimal(Shortest(-easting)), Decimal(Shortest(-northing))});
    if (const char* why = GridRefused(-easting, -northing)) {
        return Unconvertible(point, why);
    }
    double lat = 0.0, lon = 0.0;
    if (!datum.FromGrid(easting, northing, lat, lon)) {
        return Unconvertible(point, N_("nelze převést na zeměpisné souřadnice"));
    }
    if (const char* why = GridPositionRefused(lat, lon)) {
        return Unconvertible(point, why);
    }
    if (datum.system() == System::Jtsk03) {
        if (const char* why = Jtsk03PositionRefused(lat, lon)) {
            return Unconvertible(point, why);
        }
    }
    // Read before the scale, which runs no datum step but must not be thought to.
    const WayBack how = datum.LastWayBack();

    const std::string name = DatumName(datum);
    std::string out;
    const auto given = [](double metres) { return Decimal(Shortest(metres)) + " m"; };
    Grid(out, datum, given(-easting), given(-northing), given(easting), given(northing));
    Line(out, Fill(T("Zeměpisná šířka ({1}):"), {name}),
         Decimal(FormatFixed(lat, 8)) + "° = " + Dms(lat, N_("s. š."), N_("j. š.")));
    Line(out, Fill(T("Zeměpisná délka ({1}):"), {name}),
         Decimal(FormatFixed(lon, 8)) + "° = " + Dms(lon, N_("v. d."), N_("z. d.")));
    Convergence(out, lat, lon);
    Scale(out, easting, northing, height);
    Transformation(out, datum, T("Převod ze S-JTSK:"));
    if (const char* note = WayBackNote(how)) {
        Line(out, T("Pozor:"), T(note));
    }
    Area(out, lat, lon);
    return Print(out);
}

}  // namespace vexal::konv
