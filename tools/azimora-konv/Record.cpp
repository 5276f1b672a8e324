#include "tools/azimora-konv/Record.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geodesy/Krovak.hpp"
#include "tools/azimora-konv/Area.hpp"
#include "tools/azimora-konv/Language.hpp"
#include "tools/azimora-konv/Text.hpp"

namespace vexal::konv {
namespace {

std::size_t EndOf(std::string_view record, const Field& f) {
    return static_cast<std::size_t>(f.raw.data() - record.data()) + f.raw.size();
}

std::size_t StartOf(std::string_view record, const Field& f) {
    return static_cast<std::size_t>(f.raw.data() - record.data());
}

RowDone Refuse(std::string why, std::size_t column) {
    RowDone done;
    done.kind = RowDone::Refused;
    done.why = std::move(why);
    done.column = column;
    return done;
}

// The position of a record's coordinates, or the reason they give none.
struct Point {
    double lat = 0.0, lon = 0.0, easting = 0.0, northing = 0.0, convergence = 0.0;
    const char* note = nullptr;  // of a way back on a border
};

std::optional<RowDone> LatLonPoint(const Layout& l, Datum& datum, std::optional<double> va,
                                   std::optional<double> vb, Point& p) {
    if (!va || !vb) {
        return Refuse(!va ? T("zeměpisná šířka není číslo ve stupních")
                          : T("zeměpisná délka není číslo ve stupních"),
                      !va ? l.a : l.b);
    }
    p.lat = *va;
    p.lon = *vb;
    if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) {
        return Refuse(T("zeměpisná šířka a délka musí být konečná čísla"),
                      std::isfinite(p.lat) ? l.b : l.a);
    }
    if (p.lat < -90.0 || p.lat > 90.0) {
        return Refuse(T("zeměpisná šířka leží mimo −90 až 90°"), l.a);
    }
    if (p.lon < -180.0 || p.lon > 180.0) {
        return Refuse(T("zeměpisná délka leží mimo −180 až 180°"), l.b);
    }
    p.convergence = GridConvergence(p.lat, p.lon);
    if (!std::isfinite(p.convergence)) {
        return Refuse(T(PositionRefused(p.lat, p.lon)), p.lat < 46.5 || p.lat > 52.0 ? l.a : l.b);
    }
    if (datum.system() == System::Jtsk03) {
        if (const char* why = Jtsk03PositionRefused(p.lat, p.lon)) {
            return Refuse(T(why), kNoColumn);
        }
    }
    datum.ToGrid(p.lat, p.lon, p.easting, p.northing);
    if (!std::isfinite(p.easting) || !std::isfinite(p.northing)) {
        return Refuse(T("PROJ tuto polohu nepřevedl do S-JTSK"), kNoColumn);
    }
    return std::nullopt;
}

std::optional<RowDone> JtskPoint(const Layout& l, Datum& datum, std::optional<double> va,
                                 std::optional<double> vb, Point& p) {
    if (!va || !vb) {
        return Refuse(
            !va ? T("souřadnice Y není číslo v metrech") : T("souřadnice X není číslo v metrech"),
            !va ? l.a : l.b);
    }
    const double y = *va, x = *vb;
    if (!std::isfinite(y) || !std::isfinite(x)) {
        return Refuse(T("souřadnice Y a X musí být konečná čísla"), std::isfinite(y) ? l.b : l.a);
    }
    // Surveys write Y and X positive; EPSG:5514 gives their negatives.
    if (y > 0.0 && x > 0.0) {
        p.easting = -y;
        p.northing = -x;
    } else if (y < 0.0 && x < 0.0) {
        p.easting = y;
        p.northing = x;
    } else {
        return Refuse(T("Y a X musí být obě kladné (S-JTSK) nebo obě záporné (EPSG:5514)"),
                      y > 0.0 ? l.b : l.a);
    }
    if (const char* why = GridRefused(-p.easting, -p.northing)) {
        return Refuse(T(why), l.a);
    }
    if (!datum.FromGrid(p.easting, p.northing, p.lat, p.lon)) {
        return Refuse(T("tento bod S-JTSK nelze převést na zeměpisné souřadnice"), kNoColumn);
    }
    p.note = WayBackNote(datum.LastWayBack());
    p.convergence = GridConvergence(p.lat, p.lon);
    if (!std::isfinite(p.convergence)) {
        return Refuse(T(GridPositionRefused(p.lat, p.lon)), kNoColumn);
    }
    if (datum.system() == System::Jtsk03) {
        if (const char* why = Jtsk03PositionRefused(p.lat, p.lon)) {
            return Refuse(T(why), kNoColumn);
        }
    }
    return std::nullopt;
}

bool HasHighBytes(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char ch) { return (ch & 0x80) != 0; });
}

}  // namespace

