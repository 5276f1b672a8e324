// The add-on's own texts for its report lines, as its sources mark them
// (azm::Said in north/Said.hpp) or read them from the resources, and whether
// a line is made of them.
#pragma once

#include <string>
#include <vector>

namespace saidtexts {

struct Text {
    std::string file;  // relative to the source folder
    std::string text;  // UTF-8, escapes resolved
};

// Every Said("...") of Src/, north/ and palette/ under `sourceDir`, adjacent
// literals joined, and the Czech report lines of the resources
// (FromResources); empty when none can be read.
std::vector<Text> FromSources(const std::string& sourceDir);

// The report lines of the resources (RINT/Lines.json) in `language` (CZE,
// SLO, INT) as its XLIFF has them, each cut at its placeholders {n} into the
// parts that values fill.
std::vector<Text> FromResources(const std::string& sourceDir, const std::string& language);

// Whether `line` is made only of the texts, of values (numbers, angles, the
// names of `values`) and of blanks and punctuation between them.
bool MadeOf(const std::string& line, const std::vector<Text>& texts,
            const std::vector<std::string>& values);

// The names the user guide's examples, the runner's scripts and the sweeps
// put into lines: a member who holds the location, a CRS and its vertical
// datum.
const std::vector<std::string>& ExampleValues();

}  // namespace saidtexts
