#include "north/NorthRecord.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "geodesy/LocaleFree.hpp"
#include "geodesy/NorthAngles.hpp"

namespace azm {
namespace {

constexpr int kDecimals = 10;

// A reader over the text as sscanf sees it, up to the first NUL. Every scan
// either succeeds and moves past what it took, or fails; the record is then
// rejected as a whole, so where a failed scan leaves the cursor does not
// matter.
class Scanner {
  public:
    explicit Scanner(const std::string& text)
        : p_(text.c_str()), end_(p_ + std::min(text.size(), text.find('\0'))) {}

    bool Literal(const char* word) {
        for (; *word != '\0'; ++word, ++p_) {
            if (p_ == end_ || *p_ != *word) {
                return false;
            }
        }
        return true;
    }

    // A blank of the pattern, and the white space each conversion skips: the
    // "C" locale's isspace, whatever the process's locale says.
    void SkipSpace() {
        while (p_ != end_ && IsSpace(*p_)) {
            ++p_;
        }
    }

    // %d. C gives no defined result for a value beyond int; only whether the
    // value is zero matters here, so any non-zero digit means true and no
    // digit count can overflow anything.
    bool Flag(bool& nonZero) {
        SkipSpace();
        Sign();
        const char* digits = p_;
        nonZero = false;
        while (p_ != end_ && IsDigit(*p_)) {
            nonZero = nonZero || *p_ != '0';
            ++p_;
        }
        return p_ != digits;
    }

    // %lf, as strtod in the "C" locale reads it: the longest prefix that forms
    // a decimal or hexadecimal real; the rest stays in the input. Infinities
    // and NaNs are reported as not finite: the record rejects them anyway.
    bool Real(double& value, bool& finite) {
        SkipSpace();
        const bool negative = Sign();
        finite = true;
        if (p_ != end_ && (*p_ == 'i' || *p_ == 'I' || *p_ == 'n' || *p_ == 'N')) {
            // "inf", "infinity", "nan", "nan(...)", or no number at all.
            finite = false;
            return true;
        }
        if (!Unsigned(value, finite)) {
            return false;
        }
        if (negative) {
            value = -value;
        }
        return true;
    }

    // A count of at most `most`, as %d reads it; false for a sign, no digit
    // or a larger value, however many digits it has.
    bool Count(std::size_t most, std::size_t& count) {
        SkipSpace();
        const char* digits = p_;
        count = 0;
        while (p_ != end_ && IsDigit(*p_)) {
            count = std::min(count * 10 + static_cast<std::size_t>(*p_ - '0'), most + 1);
            ++p_;
        }
        return p_ != digits && count <= most;
    }

  private:
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsHexDigit(char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static int HexValue(char c) {
        if (IsDigit(c)) {
            return c - '0';
        }
        return (c | 0x20) - 'a' + 10;
    }

    bool Sign() {
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) {
            return *p_++ == '-';
        }
        return false;
    }

    bool StartsNumber(const char* q, bool hex) const {
        auto isDigit = hex ? IsHexDigit : IsDigit;
        if (q != end_ && isDigit(*q)) {
            return true;
        }
        return q != end_ && *q == '.' && q + 1 != end_ && isDigit(q[1]);
    }

    // The real after its sign. Its extent is found here, the longest prefix
    // that forms a real, so that a dangling exponent ("1e", "0x1p") stays in
    // the input as strtod leaves it; Round then only rounds. It is given
    // neither the sign (consumed already) nor more than the real.
    bool Unsigned(double& value, bool& finite) {
        bool hex = false;
        if (end_ - p_ >= 2 && p_[0] == '0' && (p_[1] == 'x' || p_[1] == 'X')) {
            // "0x" promises hex digits; without them the item does not match,
            // as in glibc's scanf (strtod alone would take the "0").
            if (!StartsNumber(p_ + 2, true)) {
                return false;
            }
            hex = true;
            p_ += 2;
        } else if (!StartsNumber(p_, false)) {
            return false;
        }
        const char* start = p_;
        const char* last = RealEnd(start, hex);
        bool outOfRange = false;
        if (!Round(start, last, hex, value, outOfRange)) {
            return false;  // cannot happen for a well-formed real
        }
        if (outOfRange) {
            // scanf gives HUGE_VAL for too large a magnitude, and zero for
            // too small a one (a subnormal result is kept as it is).
            finite = !AtLeastOne(start, last, hex);
            value = 0.0;
        }
        p_ = last;
        return true;
    }