RowDone ConvertRecord(const Layout& l, Datum& datum, std::string_view record,
                      std::vector<Field>& fields, std::string& out) {
    if (!record.empty() && record.back() == '\r') {
        record.remove_suffix(1);
    }
    const std::string_view content = Trim(record);
    if (content.empty() || content.front() == '#') {
        return {};
    }
    const bool highBytes = HasHighBytes(record);
    SplitRecord(record, l.dialect, fields);
    const bool comma = l.dialect.DecimalComma();
    const std::size_t last = std::max(l.a, l.b);
    std::optional<RowDone> refused;
    Point p;
    std::optional<double> va, vb;
    if (fields.size() <= last) {
        const std::size_t missing = fields.size() <= l.a ? l.a : l.b;
        const bool latLon = l.input == Input::LatLon;
        refused =
            Refuse(missing == l.a ? (latLon ? T("chybí zeměpisná šířka") : T("chybí souřadnice Y"))
                                  : (latLon ? T("chybí zeměpisná délka") : T("chybí souřadnice X")),
                   missing);
    } else {
        va = ParseDecimal(fields[l.a].text, comma);
        vb = ParseDecimal(fields[l.b].text, comma);
        refused = l.input == Input::LatLon ? LatLonPoint(l, datum, va, vb, p)
                                           : JtskPoint(l, datum, va, vb, p);
    }
    if (refused) {
        refused->highBytes = highBytes;
        // A survey's numeric point number read as the first coordinate puts
        // the point nowhere; the filter says once what reads it as an id.
        refused->hint =
            !l.named && !l.withId && fields.size() >= 3 && ParseDecimal(fields[2].text, comma);
        return *refused;
    }

    const Field& fa = fields[l.a];
    const Field& fb = fields[l.b];
    RowDone done;
    done.kind = RowDone::Written;
    done.highBytes = highBytes;
    done.note = p.note;
    // Each row is written back with its own decimal mark; one without any
    // (whole numbers) with the rows' before it, which the merge puts in.
    done.comma = comma && (fa.text.find(',') != std::string_view::npos ||
                           fb.text.find(',') != std::string_view::npos);
    done.markless = !done.comma && fa.text.find('.') == std::string_view::npos &&
                    fb.text.find('.') == std::string_view::npos;
    std::string& o = out;
    done.begin = o.size();
    const char sep = l.dialect.sep;
    if (l.named) {
        o += record.substr(0, EndOf(record, fields[last]));
        o += sep;
        done.numbers = o.size();
    } else {
        if (l.withId) {
            o += fields[0].raw;
            o += sep;
        }
        if (l.input == Input::LatLon) {
            o += Trim(fa.raw);
            o += sep;
            o += Trim(fb.raw);
            o += sep;
            done.numbers = o.size();
        } else {
            done.numbers = o.size();
            o += Shortest(-p.easting);
            o += sep;
            o += Shortest(-p.northing);
            o += sep;
        }
    }
    if (l.input == Input::LatLon) {
        AppendSignificant17(o, p.easting);
        o += sep;
        AppendSignificant17(o, p.northing);
    } else {
        AppendSignificant17(o, p.lat);
        o += sep;
        AppendSignificant17(o, p.lon);
    }
    o += sep;
    AppendFixed(o, p.convergence, 4);
    done.numbersEnd = o.size();
    if (done.comma) {
        std::replace(o.begin() + static_cast<std::ptrdiff_t>(done.numbers), o.end(), '.', ',');
    }
    o += sep;
    o += azm::InCzSk(p.lat, p.lon) ? '1' : '0';
    if (fields.size() > last + 1) {
        if (l.named) {
            o += record.substr(EndOf(record, fields[last]));
        } else {
            o += sep;
            o += record.substr(StartOf(record, fields[last + 1]));
        }
    }
    o += l.crlf ? "\r\n" : "\n";
    done.end = o.size();
    return done;
}

}  // namespace vexal::konv
