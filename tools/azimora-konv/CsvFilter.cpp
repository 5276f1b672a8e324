#include "tools/azimora-konv/CsvFilter.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "geodesy/Krovak.hpp"
#include "tools/azimora-konv/Area.hpp"
#include "tools/azimora-konv/Csv.hpp"
#include "tools/azimora-konv/Streams.hpp"

namespace vexal::konv {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Bad lines reported one by one; the rest are only counted.
constexpr unsigned long kReported = 10;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool HasHighBytes(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char ch) { return (ch & 0x80) != 0; });
}

// Where a record's field ends, as an offset into the record.
std::size_t EndOf(std::string_view record, const Field& f) {
    return static_cast<std::size_t>(f.raw.data() - record.data()) + f.raw.size();
}

std::size_t StartOf(std::string_view record, const Field& f) {
    return static_cast<std::size_t>(f.raw.data() - record.data());
}

// A row's error: the reason, and the column (0-based) it lies in, if one.
struct Refusal {
    std::string why;
    std::size_t column = kNone;
};

// What became of one data row in a worker: its output, or why it has none.
struct RowDone {
    unsigned long line = 0;
    std::string_view record;
    bool ok = false;
    bool hint = false;               // a failure a numeric point id may explain
    bool comma = false;              // written with a decimal comma
    bool markless = false;           // whole numbers: the decimal mark is the rows' before it
    std::size_t begin = 0, end = 0;  // the row's output in the worker's text
    std::size_t numbers = 0, numbersEnd = 0;  // the tool's numbers within it
    Refusal refusal;
};

// A worker's share of a batch of rows.
struct Work {
    std::vector<Field> fields;
    std::string out;
    std::vector<RowDone> rows;
};

// Records of the input, copied out of the reader's buffer, that are converted
// together (by several threads where the datum step allows).
struct Batch {
    struct Record {
        std::size_t offset, size;
        unsigned long line;
    };
    static constexpr std::size_t kRecords = 8192;
    std::string text;
    std::vector<Record> records;
    std::string_view At(std::size_t i) const {
        return std::string_view(text).substr(records[i].offset, records[i].size);
    }
    void Add(std::string_view record, unsigned long line) {
        records.push_back({text.size(), record.size(), line});
        text += record;
    }
    void Clear() {
        text.clear();
        records.clear();
    }
};

// Threads for the conversion: the processor's cores this process may run on
// (taskset counts), at most eight, as the reading and writing stay on one.
unsigned Threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0
                          ? CPU_COUNT(&set)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp(cores, 1, 8));
}

class Filter {
  public:
    Filter(Datum& datum, const CsvOptions& options, int outFd)
        : datum_(datum),
          options_(options),
          input_(options.input),
          encoding_(options.encoding),
          out_(outFd) {}

    // False on a read error, with `readError` set; the output's errors are the caller's.
    bool Run(int inFd, std::string& readError);
    BlockWriter& out() { return out_; }
    unsigned long bad() const { return bad_; }

  private:
    bool TakeHeader(std::string_view record);
    std::vector<Field> HeaderFields(const std::string& text) const;
    bool Positional(std::string_view record, bool first);
    void Header();
    bool Row(std::string_view record, Work& work, RowDone& done) const;
    // Two batches in flight: while threads convert one, this thread merges
    // the one before it and reads the next.
    struct InFlight {
        Batch batch;
        std::vector<Work> works;
        std::vector<std::thread> threads;
    };
    void Start(InFlight& f);
    void Join(InFlight& f);
    bool Finish(InFlight& f);
    bool Merge(Work& work);
    void Bad(unsigned long line, std::string_view record, const Refusal& refusal);
    void Summary() const;
    std::string Tool(bool withInputColumns) const;
    std::string Expected() const;
    std::string ColumnName(std::size_t column) const;
    std::string Utf8(std::string_view bytes) const {
        return ToUtf8(bytes, encoding_.value_or(Encoding::Utf8));
    }
    void EndLine(std::string& o) const { o += crlf_ ? "\r\n" : "\n"; }

    Datum& datum_;
    const CsvOptions& options_;
    Input input_;
    std::optional<Encoding> encoding_;
    BlockWriter out_;
    Dialect dialect_;
    std::vector<Field> fields_;
    InFlight flight_[2];
    unsigned threads_ = 1;

