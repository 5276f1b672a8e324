#include "tools/azimora-konv/CsvFilter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/azimora-konv/Csv.hpp"
#include "tools/azimora-konv/Language.hpp"
#include "tools/azimora-konv/Record.hpp"
#include "tools/azimora-konv/Streams.hpp"
#include "tools/azimora-konv/WorkerPool.hpp"

namespace vexal::konv {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Bad lines reported one by one; the rest are only counted.
constexpr unsigned long kReported = 10;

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

// Consecutive rows that one task converts, into its own text.
struct Chunk {
    static constexpr std::size_t kRecords = 1024;
    std::vector<Field> fields;
    std::string out;
    std::vector<RowDone> rows;
};

// The records of one block of the input, where the reader put them, with
// what their conversion needs kept from batch to batch.
struct Batch {
    std::string block;
    std::vector<std::string_view> records;
    std::vector<unsigned long> lines;
    std::vector<Chunk> chunks;
    WorkerPool::Job job;
};

class Filter {
  public:
    Filter(Datum& datum, const CsvOptions& options, int outFd)
        : datum_(datum), options_(options), encoding_(options.encoding), out_(outFd) {
        layout_.input = options.input;
    }

    // False on a read error, with `readError` set; the output's errors are the caller's.
    bool Run(int inFd, std::string& readError);
    BlockWriter& out() { return out_; }
    unsigned long bad() const { return bad_; }

  private:
    bool Early(std::string_view& record, unsigned long number, const RecordReader& in);
    bool TakeHeader(std::string_view record);
    std::vector<Field> HeaderFields(const std::string& text) const;
    bool Positional(std::string_view record, bool first);
    void Header();
    // Two batches in flight: while the threads convert one, this thread
    // merges the one before it and reads the next.
    void Start(Batch& batch);
    bool Finish(Batch& batch);
    bool Merge(const Batch& batch, std::size_t chunk);
    void Bad(unsigned long line, std::string_view record, const std::string& why,
             std::size_t column);
    void Summary() const;
    std::string Tool(bool withInputColumns) const;
    std::string Expected() const;
    std::string ColumnName(std::size_t column) const;
    std::string Utf8(std::string_view bytes) const {
        return ToUtf8(bytes, encoding_.value_or(Encoding::Utf8));
    }
    void EndLine(std::string& o) const { o += layout_.crlf ? "\r\n" : "\n"; }

    Datum& datum_;
    const CsvOptions& options_;
    std::optional<Encoding> encoding_;
    BlockWriter out_;
    Layout layout_;
    std::vector<Field> fields_;
    Batch batches_[2];
    WorkerPool* pool_ = nullptr;

    bool seenFirst_ = false;  // the first record that is neither blank nor a comment
    bool bom_ = false, lineEndKnown_ = false;
    bool comma_ = false;  // the decimal mark of the last row written: a comma

    bool layoutKnown_ = false;
    std::string header_;  // the input's own header record, if it had one
    std::vector<Field> headerFields_;
    bool headerWritten_ = false;

