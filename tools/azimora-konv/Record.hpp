// One data record of azimora-konv --csv converted: read, checked, converted
// and written as its output row, with no input, output or threads of its
// own, so that the filter can run it on any thread and a test can call it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/azimora-konv/Csv.hpp"
#include "tools/azimora-konv/Datum.hpp"

namespace vexal::konv {

// What a line holds: latitude and longitude (degrees), or S-JTSK Y and X
// (metres; EPSG:5514's negative easting and northing also).
enum class Input { LatLon, Jtsk };

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

// Where a file's rows keep their coordinates, as its header or first data
// line showed.
struct Layout {
    Dialect dialect;
    Input input = Input::LatLon;
    bool named = false;        // columns found by the header's names
    bool withId = false;       // positional: a point id before the coordinates
    std::size_t a = 0, b = 1;  // the columns of the two coordinates
    bool crlf = false;         // rows end in "\r\n"
};

// What became of one record: a row of output, no row (a blank line or a
// comment), or the reason why not and the column (0-based) it lies in.
struct RowDone {
    enum Kind { Written, Skipped, Refused } kind = Skipped;
    bool highBytes = false;          // bytes beyond ASCII, by which the encoding is found
    bool hint = false;               // a refusal that a numeric point id may explain
    bool comma = false;              // written with a decimal comma
    bool markless = false;           // whole numbers: the decimal mark is the rows' before it
    std::size_t begin = 0, end = 0;  // the row in the output text
    std::size_t numbers = 0, numbersEnd = 0;  // the tool's numbers within it
    std::string why;
    std::size_t column = kNoColumn;
    // A written way back on a border: what its message adds (Czech, to be
    // looked up), or null.
    const char* note = nullptr;
};

// Converts `record` (without its line end; a trailing '\r' is dropped) by
// `layout` and `datum`, appending its row, with its line end, to `out`.
// `fields` is scratch space, kept between calls so that a long file
// allocates nothing per row. Calls only `datum`, which is safe on several
// threads where Datum::ThreadSafe says so.
RowDone ConvertRecord(const Layout& layout, Datum& datum, std::string_view record,
                      std::vector<Field>& fields, std::string& out);

}  // namespace vexal::konv