    bool seenFirst_ = false;  // the first record that is neither blank nor a comment
    bool bom_ = false, crlf_ = false, lineEndKnown_ = false;
    bool comma_ = false;  // the decimal mark of the last row written: a comma

    bool layoutKnown_ = false;
    bool named_ = false;   // columns found by the header's names
    bool withId_ = false;  // positional: a point id before the coordinates
    std::size_t a_ = 0, b_ = 1;
    std::string header_;  // the input's own header record, if it had one
    std::vector<Field> headerFields_;
    bool headerWritten_ = false;

    unsigned long good_ = 0, bad_ = 0;
    // Each reason with its count, in the order first met (few kinds).
    std::vector<std::pair<std::string, unsigned long>> reasons_;
    bool idHinted_ = false;
};

std::string Filter::Tool(bool withInputColumns) const {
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
    std::string_view all = names;
    if (!withInputColumns) {
        // The input's own two columns stay where they are, under its names.
        all.remove_prefix(all.find(',', all.find(',') + 1) + 1);
    }
    std::string text(all);
    std::replace(text.begin(), text.end(), ',', dialect_.sep);
    return text;
}

std::string Filter::ColumnName(std::size_t column) const {
    if (header_.empty() || column >= headerFields_.size()) {
        return {};
    }
    return Utf8(headerFields_[column].text);
}

// The tool's columns, named as the input's header names the others.
void Filter::Header() {
    std::string& o = out_.buffer();
    if (bom_) {
        o += kBom;
    }
    const std::string_view header = header_;
    if (named_) {
        const std::size_t last = std::max(a_, b_);
        o += header.substr(0, EndOf(header, headerFields_[last]));
        o += dialect_.sep;
        o += Tool(false);
        o += header.substr(EndOf(header, headerFields_[last]));
    } else {
        const bool hasNames = !header_.empty() && headerFields_.size() >= (withId_ ? 3u : 2u);
        if (withId_) {
            o += hasNames ? headerFields_[0].raw : std::string_view("id");
            o += dialect_.sep;
        }
        o += Tool(true);
        const std::size_t rest = withId_ ? 3 : 2;
        if (hasNames && headerFields_.size() > rest) {
            o += dialect_.sep;
            o += header.substr(StartOf(header, headerFields_[rest]));
        }
    }
    EndLine(o);
    headerWritten_ = true;
}

// A header that names a pair of coordinates fixes the columns by their names.
// A header's fields, split as the file's lines are. Between blanks a name of
// two or three words ("č. b.", "číslo bodu", "zeměpisná šířka") stands in
// one column. The fields point into `text`.
std::vector<Field> Filter::HeaderFields(const std::string& text) const {
    std::vector<Field> names;
    SplitRecord(text, dialect_, names);
    if (!dialect_.blanks) {
        return names;
    }
    const auto span = [&](std::size_t first, std::size_t last) {
        const std::size_t from = StartOf(text, names[first]);
        return std::string_view(text).substr(from, EndOf(text, names[last]) - from);
    };
    std::vector<Field> joined;
    for (std::size_t i = 0; i < names.size();) {
        std::size_t words = 1;
        for (std::size_t k = std::min<std::size_t>(3, names.size() - i); k > 1; --k) {
            if (ColumnNamed(Utf8(span(i, i + k - 1))) != Column::Other) {
                words = k;
                break;
            }
        }
        Field& f = joined.emplace_back(names[i]);
        if (words > 1) {
            f.raw = f.text = span(i, i + words - 1);
            f.owns = false;
        }
        i += words;
    }
    for (Field& f : joined) {
        if (f.owns) {
            f.text = f.own;
        }
    }
    return joined;
}

