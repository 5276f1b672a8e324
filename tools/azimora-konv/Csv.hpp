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
// then spans several lines.
class RecordReader {
  public:
    explicit RecordReader(int fd) : lines_(fd) {}

    // The next record without its line end, and the number of its first line
    // (1-based). False at the end or on a read error.
    bool Next(std::string_view& record, unsigned long& firstLine);
    // The file's dialect, from its first line that is neither blank nor a
    // comment; the default until then.
    const Dialect& dialect() const { return dialect_; }
    // Whether the last record still held an open quote at the end of the input.
    bool Unterminated() const { return unterminated_; }
    const std::string& error() const { return lines_.error(); }

  private:
    LineReader lines_;
    Dialect dialect_;
    bool dialectKnown_ = false;
    std::string joined_;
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
