#include "north/Wording.hpp"

#include <cctype>
#include <cmath>
#include <set>

#include "geodesy/LocaleFree.hpp"

namespace azm {
namespace {

// The placeholder {n} at `at`: its number and length, or {0, 0}.
std::pair<int, std::size_t> PlaceholderAt(const std::string& s, std::size_t at) {
    if (s[at] != '{')
        return {0, 0};
    std::size_t i = at + 1;
    int n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 1000)
        n = n * 10 + (s[i++] - '0');
    if (i == at + 1 || i >= s.size() || s[i] != '}' || n == 0)
        return {0, 0};
    return {n, i + 1 - at};
}

}  // namespace

Arg Arg::Number(double value, int decimals) {
    return Arg(Kind::Number, value, decimals);
}

Arg Arg::Degrees(double value) {
    return Arg(Kind::Degrees, value, 2);
}

std::string Arg::Written(const NumberStyle& style) const {
    if (kind == Kind::Text)
        return text;
    const std::string plain =
        std::isnan(value) ? std::string("nan") : vexal::FormatFixed(value, decimals);
    std::string out;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '-' && i == 0)
            out += style.minusSign;
        else if (plain[i] == '.')
            out += style.decimalSeparator;
        else
            out += plain[i];
    }
    if (kind == Kind::Degrees) {
        out += "\xC2\xB0";
        // The text once went into a 32-byte buffer: keep its limit, cut
        // between characters.
        vexal::CutUtf8(out, 31);
    }
    return out;
}

std::string Fill(const std::string& pattern, const std::vector<Arg>& args,
                 const NumberStyle& style) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const auto [n, length] = PlaceholderAt(pattern, i);
        if (length != 0 && std::size_t(n) <= args.size()) {
            out += args[std::size_t(n) - 1].Written(style);
            i += length;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::vector<int> Placeholders(const std::string& pattern) {
    std::set<int> found;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (const auto [n, length] = PlaceholderAt(pattern, i); length != 0)
            found.insert(n);
    return {found.begin(), found.end()};
}

}  // namespace azm
