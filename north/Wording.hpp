// A text the user reads, as the code holds it: which text of the add-on's
// resources, and the values of its numbered placeholders {1}, {2}, … The
// sentence itself lives in the resources, in the language of the Archicad the
// add-on is loaded into (kit/Texts.hpp reads it); this part is pure, so that
// the north model can say what to tell the user without a host.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace azm {

// Item `item` (from 1) of the add-on's string list 'STR#' `list`.
struct TextId {
    short list = 0;
    short item = 0;
};

constexpr bool operator==(TextId a, TextId b) {
    return a.list == b.list && a.item == b.item;
}

// How a language writes a number: Czech and Slovak "−1,25" (a decimal comma
// and the minus sign U+2212), English "-1.25".
struct NumberStyle {
    std::string decimalSeparator = ".";
    std::string minusSign = "-";
};

// The value of a placeholder: a text, taken as it is, or a number, written
// the language's way when the text is filled.
class Arg {
  public:
    Arg(std::string text) : text(std::move(text)) {}  // NOLINT: a text is an Arg
    Arg(const char* text) : text(text) {}             // NOLINT
    // `value` with `decimals` places, no grouping; "nan" for a NaN whatever
    // its sign bit, "inf" for an infinity; a negative value that rounds to
    // zero keeps its minus sign.
    static Arg Number(double value, int decimals);
    // An angle in degrees: two places and the degree sign ("7,83°"), at most
    // 31 bytes (only absurd magnitudes such as 1e26 are cut, between
    // characters).
    static Arg Degrees(double value);

    std::string Written(const NumberStyle& style) const;

  private:
    enum class Kind { Text, Number, Degrees };
    Arg(Kind kind, double value, int decimals) : kind(kind), value(value), decimals(decimals) {}

    Kind kind = Kind::Text;
    std::string text;
    double value = 0;
    int decimals = 0;
};

// A text to say, not yet read from the resources.
struct Wording {
    TextId id;
    std::vector<Arg> args;
};

// `pattern` with each {n} (n from 1) replaced by args[n-1] written in
// `style`. A placeholder without its value stays as it stands, so that a
// missing value shows rather than vanishes; other braces are text.
std::string Fill(const std::string& pattern, const std::vector<Arg>& args,
                 const NumberStyle& style);

// The numbered placeholders of `pattern`, in ascending order, each once.
std::vector<int> Placeholders(const std::string& pattern);

}  // namespace azm