bool Filter::TakeHeader(std::string_view record) {
    const std::string text(record);
    const std::vector<Field> names = HeaderFields(text);
    std::size_t lat = kNone, lon = kNone, y = kNone, x = kNone, e = kNone, n = kNone;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::size_t* slot = nullptr;
        switch (ColumnNamed(Utf8(names[i].text))) {
            case Column::Lat:
                slot = &lat;
                break;
            case Column::Lon:
                slot = &lon;
                break;
            case Column::Y:
                slot = &y;
                break;
            case Column::X:
                slot = &x;
                break;
            case Column::East:
                slot = &e;
                break;
            case Column::North:
                slot = &n;
                break;
            default:
                break;
        }
        if (slot != nullptr && *slot == kNone) {
            *slot = i;
        }
    }
    const bool latLon = lat != kNone && lon != kNone;
    const bool yx = y != kNone && x != kNone;
    const bool en = e != kNone && n != kNone;
    if (latLon && !options_.jtskAsked) {
        input_ = Input::LatLon;
        a_ = lat;
        b_ = lon;
    } else if (yx || en) {
        input_ = Input::Jtsk;
        a_ = yx ? y : e;
        b_ = yx ? x : n;
    } else {
        return false;
    }
    header_ = text;
    headerFields_ = HeaderFields(header_);
    named_ = true;
    layoutKnown_ = true;
    return true;
}

// Today's rules where no header names the columns: the coordinates first,
// or after a point id that is no number (any with --id).
bool Filter::Positional(std::string_view record, bool first) {
    const bool comma = dialect_.DecimalComma();
    const auto numbers = [&](std::size_t i) {
        return fields_.size() > i + 1 && ParseDecimal(fields_[i].text, comma) &&
               ParseDecimal(fields_[i + 1].text, comma);
    };
    if (!options_.firstIsId && numbers(0)) {
        withId_ = false;
    } else if (numbers(1)) {
        withId_ = true;
    } else {
        if (first) {
            // A first line that is not numbers names the columns.
            header_ = std::string(record);
            SplitRecord(header_, dialect_, headerFields_);
        }
        return false;
    }
    a_ = withId_ ? 1 : 0;
    b_ = a_ + 1;
    layoutKnown_ = true;
    return true;
}

std::string Filter::Expected() const {
    const std::string between = dialect_.blanks        ? std::string("mezerami")
                                : dialect_.sep == '\t' ? std::string("tabulátorem")
                                                       : "„" + std::string(1, dialect_.sep) + "“";
    return std::string("čekám ") + (options_.firstIsId ? "číslo bodu, " : "") +
           (input_ == Input::LatLon ? "zeměpisnou šířku a délku ve stupních"
                                    : "souřadnice Y a X v metrech") +
           (dialect_.DecimalComma() ? " s desetinnou tečkou nebo čárkou" : " s desetinnou tečkou") +
           ", oddělené " + between;
}

