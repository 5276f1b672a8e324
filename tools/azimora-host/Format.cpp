// Parsing and text forms of the runner's lines.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Runner.hpp"

namespace runner {

State& Runner() {
    static State state;
    return state;
}

void Out(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::optional<double> ParseNumber(const std::string& word) {
    if (word == "nan" || word == "NaN")
        return std::nan("");
    double v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    // No host record holds an infinity, and "nan(...)" is only a NaN spelt oddly.
    if (ec != std::errc() || p != end || word.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<long long> ParseInteger(const std::string& word) {
    if (word.empty())
        return std::nullopt;
    const bool negative = word[0] == '-';
    std::string digits = negative ? word.substr(1) : word;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits = digits.substr(2);
    }
    long long v = 0;
    const char* end = digits.data() + digits.size();
    auto [p, ec] = std::from_chars(digits.data(), end, v, base);
    if (ec != std::errc() || p != end || digits.empty())
        return std::nullopt;
    return negative ? -v : v;
}

std::optional<bool> ParseOnOff(const std::string& word) {
    if (word == "on" || word == "1" || word == "true" || word == "yes")
        return true;
    if (word == "off" || word == "0" || word == "false" || word == "no")
        return false;
    return std::nullopt;
}

std::string Fixed(double v) {
    if (std::isnan(v))
        return "nan";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10f", v);
    return buf;
}

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 if it is none.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
    const unsigned char c = s[i];
    const std::size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

}  // namespace

std::string Escape(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x80) {
            if (const std::size_t n = Utf8Length(bytes, i)) {
                out.append(bytes, i, n);
                i += n - 1;
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            }
            continue;
        }
        switch (c) {
            case 0:
                out += "\\0";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out;
}

std::optional<std::string> Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i]) {
            case '0':
                out += '\0';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                unsigned v = 0;
                if (i + 2 >= text.size())
                    return std::nullopt;
                auto [p, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, v, 16);
                if (ec != std::errc() || p != text.data() + i + 3)
                    return std::nullopt;
                out += char(v);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string FourChars(GSType code) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += char((code >> shift) & 0xFF);
    return s;
}

}  // namespace runner
