// azimora-konv --csv: points from a file or standard input, one a record, to
// CSV rows in the input's own dialect and encoding.
#pragma once

#include <optional>
#include <string>

#include "tools/azimora-konv/Datum.hpp"
#include "tools/azimora-konv/Encoding.hpp"
#include "tools/azimora-konv/Record.hpp"
#include "tools/azimora-konv/Text.hpp"

namespace vexal::konv {

struct CsvOptions {
    Input input = Input::LatLon;  // as the options say; a header may name S-JTSK columns instead
    bool jtskAsked = false;       // --jtsk: S-JTSK even where the header also names latitude
    bool firstIsId = false;       // --id: the first column is a point id even where it is a number
    std::optional<Encoding> encoding;  // --encoding, else found from the bytes
    std::string inPath;                // empty: standard input
    std::string outPath;               // empty: standard output; else written atomically
};

// Reads the input to its end and writes the output.
Exit RunCsv(Datum& datum, const CsvOptions& options);

}  // namespace vexal::konv
