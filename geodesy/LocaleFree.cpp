#include "geodesy/LocaleFree.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vexal {

std::string FormatFixed(double x, int decimals) {
    if (std::isnan(x)) {
        return std::signbit(x) ? "-nan" : "nan";
    }
    if (std::isinf(x)) {
        return x < 0 ? "-inf" : "inf";
    }
    if (decimals < 0) {
        decimals = 6;
    }
    // The largest double has 309 integer digits; add sign, point and decimals.
    std::string out(static_cast<std::size_t>(decimals) + 320, '\0');
    const std::to_chars_result res =
        std::to_chars(out.data(), out.data() + out.size(), x, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) {
        return std::string();  // cannot happen with the size above
    }
    out.resize(static_cast<std::size_t>(res.ptr - out.data()));
    return out;
}

void CutUtf8(std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return;
    }
    std::size_t cut = maxBytes;
    // text[cut] is the first byte dropped; if it continues a character, that
    // character started before the cut and must go as a whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) {
        --cut;
    }
    text.resize(cut);
}

}  // namespace vexal