    // The well-formed real in [start, last) (hex: its digits after "0x") to
    // the nearest double, by strtod, which rounds as the platform's scanf
    // does. The platform's C++ library may lack a floating-point from_chars
    // (macOS's does), so strtod is given the decimal point of the locale in
    // force instead of '.', and the result does not depend on the locale.
    // outOfRange: the magnitude overflowed, or underflowed to zero.
    static bool Round(const char* start, const char* last, bool hex, double& value,
                      bool& outOfRange) {
        const char* point = std::localeconv()->decimal_point;
        std::string text = hex ? "0x" : "";
        for (const char* q = start; q != last; ++q) {
            if (*q == '.') {
                text += point;
            } else {
                text += *q;
            }
        }
        char* end = nullptr;
        errno = 0;
        value = std::strtod(text.c_str(), &end);
        outOfRange = errno == ERANGE && (std::isinf(value) || value == 0.0);
        return end == text.c_str() + text.size();
    }

    // The end of the longest real from q on: digits with at most one point
    // among them (at least one digit, which the caller saw), then an exponent
    // only if it has a digit: 'e' for a decimal, 'p' for a hex real, an
    // optional sign and decimal digits.
    const char* RealEnd(const char* q, bool hex) const {
        const auto isDigit = hex ? IsHexDigit : IsDigit;
        while (q != end_ && isDigit(*q)) {
            ++q;
        }
        if (q != end_ && *q == '.') {
            ++q;
            while (q != end_ && isDigit(*q)) {
                ++q;
            }
        }
        if (q != end_ && (*q | 0x20) == (hex ? 'p' : 'e')) {
            const char* e = q + 1;
            if (e != end_ && (*e == '+' || *e == '-')) {
                ++e;
            }
            if (e != end_ && IsDigit(*e)) {
                while (e != end_ && IsDigit(*e)) {
                    ++e;
                }
                q = e;
            }
        }
        return q;
    }

    // Whether the well-formed real in [q, last) has a magnitude of at least
    // one, from the place of its first non-zero digit and its exponent. Used
    // only for values out of the double's range, which are never all zeros.
    static bool AtLeastOne(const char* q, const char* last, bool hex) {
        // Power of the radix (16 or 10) of the first non-zero digit, or for a
        // hexadecimal real its power of two.
        std::int64_t place = 0;
        bool found = false;
        bool afterPoint = false;
        const auto isDigit = hex ? IsHexDigit : IsDigit;
        for (; q != last && (isDigit(*q) || *q == '.'); ++q) {
            if (*q == '.') {
                afterPoint = true;
            } else if (!found && *q != '0') {
                found = true;
                place = afterPoint ? place - 1 : 0;
                if (hex) {
                    // From the hex digit's place to its leading bit.
                    const int digit = HexValue(*q);
                    place = place * 4 + (digit >= 8 ? 3 : digit >= 4 ? 2 : digit >= 2 ? 1 : 0);
                }
            } else if (found && !afterPoint) {
                place += hex ? 4 : 1;
            } else if (!found && afterPoint) {
                --place;
            }
        }
        // The exponent, saturated far beyond any double's range.
        std::int64_t exponent = 0;
        if (q != last) {
            ++q;  // 'e' or 'p'
            bool negative = false;
            if (*q == '+' || *q == '-') {
                negative = *q++ == '-';
            }
            for (; q != last; ++q) {
                exponent = std::min<std::int64_t>(exponent * 10 + (*q - '0'), 1'000'000'000);
            }
            if (negative) {
                exponent = -exponent;
            }
        }
        return place + exponent >= 0;
    }

    const char* p_;
    const char* end_;
};

// A real that must be finite; the record is rejected otherwise.
bool FiniteReal(Scanner& in, double& value) {
    bool finite = false;
    return in.Real(value, finite) && finite;
}

// " <flag> <convergence> <cartoNorth>", shared by both versions.
void AppendState(std::string& text, const State& st) {
    text += ' ';
    text += st.trueNorthOn ? '1' : '0';
    text += ' ';
    text += vexal::FormatFixed(st.convergence, kDecimals);
    text += ' ';
    text += vexal::FormatFixed(st.cartoNorth, kDecimals);
}

bool ReadState(Scanner& in, State& st) {
    bool flag = false;
    double conv = 0.0;
    double carto = 0.0;
    if (!in.Flag(flag) || !FiniteReal(in, conv) || !FiniteReal(in, carto)) {
        return false;
    }
    st = State{flag, conv, carto};
    return true;
}

bool SameState(const State& a, const State& b) {
    return a.trueNorthOn == b.trueNorthOn && a.convergence == b.convergence &&
           a.cartoNorth == b.cartoNorth;
}

bool SameWritten(const Written& a, const Written& b) {
    return SameState(a.state, b.state) && a.north == b.north;
}

// The tolerance of a north read back from the host against the one recorded:
// the record keeps ten decimals, the host radians.
constexpr double kSameNorthDeg = 1e-6;

bool SameNorth(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0)) <= kSameNorthDeg;
}

}  // namespace

