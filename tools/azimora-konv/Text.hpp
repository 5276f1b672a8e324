// Numbers as azimora-konv reads and writes them, without the process's
// locale: a Czech locale must neither turn the CSV's decimal points into
// commas nor stop the tool from reading its input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexal::konv {

// Exit statuses, as the help lists them.
enum Exit : int {
    kDone = 0,          // everything converted
    kSomeLinesBad = 1,  // CSV lines that could not be converted were reported
    kUsage = 2,         // the arguments are wrong
    kSystem = 3,        // reading, writing or PROJ failed
};

std::string_view Trim(std::string_view s);

// A decimal number with a decimal point, the whole field bar spaces and tabs
// around it. A value beyond the range of a double is not a number; "nan" and
// "inf" are, and the callers refuse them.
std::optional<double> ParseNumber(std::string_view field);

// printf("%.17g") in the "C" locale, or nan for every non-finite value: the
// very double comes back when the text is read.
void AppendSignificant17(std::string& out, double x);
// printf("%.*f") in the "C" locale, or nan for every non-finite value.
void AppendFixed(std::string& out, double x, int decimals);
// The shortest text that reads back as x.
std::string Shortest(double x);
// A number for a Czech reader: the decimal point turned into a comma.
std::string WithComma(std::string text);

// At most `maxChars` UTF-8 characters of a line, for a message, with "…"
// after the quote when some were left out.
std::string Quoted(std::string_view line, std::size_t maxChars);

}  // namespace vexal::konv