bool Filter::Row(std::string_view record, Work& work, RowDone& done) const {
    const std::vector<Field>& fields = work.fields;
    Refusal& refusal = done.refusal;
    const std::size_t last = std::max(a_, b_);
    if (fields.size() <= last) {
        const std::size_t missing = fields.size() <= a_ ? a_ : b_;
        const bool latLon = input_ == Input::LatLon;
        refusal = {missing == a_ ? (latLon ? "chybí zeměpisná šířka" : "chybí souřadnice Y")
                                 : (latLon ? "chybí zeměpisná délka" : "chybí souřadnice X"),
                   missing};
        return false;
    }
    const Field& fa = fields[a_];
    const Field& fb = fields[b_];
    const bool comma = dialect_.DecimalComma();
    const std::optional<double> va = ParseDecimal(fa.text, comma);
    const std::optional<double> vb = ParseDecimal(fb.text, comma);
    double lat = 0.0, lon = 0.0, easting = 0.0, northing = 0.0;
    if (input_ == Input::LatLon) {
        if (!va || !vb) {
            refusal = {!va ? "zeměpisná šířka není číslo ve stupních"
                           : "zeměpisná délka není číslo ve stupních",
                       !va ? a_ : b_};
            return false;
        }
        lat = *va;
        lon = *vb;
        if (!std::isfinite(lat) || !std::isfinite(lon)) {
            refusal = {"zeměpisná šířka a délka musí být konečná čísla",
                       std::isfinite(lat) ? b_ : a_};
            return false;
        }
        if (lat < -90.0 || lat > 90.0) {
            refusal = {"zeměpisná šířka leží mimo −90 až 90°", a_};
            return false;
        }
        if (lon < -180.0 || lon > 180.0) {
            refusal = {"zeměpisná délka leží mimo −180 až 180°", b_};
            return false;
        }
    } else {
        if (!va || !vb) {
            refusal = {
                !va ? "souřadnice Y není číslo v metrech" : "souřadnice X není číslo v metrech",
                !va ? a_ : b_};
            return false;
        }
        const double y = *va, x = *vb;
        if (!std::isfinite(y) || !std::isfinite(x)) {
            refusal = {"souřadnice Y a X musí být konečná čísla", std::isfinite(y) ? b_ : a_};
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
            refusal = {"Y a X musí být obě kladné (S-JTSK) nebo obě záporné (EPSG:5514)",
                       y > 0.0 ? b_ : a_};
            return false;
        }
        if (const char* why = GridRefused(-easting, -northing)) {
            refusal = {why, a_};
            return false;
        }
        if (!datum_.FromGrid(easting, northing, lat, lon)) {
            refusal = {"tento bod S-JTSK nelze převést na zeměpisné souřadnice", kNone};
            return false;
        }
    }
    const double convergence = GridConvergence(lat, lon);
    if (!std::isfinite(convergence)) {
        if (input_ == Input::LatLon) {
            refusal = {PositionRefused(lat, lon), lat < 46.5 || lat > 52.0 ? a_ : b_};
        } else {
            refusal = {GridPositionRefused(lat, lon), kNone};
        }
        return false;
    }
    if (input_ == Input::LatLon) {
        datum_.ToGrid(lat, lon, easting, northing);
        if (!std::isfinite(easting) || !std::isfinite(northing)) {
            refusal = {"PROJ tuto polohu nepřevedl do S-JTSK", kNone};
            return false;
        }
    }

    // Each row is written back with its own decimal mark; one without any
    // (whole numbers) with the rows' before it, which the merge puts in.
    done.comma = comma && (fa.text.find(',') != std::string_view::npos ||
                           fb.text.find(',') != std::string_view::npos);
    done.markless = !done.comma && fa.text.find('.') == std::string_view::npos &&
                    fb.text.find('.') == std::string_view::npos;
    std::string& o = work.out;
    done.begin = o.size();
    const char sep = dialect_.sep;
    if (named_) {
        o += record.substr(0, EndOf(record, fields[last]));
        o += sep;
        done.numbers = o.size();
    } else {
        if (withId_) {
            o += fields[0].raw;
            o += sep;
        }
        if (input_ == Input::LatLon) {
            o += Trim(fa.raw);
            o += sep;
            o += Trim(fb.raw);
            o += sep;
            done.numbers = o.size();
        } else {
            done.numbers = o.size();
            o += Shortest(-easting);
            o += sep;
            o += Shortest(-northing);
            o += sep;
        }
    }
    if (input_ == Input::LatLon) {
        AppendSignificant17(o, easting);
        o += sep;
        AppendSignificant17(o, northing);
    } else {
        AppendSignificant17(o, lat);
        o += sep;
        AppendSignificant17(o, lon);
    }
    o += sep;
    AppendFixed(o, convergence, 4);
    done.numbersEnd = o.size();
    if (done.comma) {
        std::replace(o.begin() + static_cast<std::ptrdiff_t>(done.numbers), o.end(), '.', ',');
    }
    o += sep;
    o += azm::InCzSk(lat, lon) ? '1' : '0';
    if (fields.size() > last + 1) {
        if (named_) {
            o += record.substr(EndOf(record, fields[last]));
        } else {
            o += sep;
            o += record.substr(StartOf(record, fields[last + 1]));
        }
    }
    EndLine(o);
    done.end = o.size();
    return true;
}

// The rows of a worker, in order, to the output and the messages.
bool Filter::Merge(Work& work) {
    std::string& o = out_.buffer();
    for (const RowDone& r : work.rows) {
        if (!r.ok) {
            Bad(r.line, r.record, r.refusal);
            if (r.hint && !idHinted_) {
                idHinted_ = true;
                std::fputs(
                    "azimora-konv: je-li v prvním sloupci číslo bodu, použijte volbu --id.\n",
                    stderr);
            }
            continue;
        }
        ++good_;
        if (!headerWritten_) {
            Header();
        }
        const std::size_t at = o.size();
        o.append(work.out, r.begin, r.end - r.begin);
        if (!r.markless) {
            comma_ = r.comma;
        } else if (comma_) {
            const auto from = o.begin() + static_cast<std::ptrdiff_t>(at + r.numbers - r.begin);
            std::replace(from, from + static_cast<std::ptrdiff_t>(r.numbersEnd - r.numbers), '.',
                         ',');
        }
        if (!out_.MaybeFlush()) {
            return false;
        }
    }
    return true;
}

