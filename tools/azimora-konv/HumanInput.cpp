#include "tools/azimora-konv/HumanInput.hpp"

#include <cmath>
#include <string>

#include "tools/azimora-konv/Text.hpp"

namespace vexal::konv {
namespace {

constexpr std::string_view kMinus = "\u2212";

bool TakePrefix(std::string_view& s, std::string_view prefix) {
    if (s.substr(0, prefix.size()) != prefix) {
        return false;
    }
    s.remove_prefix(prefix.size());
    return true;
}

bool TakeSuffix(std::string_view& s, std::string_view suffix) {
    if (s.size() < suffix.size() || s.substr(s.size() - suffix.size()) != suffix) {
        return false;
    }
    s.remove_suffix(suffix.size());
    return true;
}

// A sign: ASCII '-', U+2212 or '+'; true when negative.
bool TakeSign(std::string_view& s, bool& given) {
    given = true;
    if (TakePrefix(s, "-") || TakePrefix(s, kMinus)) {
        return true;
    }
    given = TakePrefix(s, "+");
    return false;
}

// An unsigned number with a decimal point or comma, the whole of `s`.
std::optional<double> Unsigned(std::string_view s) {
    if (s.empty() || s[0] == '+' || s[0] == '-') {
        return std::nullopt;  // the sign is taken before
    }
    std::string text(s);
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) {
        if (text.find_first_of(".,", comma + 1) != std::string::npos ||
            text.find('.') != std::string::npos) {
            return std::nullopt;
        }
        text[comma] = '.';
    }
    return ParseNumber(text);
}

bool Whole(double x) {
    return x == std::floor(x);
}

// A hemisphere at the end of `s`, taken off: +1 or -1, or 0 for none.
int TakeHemisphere(std::string_view& s, Axis axis) {
    struct Mark {
        const char* text;
        Axis axis;
        int sign;
    };
    static constexpr Mark kMarks[] = {
        {"s. š.", Axis::Latitude, 1},   {"s.š.", Axis::Latitude, 1},   {"N", Axis::Latitude, 1},
        {"j. š.", Axis::Latitude, -1},  {"j.š.", Axis::Latitude, -1},  {"S", Axis::Latitude, -1},
        {"v. d.", Axis::Longitude, 1},  {"v.d.", Axis::Longitude, 1},  {"E", Axis::Longitude, 1},
        {"z. d.", Axis::Longitude, -1}, {"z.d.", Axis::Longitude, -1}, {"W", Axis::Longitude, -1},
    };
    for (const Mark& m : kMarks) {
        if (TakeSuffix(s, m.text)) {
            s = Trim(s);
            return m.axis == axis ? m.sign : 2;  // 2: the other axis's
        }
    }
    return 0;
}

}  // namespace

std::optional<double> ParseDegrees(std::string_view text, Axis axis) {
    std::string_view s = Trim(text);
    bool signGiven = false;
    const bool negative = TakeSign(s, signGiven);
    const int hemisphere = TakeHemisphere(s, axis);
    if (hemisphere == 2 || (hemisphere != 0 && signGiven)) {
        return std::nullopt;
    }
    // Degrees, then minutes and seconds, each closed by its own mark.
    static constexpr std::string_view kDegree[] = {"°"};
    static constexpr std::string_view kMinute[] = {"′", "'"};
    static constexpr std::string_view kSecond[] = {"″", "\"", "''"};
    const auto part = [&](auto& marks, std::optional<double>& value) {
        for (std::string_view mark : marks) {
            const std::size_t at = s.find(mark);
            if (at != std::string_view::npos) {
                value = Unsigned(Trim(s.substr(0, at)));
                s = Trim(s.substr(at + mark.size()));
                return value.has_value();
            }
        }
        return true;
    };
    std::optional<double> degrees, minutes, seconds;
    if (!part(kDegree, degrees) || !part(kMinute, minutes) || !part(kSecond, seconds)) {
        return std::nullopt;
    }
    if (!s.empty()) {
        if (minutes || seconds) {
            return std::nullopt;  // a bare number only alone or after the degree sign
        }
        if (degrees) {
            return std::nullopt;
        }
        degrees = Unsigned(s);
    }
    if (!degrees) {
        return std::nullopt;
    }
    if ((minutes || seconds) && !Whole(*degrees)) {
        return std::nullopt;
    }
    if (minutes && (*minutes >= 60.0 || (seconds && !Whole(*minutes)))) {
        return std::nullopt;
    }
    if (seconds && *seconds >= 60.0) {
        return std::nullopt;
    }
    // In seconds first, so that whole parts give the very double of the degrees.
    const double value =
        minutes || seconds
            ? (*degrees * 3600.0 + minutes.value_or(0.0) * 60.0 + seconds.value_or(0.0)) / 3600.0
            : *degrees;
    return (negative || hemisphere < 0) ? -value : value;
}

std::optional<double> ParseMetres(std::string_view text) {
    std::string_view s = Trim(text);
    bool signGiven = false;
    const bool negative = TakeSign(s, signGiven);
    if (TakeSuffix(s, "m")) {
        s = Trim(s);
    }
    const std::optional<double> value = Unsigned(s);
    if (!value) {
        return std::nullopt;
    }
    return negative ? -*value : *value;
}

}  // namespace vexal::konv