    unsigned long good_ = 0, bad_ = 0, noted_ = 0;
    // Each reason with its count, in the order first met (few kinds).
    std::vector<std::pair<std::string, unsigned long>> reasons_;
    bool idHinted_ = false;
};

std::string Filter::Tool(bool withInputColumns) const {
    const bool wgs84 = datum_.geographic() == Geographic::Wgs84;
    const bool jtsk03 = datum_.system() == System::Jtsk03;
    const char* names;
    if (layout_.input == Input::LatLon) {
        // The Bessel header is the one every version before the datum step wrote.
        names = jtsk03  ? "lat_etrs89,lon_etrs89,easting_8353,northing_8353,convergence,in_area"
                : wgs84 ? "lat_wgs84,lon_wgs84,easting_5514,northing_5514,convergence,in_area"
                        : "lat,lon,easting,northing,convergence,in_area";
    } else {
        names = jtsk03  ? "y_8352,x_8352,lat_etrs89,lon_etrs89,convergence,in_area"
                : wgs84 ? "y_5513,x_5513,lat_wgs84,lon_wgs84,convergence,in_area"
                        : "y_5513,x_5513,lat_bessel,lon_bessel,convergence,in_area";
    }
    std::string_view all = names;
    if (!withInputColumns) {
        // The input's own two columns stay where they are, under its names.
        all.remove_prefix(all.find(',', all.find(',') + 1) + 1);
    }
    std::string text(all);
    std::replace(text.begin(), text.end(), ',', layout_.dialect.sep);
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
    const char sep = layout_.dialect.sep;
    if (layout_.named) {
        const std::size_t last = std::max(layout_.a, layout_.b);
        o += header.substr(0, EndOf(header, headerFields_[last]));
        o += sep;
        o += Tool(false);
        o += header.substr(EndOf(header, headerFields_[last]));
    } else {
        const bool withId = layout_.withId;
        const bool hasNames = !header_.empty() && headerFields_.size() >= (withId ? 3u : 2u);
        if (withId) {
            o += hasNames ? headerFields_[0].raw : std::string_view("id");
            o += sep;
        }
        o += Tool(true);
        const std::size_t rest = withId ? 3 : 2;
        if (hasNames && headerFields_.size() > rest) {
            o += sep;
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
    SplitRecord(text, layout_.dialect, names);
    if (!layout_.dialect.blanks) {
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
    std::size_t lat = kNoColumn, lon = kNoColumn, y = kNoColumn, x = kNoColumn, e = kNoColumn,
                n = kNoColumn;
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
        if (slot != nullptr && *slot == kNoColumn) {
            *slot = i;
        }
    }
    const bool latLon = lat != kNoColumn && lon != kNoColumn;
    const bool yx = y != kNoColumn && x != kNoColumn;
    const bool en = e != kNoColumn && n != kNoColumn;
    if (latLon && !options_.jtskAsked) {
        layout_.input = Input::LatLon;
        layout_.a = lat;
        layout_.b = lon;
    } else if (yx || en) {
        layout_.input = Input::Jtsk;
        layout_.a = yx ? y : e;
        layout_.b = yx ? x : n;
    } else {
        return false;
    }
    header_ = text;
    headerFields_ = HeaderFields(header_);
    layout_.named = true;
    layoutKnown_ = true;
    return true;
}

// Today's rules where no header names the columns: the coordinates first,
// or after a point id that is no number (any with --id).
bool Filter::Positional(std::string_view record, bool first) {
    const bool comma = layout_.dialect.DecimalComma();
    const auto numbers = [&](std::size_t i) {
        return fields_.size() > i + 1 && ParseDecimal(fields_[i].text, comma) &&
               ParseDecimal(fields_[i + 1].text, comma);
    };
    if (!options_.firstIsId && numbers(0)) {
        layout_.withId = false;
    } else if (numbers(1)) {
        layout_.withId = true;
    } else {
        if (first) {
            // A first line that is not numbers names the columns.
            header_ = std::string(record);
            SplitRecord(header_, layout_.dialect, headerFields_);
        }
        return false;
    }
    layout_.a = layout_.withId ? 1 : 0;
    layout_.b = layout_.a + 1;
    layoutKnown_ = true;
    return true;
}

std::string Filter::Expected() const {
    const Dialect& d = layout_.dialect;
    const std::string between = d.blanks        ? std::string(T("mezerami"))
                                : d.sep == '\t' ? std::string(T("tabulátorem"))
                                                : Fill(T("„{1}“"), {std::string(1, d.sep)});
    const bool latLon = layout_.input == Input::LatLon;
    const char* what = options_.firstIsId
                           ? (latLon ? T("číslo bodu, zeměpisnou šířku a délku ve stupních")
                                     : T("číslo bodu, souřadnice Y a X v metrech"))
                           : (latLon ? T("zeměpisnou šířku a délku ve stupních")
                                     : T("souřadnice Y a X v metrech"));
    return Fill(
        T("čekám {1} {2}, oddělené {3}"),
        {what, d.DecimalComma() ? T("s desetinnou tečkou nebo čárkou") : T("s desetinnou tečkou"),
         between});
}

// A record before the columns are known: the line end, the BOM, the
// dialect, a header, or the first data row, which shows the layout and is
// then converted as every row after it (true; `record` without its BOM).
bool Filter::Early(std::string_view& record, unsigned long number, const RecordReader& in) {
    if (number == 1 && record.substr(0, kBom.size()) == kBom) {
        record.remove_prefix(kBom.size());
        bom_ = true;
        encoding_ = encoding_.value_or(Encoding::Utf8);
    }
    // The row keeps its '\r' for the conversion, which drops it itself.
    std::string_view line = record;
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) {
        line.remove_suffix(1);
    }
    if (!lineEndKnown_) {
        lineEndKnown_ = true;
        layout_.crlf = cr;
    }
    const std::string_view content = Trim(line);
    if (content.empty() || content.front() == '#') {
        return false;
    }
    if (!encoding_ && HasHighBytes(line)) {
        // ASCII is the same in both, so the output so far stands either way.
        encoding_ = EncodingOf(line);
    }
    const bool first = !seenFirst_;
    if (first) {
        seenFirst_ = true;
        layout_.dialect = in.dialect();
    }
    SplitRecord(line, layout_.dialect, fields_);
    if (Positional(line, first)) {
        return true;
    }
    if (first) {
        TakeHeader(line);
    } else {
        Bad(number, line, Expected(), kNoColumn);
    }
    return false;
}

// Starts converting a batch, in chunks of consecutive rows, on the pool's
// threads; what they have not taken when it is finished, the waiting thread
// converts. The chunks do not depend on the number of threads, nor does the
// output.
void Filter::Start(Batch& batch) {
    const std::size_t n = batch.records.size();
    const std::size_t chunks = (n + Chunk::kRecords - 1) / Chunk::kRecords;
    if (batch.chunks.size() < chunks) {
        batch.chunks.resize(chunks);
    }
    batch.job.count = chunks;
    batch.job.task = [this, &batch, n](std::size_t c) {
        Chunk& chunk = batch.chunks[c];
        chunk.out.clear();
        chunk.rows.clear();
        const std::size_t to = std::min(n, (c + 1) * Chunk::kRecords);
        for (std::size_t i = c * Chunk::kRecords; i < to; ++i) {
            chunk.rows.push_back(
                ConvertRecord(layout_, datum_, batch.records[i], chunk.fields, chunk.out));
        }
    };
    pool_->Start(batch.job);
}

// Waits for a batch and merges its rows in order; nothing for one not started.
bool Filter::Finish(Batch& batch) {
    pool_->Wait(batch.job);
    bool written = true;
    for (std::size_t c = 0; c < batch.job.count && written; ++c) {
        written = Merge(batch, c);
    }
    batch.job.count = batch.job.next = batch.job.done = 0;
    batch.records.clear();
    batch.lines.clear();
    return written;
}

// The rows of a chunk, in order, to the output and the messages.
bool Filter::Merge(const Batch& batch, std::size_t chunk) {
    const Chunk& work = batch.chunks[chunk];
    // A chunk of rows that all went through as they are (no refusal, no
    // note, no whole numbers after a decimal comma) is written from the
    // worker's own text, not copied row by row.
    bool plain = headerWritten_ && !work.rows.empty();
    bool comma = comma_;
    for (std::size_t k = 0; k < work.rows.size() && plain; ++k) {
        const RowDone& r = work.rows[k];
        plain = r.kind == RowDone::Written && r.note == nullptr && !(r.highBytes && !encoding_) &&
                !(r.markless && comma);
        comma = r.markless ? comma : r.comma;
    }
    if (plain) {
        good_ += work.rows.size();
        comma_ = comma;
        return out_.Write(work.out);
    }
    std::string& o = out_.buffer();
    for (std::size_t k = 0; k < work.rows.size(); ++k) {
        const RowDone& r = work.rows[k];
        if (r.kind == RowDone::Skipped) {
            continue;
        }
        if (!encoding_ && r.highBytes) {
            // ASCII is the same in both, so the output so far stands either way.
            encoding_ = EncodingOf(batch.records[chunk * Chunk::kRecords + k]);
        }
        if (r.kind == RowDone::Refused) {
            std::string_view record = batch.records[chunk * Chunk::kRecords + k];
            if (!record.empty() && record.back() == '\r') {
                record.remove_suffix(1);
            }
            Bad(batch.lines[chunk * Chunk::kRecords + k], record, r.why, r.column);
            if (r.hint && !idHinted_) {
                idHinted_ = true;
                std::fputs(
                    ForTerminal(T("azimora-konv: je-li v prvním sloupci číslo bodu, použijte "
                                  "volbu --id.\n"))
                        .c_str(),
                    stderr);
            }
            continue;
        }
        ++good_;
        if (r.note != nullptr && ++noted_ <= kReported) {
            // Converted, but the way back's position is one of two, or none fits.
            std::fputs(
                ForTerminal(Fill(T("azimora-konv: řádek {1}"),
                                 {std::to_string(batch.lines[chunk * Chunk::kRecords + k])}) +
                            ": " + T(r.note) + "\n")
                    .c_str(),
                stderr);
        }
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

void Filter::Bad(unsigned long line, std::string_view record, const std::string& why,
                 std::size_t column) {
    ++bad_;
    const auto known = std::find_if(reasons_.begin(), reasons_.end(),
                                    [&](const auto& r) { return r.first == why; });
    if (known != reasons_.end()) {
        ++known->second;
    } else {
        reasons_.emplace_back(why, 1);
    }
    if (bad_ > kReported) {
        return;
    }
    std::string text = Fill(T("azimora-konv: řádek {1}"), {std::to_string(line)});
    if (column != kNoColumn) {
        text += Fill(T(", sloupec {1}"), {std::to_string(column + 1)});
        const std::string name = ColumnName(column);
        if (!name.empty()) {
            text += Fill(T(" („{1}“)"), {name});
        }
    }
    text += ": " + why + ": " + Quoted(Utf8(record), 80) + "\n";
    std::fputs(ForTerminal(text).c_str(), stderr);
}

void Filter::Summary() const {
    if (bad_ == 0) {
        return;
    }
    const auto most = std::max_element(reasons_.begin(), reasons_.end(),
                                       [](auto& l, auto& r) { return l.second < r.second; });
    std::string text = Fill(T("azimora-konv: nepřevedené řádky: {1} z {2}"),
                            {std::to_string(bad_), std::to_string(bad_ + good_)});
    if (bad_ > kReported) {
        text += Fill(T(" (vypsáno prvních {1})"), {std::to_string(kReported)});
    }
    text += Fill(T("; nejčastěji ({1}×): {2}\n"), {std::to_string(most->second), most->first});
    std::fputs(ForTerminal(text).c_str(), stderr);
}

bool Filter::Run(int inFd, std::string& readError) {
    RecordReader in(inFd);
    // PROJ's objects are not for several threads: then this thread alone.
    WorkerPool pool(datum_.ThreadSafe() ? UsableCores() - 1 : 0);
    pool_ = &pool;
    int cur = 0;
    std::string_view record;
    unsigned long number = 0;
    bool written = true;
    in.Refill(batches_[cur].block);
    for (;;) {
        while (in.NextInBlock(record, number)) {
            if (layoutKnown_ || Early(record, number, in)) {
                batches_[cur].records.push_back(record);
                batches_[cur].lines.push_back(number);
            }
        }
        if (in.Done()) {
            break;
        }
        // The block is used up: it is converted while the next is read into
        // the other batch's, whose rows are written out first.
        Start(batches_[cur]);
        written = Finish(batches_[1 - cur]);
        if (!written) {
            break;
        }
        cur = 1 - cur;
        in.Refill(batches_[cur].block);
    }
    if (written) {
        Start(batches_[cur]);
        written = Finish(batches_[1 - cur]) && Finish(batches_[cur]);
    }
    pool_->Wait(batches_[0].job);  // a batch still running after a failed write
    pool_->Wait(batches_[1].job);
    if (written && in.Unterminated()) {
        if (!record.empty() && record.back() == '\r') {
            record.remove_suffix(1);
        }
        Bad(number, record, T("uvozovky otevřené na tomto řádku se do konce souboru neuzavřely"),
            kNoColumn);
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
            return fail(
                Fill(T("soubor „{1}“ nelze otevřít: {2}"), {options.inPath, std::strerror(errno)}));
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
            return fail(Fill(T("soubor „{1}“ nelze vytvořit: {2}"), {options.outPath, error}));
        }
    }
    const std::string outName = options.outPath.empty()
                                    ? std::string(T("na standardní výstup"))
                                    : Fill(T("do souboru „{1}“"), {options.outPath});
    Filter filter(datum, options, file ? file->fd() : STDOUT_FILENO);
    const bool read = filter.Run(inFd, error);
    closeInput();
    if (!read) {
        return fail(Fill(T("{1} nelze číst: {2}"),
                         {options.inPath.empty() ? std::string(T("standardní vstup"))
                                                 : Fill(T("soubor „{1}“"), {options.inPath}),
                          error}));
    }
    if (!filter.out().Flush()) {
        return fail(Fill(T("{1} nelze zapisovat: {2}"), {outName, filter.out().error()}));
    }
    if (file && !file->Commit(error)) {
        return fail(Fill(T("{1} nelze zapisovat: {2}"), {outName, error}));
    }
    return filter.bad() > 0 ? kSomeLinesBad : kDone;
}

}  // namespace vexal::konv