std::string Serialize(const State& st) {
    std::string text = "AZM2";
    AppendState(text, st);
    return text;
}

bool Deserialize(const std::string& text, State& st) {
    Scanner in(text);
    State read;
    if (!in.Literal("AZM2") || !ReadState(in, read)) {
        return false;
    }
    st = read;
    return true;
}

std::string SerializeRecord(const Record& rec) {
    const std::size_t earlier = std::min(rec.earlier.size(), kEarlierKept);
    std::string text = "AZM3 " + std::to_string(1 + earlier);
    auto append = [&text](const Written& w) {
        AppendState(text, w.state);
        text += ' ';
        text += vexal::FormatFixed(w.north, kDecimals);
    };
    append(rec.last);
    for (std::size_t i = 0; i < earlier; ++i) {
        append(rec.earlier[i]);
    }
    return text;
}

bool DeserializeRecord(const std::string& text, Record& rec) {
    Scanner in(text);
    std::size_t count = 0;
    if (!in.Literal("AZM3") || !in.Count(1 + kEarlierKept, count) || count == 0) {
        return false;
    }
    Record read;
    for (std::size_t i = 0; i < count; ++i) {
        Written w;
        if (!ReadState(in, w.state) || !FiniteReal(in, w.north)) {
            return false;
        }
        if (i == 0) {
            read.last = w;
        } else {
            read.earlier.push_back(w);
        }
    }
    rec = std::move(read);
    return true;
}

Record FromFirstVersion(const State& st) {
    Record rec;
    rec.last.state = st;
    rec.last.north = st.trueNorthOn ? vexal::TrueNorthDeg(st.cartoNorth, st.convergence)
                                    : vexal::NormDeg(st.cartoNorth);
    return rec;
}

Followed Follow(const Record& rec, double north) {
    Followed out;
    if (!std::isfinite(north)) {
        return out;
    }
    if (SameNorth(north, rec.last.north)) {
        out.fit = Fit::Written;
        out.state = rec.last.state;
        return out;
    }
    const Written* found = nullptr;
    for (const Written& w : rec.earlier) {
        if (!SameNorth(north, w.north)) {
            continue;
        }
        if (found != nullptr && !SameState(found->state, w.state)) {
            return out;  // two answers: none is taken
        }
        found = &w;
    }
    if (found != nullptr) {
        out.fit = Fit::Undone;
        out.state = found->state;
    }
    return out;
}

Record Next(const Record* old, const Written& before, const Written& now) {
    Record rec;
    rec.last = now;
    auto keep = [&rec](const Written& w) {
        if (rec.earlier.size() == kEarlierKept) {
            return;
        }
        if (SameWritten(rec.last, w)) {
            return;
        }
        for (const Written& kept : rec.earlier) {
            if (SameWritten(kept, w)) {
                return;
            }
        }
        rec.earlier.push_back(w);
    };
    keep(before);
    if (old != nullptr) {
        keep(old->last);
        for (const Written& w : old->earlier) {
            keep(w);
        }
    }
    return rec;
}

bool KeepIncoming(const Record* original, const Record* incoming, double north) {
    if (incoming == nullptr) {
        return original == nullptr;
    }
    if (original == nullptr) {
        return true;
    }
    const Fit in = Follow(*incoming, north).fit;
    const Fit own = Follow(*original, north).fit;
    if (in == Fit::Written || own == Fit::Unexplained) {
        return true;
    }
    // The project's own fits better: written for this north, or undone to it.
    return own != Fit::Written && in == Fit::Undone;
}

}  // namespace azm