// Starts converting a batch, its rows shared among the threads in runs of
// consecutive rows; PROJ's step, and a batch too small to share, this thread
// converts at once.
void Filter::Start(InFlight& f) {
    const std::size_t n = f.batch.records.size();
    const unsigned threads =
        datum_.ThreadSafe() ? std::min<unsigned>(threads_, static_cast<unsigned>(n / 256 + 1)) : 1;
    f.works.resize(threads);
    const auto run = [this, &f, n, threads](unsigned t) {
        Work& w = f.works[t];
        w.out.clear();
        w.rows.clear();
        const std::size_t from = n * t / threads, to = n * (t + 1) / threads;
        for (std::size_t i = from; i < to; ++i) {
            RowDone& done = w.rows.emplace_back();
            done.line = f.batch.records[i].line;
            done.record = f.batch.At(i);
            SplitRecord(done.record, dialect_, w.fields);
            done.ok = Row(done.record, w, done);
            // A survey's numeric point number read as the first coordinate
            // puts the point nowhere; the merge says once what reads it as an id.
            done.hint = !done.ok && !named_ && !withId_ && w.fields.size() >= 3 &&
                        ParseDecimal(w.fields[2].text, dialect_.DecimalComma());
        }
    };
    if (threads == 1) {
        run(0);
        return;
    }
    for (unsigned t = 0; t < threads; ++t) {
        f.threads.emplace_back(run, t);
    }
}

void Filter::Join(InFlight& f) {
    for (std::thread& t : f.threads) {
        t.join();
    }
    f.threads.clear();
}

// Waits for a batch and merges its rows in order; nothing for one not started.
bool Filter::Finish(InFlight& f) {
    Join(f);
    bool written = true;
    for (std::size_t t = 0; t < f.works.size() && written; ++t) {
        written = Merge(f.works[t]);
    }
    f.works.clear();
    f.batch.Clear();
    return written;
}

void Filter::Bad(unsigned long line, std::string_view record, const Refusal& refusal) {
    ++bad_;
    const auto known = std::find_if(reasons_.begin(), reasons_.end(),
                                    [&](const auto& r) { return r.first == refusal.why; });
    if (known != reasons_.end()) {
        ++known->second;
    } else {
        reasons_.emplace_back(refusal.why, 1);
    }
    if (bad_ > kReported) {
        return;
    }
    std::string text = "azimora-konv: řádek " + std::to_string(line);
    if (refusal.column != kNone) {
        text += ", sloupec " + std::to_string(refusal.column + 1);
        const std::string name = ColumnName(refusal.column);
        if (!name.empty()) {
            text += " („" + name + "“)";
        }
    }
    text += ": " + refusal.why + ": " + Quoted(Utf8(record), 80) + "\n";
    std::fputs(ForTerminal(text).c_str(), stderr);
}

void Filter::Summary() const {
    if (bad_ == 0) {
        return;
    }
    const auto most = std::max_element(reasons_.begin(), reasons_.end(),
                                       [](auto& l, auto& r) { return l.second < r.second; });
    std::string text = "azimora-konv: nepřevedené řádky: " + std::to_string(bad_) + " z " +
                       std::to_string(bad_ + good_);
    if (bad_ > kReported) {
        text += " (vypsáno prvních " + std::to_string(kReported) + ")";
    }
    text += "; nejčastěji (" + std::to_string(most->second) + "×): " + most->first + "\n";
    std::fputs(ForTerminal(text).c_str(), stderr);
}

