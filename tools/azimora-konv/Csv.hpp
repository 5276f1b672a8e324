// Point lists as Czech offices keep them: fields separated by ';' (Czech
// Excel), ',' or a tab, or by blanks (field books, total stations), quoted
// as RFC 4180 has it, with a header that names the columns in Czech or
// English.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/azimora-konv/Streams.hpp"

namespace vexal::konv {

struct Dialect {
    char sep = ',';       // ';', ',' or '\t'; with blanks the one written back
    bool blanks = false;  // fields separated by runs of spaces and tabs
    // A decimal comma may be read: not where ',' separates the fields.
    bool DecimalComma() const { return blanks || sep != ','; }
};

// The dialect of a file from its first line: ';' wherever it stands outside
// quotes, else a tab, else ',', else blanks between fields.
Dialect DialectOf(std::string_view line);

// A field as it stands in the record (`raw`, written back unchanged) and
// its text: quotes taken off, doubled quotes made single, blanks around an
// unquoted one trimmed.
struct Field {
    std::string_view raw;
    std::string_view text;  // points into the record, or into `own`
    std::string own;        // the text where doubled quotes had to be undone
    bool owns = false;      // `text` is `own`
};

// Splits a record into `fields` (reused, so that a long file allocates
// nothing per line). A record with no separator is one field.
void SplitRecord(std::string_view record, const Dialect& dialect, std::vector<Field>& fields);

// Records from lines: a quoted field may hold line breaks, and its record
// then spans several lines. The input is read in blocks of about 1 MiB
// straight into a caller's buffer, and records are views into it, so that a
// batch of rows is converted where it was read; a record cut by the block's
// end is carried to the front of the next block.
class RecordReader {
  public:
    explicit RecordReader(int fd) : fd_(fd) {}

    // The next record without its line end, and the number of its first line
    // (1-based). False at the end or on a read error. The record lies in the
    // reader's own block, refilled as needed: valid until the next call.
    bool Next(std::string_view& record, unsigned long& firstLine);

    // The next whole record of the current block, as Next gives it; false
    // once the block holds no more (Done tells whether the input has ended).
    bool NextInBlock(std::string_view& record, unsigned long& firstLine);
    // Makes `block` the current block: the part of the current one that
    // holds no whole record yet, then more of the input. The old block is no
    // longer read. False when nothing more was read (end or a read error).
    bool Refill(std::string& block);
    // Every record has been handed out.
    bool Done() const { return end_ && (!error_.empty() || pos_ == Size()); }

    // The file's dialect, from its first line that is neither blank nor a
    // comment; the default until then.
    const Dialect& dialect() const { return dialect_; }
    // Whether the last record still held an open quote at the end of the input.
    bool Unterminated() const { return unterminated_; }
    // The system's reason for a failed read, or empty.
    const std::string& error() const { return error_; }

  private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::size_t Size() const { return block_ == nullptr ? 0 : block_->size(); }

    int fd_;
    std::string own_;  // Next's block
    std::string* block_ = nullptr;
    std::size_t pos_ = 0;  // the first byte of the block not yet handed out
    bool end_ = false;
    std::string error_;
    Dialect dialect_;
    bool dialectKnown_ = false;
    unsigned long lineNumber_ = 0;
    bool unterminated_ = false;
};

// What a column of a header holds.
enum class Column { Other, Id, Lat, Lon, Y, X, East, North, Height };

// The column a header's name (UTF-8) stands for: in Czech or English, in any
// case, with or without diacritics, spaces and dots ("č. b.", "Číslo bodu",
// "Point", "šířka", "Latitude", "φ", "Y [m]", "northing", "výška", "H").
Column ColumnNamed(std::string_view name);

// A number with a decimal point, or with `comma` also a decimal comma; the
// whole field bar blanks around it.
std::optional<double> ParseDecimal(std::string_view field, bool comma);

}  // namespace vexal::konv
