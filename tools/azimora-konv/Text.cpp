#include "tools/azimora-konv/Text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vexal::konv {

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::optional<double> ParseNumber(std::string_view field) {
    field = Trim(field);
    // from_chars takes no plus sign; a sign after it is not a number.
    if (field.size() > 1 && field[0] == '+' && field[1] != '-' && field[1] != '+') {
        field.remove_prefix(1);
    }
    if (field.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

void AppendSignificant17(std::string& out, double x) {
    if (!std::isfinite(x)) {
        out += "nan";
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 17);
    out.append(buf, res.ptr);
}

void AppendFixed(std::string& out, double x, int decimals) {
    if (!std::isfinite(x)) {
        out += "nan";
        return;
    }
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    out.append(buf, res.ptr);
}

std::string Shortest(double x) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

std::string WithComma(std::string text) {
    for (char& ch : text) {
        if (ch == '.') {
            ch = ',';
        }
    }
    return text;
}

std::string Quoted(std::string_view line, std::size_t maxChars) {
    std::size_t cut = 0, chars = 0;
    while (cut < line.size() && chars < maxChars) {
        ++cut;
        while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0u) == 0x80u) {
            ++cut;
        }
        ++chars;
    }
    std::string text = "„" + std::string(line.substr(0, cut)) + "“";
    if (cut < line.size()) {
        text += "…";
    }
    return text;
}

}  // namespace vexal::konv