bool Filter::Run(int inFd, std::string& readError) {
    RecordReader in(inFd);
    threads_ = Threads();
    int cur = 0;
    std::string_view record;
    unsigned long number = 0;
    bool written = true;
    while (written && in.Next(record, number)) {
        if (number == 1 && record.substr(0, kBom.size()) == kBom) {
            record.remove_prefix(kBom.size());
            bom_ = true;
            encoding_ = encoding_.value_or(Encoding::Utf8);
        }
        const bool cr = !record.empty() && record.back() == '\r';
        if (cr) {
            record.remove_suffix(1);
        }
        if (!lineEndKnown_) {
            lineEndKnown_ = true;
            crlf_ = cr;
        }
        const std::string_view content = Trim(record);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        if (!encoding_ && HasHighBytes(record)) {
            // ASCII is the same in both, so the output so far stands either way.
            encoding_ = EncodingOf(record);
        }
        const bool first = !seenFirst_;
        if (first) {
            seenFirst_ = true;
            dialect_ = in.dialect();
        }
        if (!layoutKnown_) {
            SplitRecord(record, dialect_, fields_);
            if (!Positional(record, first)) {
                if (first) {
                    TakeHeader(record);
                } else {
                    Bad(number, record, {Expected(), kNone});
                }
                continue;
            }
        }
        flight_[cur].batch.Add(record, number);
        if (flight_[cur].batch.records.size() == Batch::kRecords) {
            Start(flight_[cur]);
            written = Finish(flight_[1 - cur]);
            cur = 1 - cur;
        }
    }
    if (written) {
        Start(flight_[cur]);
        written = Finish(flight_[1 - cur]) && Finish(flight_[cur]);
    }
    Join(flight_[0]);  // a batch still running after a failed write
    Join(flight_[1]);
    if (written && in.Unterminated()) {
        Bad(number, record,
            {"uvozovky otevřené na tomto řádku se do konce souboru neuzavřely", kNone});
    }
    if (!in.error().empty()) {
        readError = in.error();
        return false;
    }
    if (written && !headerWritten_) {
        Header();
    }
    Summary();
    return true;
}

// The output file, written beside its final name and renamed over it only
// once everything is in, so that a failed run leaves no half file.
class OutputFile {
  public:
    explicit OutputFile(const std::string& path) : path_(path) {}
    ~OutputFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
        if (!temp_.empty()) {
            unlink(temp_.c_str());
        }
    }
    bool Open(std::string& error) {
        std::string pattern = path_ + ".XXXXXX";
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0) {
            error = std::strerror(errno);
            return false;
        }
        temp_ = pattern;
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
        return true;
    }
    int fd() const { return fd_; }
    bool Commit(std::string& error) {
        const bool synced = fsync(fd_) == 0;
        const int closed = close(fd_);
        fd_ = -1;
        if (!synced || closed != 0 || rename(temp_.c_str(), path_.c_str()) != 0) {
            error = std::strerror(errno);
            return false;
        }
        temp_.clear();
        return true;
    }

  private:
    std::string path_, temp_;
    int fd_ = -1;
};

}  // namespace

Exit RunCsv(Datum& datum, const CsvOptions& options) {
    const auto fail = [](const std::string& text) {
        std::fputs(ForTerminal("azimora-konv: " + text + "\n").c_str(), stderr);
        return kSystem;
    };
    int inFd = STDIN_FILENO;
    if (!options.inPath.empty()) {
        inFd = open(options.inPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (inFd < 0) {
            return fail("soubor „" + options.inPath + "“ nelze otevřít: " + std::strerror(errno));
        }
    }
    const auto closeInput = [&] {
        if (inFd != STDIN_FILENO) {
            close(inFd);
        }
    };
    std::optional<OutputFile> file;
    std::string error;
    if (!options.outPath.empty()) {
        file.emplace(options.outPath);
        if (!file->Open(error)) {
            closeInput();
            return fail("soubor „" + options.outPath + "“ nelze vytvořit: " + error);
        }
    }
    const std::string outName =
        options.outPath.empty() ? "na standardní výstup" : "do souboru „" + options.outPath + "“";
    Filter filter(datum, options, file ? file->fd() : STDOUT_FILENO);
    const bool read = filter.Run(inFd, error);
    closeInput();
    if (!read) {
        return fail((options.inPath.empty() ? std::string("standardní vstup")
                                            : "soubor „" + options.inPath + "“") +
                    " nelze číst: " + error);
    }
    if (!filter.out().Flush()) {
        return fail(outName + " nelze zapisovat: " + filter.out().error());
    }
    if (file && !file->Commit(error)) {
        return fail(outName + " nelze zapisovat: " + error);
    }
    return filter.bad() > 0 ? kSomeLinesBad : kDone;
}

}  // namespace vexal::konv
