#include "tools/azimora-konv/Text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

namespace {

__extension__ typedef unsigned __int128 Wide;

// 10^0 to 10^18, every power of ten below 2^64.
struct Powers {
    std::uint64_t of[19];
    constexpr Powers() : of{} {
        std::uint64_t p = 1;
        for (std::uint64_t& v : of) {
            v = p;
            p *= 10;
        }
    }
};
constexpr Powers kPow10;

// The exact value of a finite x ≠ 0, m·2^-shift with m < 2^53, times
// 10^scale, rounded to an integer half to even as printf rounds the exact
// binary value; false where |x| lies below 2^-61 or from 2^52 on, or the
// result reaches 2^64. to_chars with a precision takes a general path that
// costs more per coordinate than all the parsing; the rows' numbers fit this.
bool ScaledRound(double x, int scale, std::uint64_t& q) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // A normal double is (2^52 + its 52 stored bits)·2^(biased − 1075).
    const int shift = 1075 - biased;
    if (biased == 0 || shift < 1 || shift > 113 || scale < 0 || scale > 18) {
        return false;  // zero, subnormal, too large or too small
    }
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const Wide product = static_cast<Wide>(m) * kPow10.of[scale];
    Wide wide = product >> shift;
    const Wide rest = product - (wide << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (wide & 1) != 0)) {
        ++wide;
    }
    if ((wide >> 64) != 0) {
        return false;
    }
    q = static_cast<std::uint64_t>(wide);
    return true;
}

// The decimal digits of q, `count` of them with leading zeros, two at a time.
void AppendDigits(std::string& out, std::uint64_t q, int count) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[20];
    int i = count;
    for (; i >= 2; i -= 2) {
        const auto pair = static_cast<std::size_t>(q % 100) * 2;
        q /= 100;
        digits[i - 2] = kPairs[pair];
        digits[i - 1] = kPairs[pair + 1];
    }
    if (i == 1) {
        digits[0] = static_cast<char>('0' + q % 10);
    }
    out.append(digits, static_cast<std::size_t>(count));
}

// %.17g of 1 <= |x| < 10^16, whose seventeen digits are q·10^(k-17) with k
// digits before the point, the trailing zeros of the fraction dropped.
bool AppendSignificant17Exact(std::string& out, double x) {
    const double a = std::fabs(x);
    if (!(a >= 1.0 && a < 1e16)) {
        return false;
    }
    int k = 1;
    while (a >= static_cast<double>(kPow10.of[k])) {
        ++k;
    }
    std::uint64_t q = 0;
    if (!ScaledRound(x, 17 - k, q) || q >= kPow10.of[17]) {
        return false;  // rounded up to one more digit: the general path
    }
    if (x < 0.0) {
        out += '-';
    }
    int fractionDigits = 17 - k;
    while (fractionDigits > 0 && q % 10 == 0) {
        q /= 10;
        --fractionDigits;
    }
    AppendDigits(out, q / kPow10.of[fractionDigits], k);
    if (fractionDigits > 0) {
        out += '.';
        AppendDigits(out, q % kPow10.of[fractionDigits], fractionDigits);
    }
    return true;
}

// %.*f of |x| < 10^10 with up to 8 decimals.
bool AppendFixedExact(std::string& out, double x, int decimals) {
    std::uint64_t q = 0;
    if (!(std::fabs(x) < 1e10) || decimals < 0 || decimals > 8 || !ScaledRound(x, decimals, q)) {
        return false;
    }
    if (std::signbit(x)) {
        out += '-';
    }
    const std::uint64_t whole = q / kPow10.of[decimals];
    int wholeDigits = 1;
    while (wholeDigits < 19 && whole >= kPow10.of[wholeDigits]) {
        ++wholeDigits;
    }
    AppendDigits(out, whole, wholeDigits);
    if (decimals > 0) {
        out += '.';
        AppendDigits(out, q % kPow10.of[decimals], decimals);
    }
    return true;
}

}  // namespace

void AppendSignificant17(std::string& out, double x) {
    if (!std::isfinite(x)) {
        out += "nan";
        return;
    }
    if (AppendSignificant17Exact(out, x)) {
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
    if (AppendFixedExact(out, x, decimals)) {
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
