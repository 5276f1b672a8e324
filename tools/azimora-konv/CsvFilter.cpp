#include "tools/azimora-konv/CsvFilter.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/Krovak.hpp"
#include "tools/azimora-konv/Streams.hpp"

namespace vexal::konv {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The file's separator, from its first line: a tab, else ';', else ','.
char SeparatorOf(std::string_view line) {
    if (line.find('\t') != std::string_view::npos) {
        return '\t';
    }
    return line.find(';') != std::string_view::npos ? ';' : ',';
}

// A line cut at the separator: [id] a b [rest]. `rest` is everything after
// the separator that follows b, unchanged.
struct Fields {
    std::string_view id, a, b, rest;
    bool hasRest = false;
};

bool Split(std::string_view line, char sep, bool withId, Fields& f) {
    const auto next = [&](std::string_view& field) {
        const auto at = line.find(sep);
        field = line.substr(0, at);
        line = at == std::string_view::npos ? std::string_view() : line.substr(at + 1);
        return at != std::string_view::npos;
    };
    if (withId && !next(f.id)) {
        return false;
    }
    if (!next(f.a)) {
        return false;
    }
    f.hasRest = next(f.b);
    f.rest = line;
    return true;
}

struct Numbers {
    std::optional<double> a, b;
    bool Both() const { return a && b; }
};

Numbers Read(const Fields& f) {
    return {ParseNumber(f.a), ParseNumber(f.b)};
}

class Filter {
  public:
    Filter(Datum& datum, Input input, bool firstIsId)
        : datum_(datum), input_(input), forcedId_(firstIsId), out_(STDOUT_FILENO) {}

    Exit Run();

  private:
    void Header();
    void Bad(unsigned long number, std::string_view line, const std::string& why);
    // Converts one data line; false with `why` when it cannot be.
    bool Row(const Fields& f, const Numbers& n, std::string& why);
    std::string Tool() const;
    std::string Expected() const;
    void MaybeHintAtId(const Fields& f, bool placed);

    Datum& datum_;
    const Input input_;
    const bool forcedId_;
    BlockWriter out_;
    char sep_ = ',';
    bool seenFirst_ = false;  // the first line that is neither blank nor a comment
    bool layoutKnown_ = false;
    bool withId_ = false;
    bool headerWritten_ = false;
    std::string headerLine_;  // the input's own header line, if it had one
    bool inputHeader_ = false;
    bool anyBad_ = false;
    bool idHinted_ = false;
    bool placed_ = false;  // the last row lies where the convergence is defined
};

std::string Filter::Tool() const {
    const bool wgs84 = datum_.geographic() == Geographic::Wgs84;
    const char* names;
    if (input_ == Input::LatLon) {
        // The Bessel header is the one every version before the datum step wrote.
        names = wgs84 ? "lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area"
                      : "lat,lon,easting,northing,convergence,in_area";
    } else {
        names = wgs84 ? "y_5513,x_5513,lat_wgs84,lon_wgs84,convergence,in_area"
                      : "y_5513,x_5513,lat_bessel,lon_bessel,convergence,in_area";
    }
    std::string text = names;
    for (char& ch : text) {
        if (ch == ',') {
            ch = sep_;
        }
    }
    return text;
}

// The tool's columns between the input's id and extra columns, named as the
// input's header names them.
void Filter::Header() {
    Fields names;
    const bool named = inputHeader_ && Split(headerLine_, sep_, withId_, names);
    std::string& o = out_.buffer();
    if (withId_) {
        o += named ? names.id : std::string_view("id");
        o += sep_;
    }
    o += Tool();
    if (named && names.hasRest) {
        o += sep_;
        o += names.rest;
    }
    o += '\n';
    headerWritten_ = true;
}

// A survey's numeric point number read as the first coordinate puts the
// point far off or nowhere; say once what reads it as an id.
void Filter::MaybeHintAtId(const Fields& f, bool placed) {
    if (idHinted_ || withId_ || placed || !f.hasRest ||
        !ParseNumber(f.rest.substr(0, f.rest.find(sep_)))) {
        return;
    }
    idHinted_ = true;
    std::fputs("azimora-konv: je-li v prvním sloupci číslo bodu, použijte volbu --id.\n", stderr);
}

std::string Filter::Expected() const {
    const std::string between =
        sep_ == '\t' ? std::string("tabulátorem") : "„" + std::string(1, sep_) + "“";
    return std::string("čekám ") + (withId_ ? "číslo bodu, " : "") +
           (input_ == Input::LatLon ? "zeměpisnou šířku a délku ve stupních"
                                    : "souřadnice Y a X v metrech") +
           " s desetinnou tečkou, oddělené " + between;
}

void Filter::Bad(unsigned long number, std::string_view line, const std::string& why) {
    const std::string text = "azimora-konv: řádek " + std::to_string(number) + ": " + why + ": " +
                             Quoted(line, 80) + "\n";
    std::fputs(text.c_str(), stderr);
    anyBad_ = true;
}

bool Filter::Row(const Fields& f, const Numbers& n, std::string& why) {
    double lat = 0.0, lon = 0.0, easting = 0.0, northing = 0.0;
    if (input_ == Input::LatLon) {
        lat = *n.a;
        lon = *n.b;
        if (!std::isfinite(lat) || !std::isfinite(lon)) {
            why = "zeměpisná šířka a délka musí být konečná čísla";
            return false;
        }
        if (lat < -90.0 || lat > 90.0) {
            why = "zeměpisná šířka leží mimo −90 až 90°";
            return false;
        }
        if (lon < -180.0 || lon > 180.0) {
            why = "zeměpisná délka leží mimo −180 až 180°";
            return false;
        }
        datum_.ToGrid(lat, lon, easting, northing);
    } else {
        const double y = *n.a, x = *n.b;
        if (!std::isfinite(y) || !std::isfinite(x)) {
            why = "souřadnice Y a X musí být konečná čísla";
            return false;
        }
        // Surveys write Y and X positive; EPSG:5514 gives their negatives.
        if (y > 0.0 && x > 0.0) {
            easting = -y;
            northing = -x;
        } else if (y < 0.0 && x < 0.0) {
            easting = y;
            northing = x;
        } else {
            why = "Y a X musí být obě kladné (S-JTSK) nebo obě záporné (EPSG:5514)";
            return false;
        }
        if (!datum_.FromGrid(easting, northing, lat, lon)) {
            why = "tento bod S-JTSK nelze převést na zeměpisné souřadnice";
            return false;
        }
    }
    if (!headerWritten_) {
        Header();
    }
    const double convergence = GridConvergence(lat, lon);
    placed_ = std::isfinite(convergence);
    std::string& o = out_.buffer();
    if (withId_) {
        o += f.id;
        o += sep_;
    }
    if (input_ == Input::LatLon) {
        o += Trim(f.a);
        o += sep_;
        o += Trim(f.b);
        o += sep_;
        AppendSignificant17(o, easting);
        o += sep_;
        AppendSignificant17(o, northing);
    } else {
        o += Shortest(-easting);
        o += sep_;
        o += Shortest(-northing);
        o += sep_;
        AppendSignificant17(o, lat);
        o += sep_;
        AppendSignificant17(o, lon);
    }
    o += sep_;
    AppendFixed(o, convergence, 4);
    o += sep_;
    o += azm::InCzSk(lat, lon) ? '1' : '0';
    if (f.hasRest) {
        o += sep_;
        o += f.rest;
    }
    o += '\n';
    return true;
}

Exit Filter::Run() {
    LineReader in(STDIN_FILENO);
    std::string_view line;
    std::string why;
    for (unsigned long number = 1; in.Next(line); ++number) {
        if (number == 1 && line.substr(0, kBom.size()) == kBom) {
            line.remove_prefix(kBom.size());
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        const bool first = !seenFirst_;
        if (first) {
            seenFirst_ = true;
            sep_ = SeparatorOf(content);
        }
        Fields f;
        Numbers n;
        if (!layoutKnown_) {
            // The first readable line fixes whether a point id comes first.
            if (!forcedId_ && Split(line, sep_, false, f) && (n = Read(f)).Both()) {
                layoutKnown_ = true;
            } else if (Split(line, sep_, true, f) && (n = Read(f)).Both()) {
                withId_ = true;
                layoutKnown_ = true;
            } else if (first) {
                // A first line that is not numbers names the columns.
                headerLine_ = std::string(line);
                inputHeader_ = true;
                continue;
            }
        } else if (Split(line, sep_, withId_, f)) {
            n = Read(f);
        }
        if (!layoutKnown_ || !n.Both()) {
            Bad(number, line, Expected());
            continue;
        }
        const bool converted = Row(f, n, why);
        if (!converted) {
            Bad(number, line, why);
        }
        MaybeHintAtId(f, converted && placed_);
        if (!converted) {
            continue;
        }
        if (!out_.MaybeFlush()) {
            break;
        }
    }
    if (!in.error().empty()) {
        std::fprintf(stderr, "azimora-konv: standardní vstup nelze číst: %s\n", in.error().c_str());
        return kSystem;
    }
    if (!headerWritten_ && out_.error().empty()) {
        Header();
    }
    if (!out_.Flush()) {
        std::fprintf(stderr, "azimora-konv: na standardní výstup nelze zapisovat: %s\n",
                     out_.error().c_str());
        return kSystem;
    }
    return anyBad_ ? kSomeLinesBad : kDone;
}

}  // namespace

Exit RunCsv(Datum& datum, Input input, bool firstIsId) {
    return Filter(datum, input, firstIsId).Run();
}

}  // namespace vexal::konv
