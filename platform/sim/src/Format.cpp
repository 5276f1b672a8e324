// printf as ACAPI_WriteReport applies it to its format and arguments: the C
// library's conversions, and the base library's `%T` for a UniString (the
// kit's Environment_Control passes `ToPrintf ()` to it).
#include <cstdio>
#include <string>

#include "HostImpl.hpp"

namespace sim {
namespace {

// Appends what one C conversion directive makes of `value`.
template <class T>
void Append(std::string& out, const std::string& directive, T value) {
    char small[256];
    const int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    if (n < 0)
        return;
    if (std::size_t(n) < sizeof small) {
        out.append(small, std::size_t(n));
        return;
    }
    std::string big(std::size_t(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    out.append(big.data(), std::size_t(n));
}

bool IsFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

}  // namespace

std::string FormatPrintf(const std::string& format, std::va_list args) {
    std::va_list ap;
    va_copy(ap, args);
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        // %[flags][width][.precision][length]conversion, each read as printf does.
        const std::size_t start = i++;
        std::string directive = "%";
        while (i < format.size() && IsFlag(format[i])) directive += format[i++];
        auto number = [&] {
            if (i < format.size() && format[i] == '*') {
                directive += std::to_string(va_arg(ap, int));
                ++i;
                return;
            }
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                directive += format[i++];
        };
        number();
        if (i < format.size() && format[i] == '.') {
            directive += format[i++];
            number();
        }
        std::string length;
        while (i < format.size() && std::string("hlLqjzt").find(format[i]) != std::string::npos)
            length += format[i++];
        if (i >= format.size()) {
            out += format.substr(start);  // a '%' at the end prints as it stands
            break;
        }
        const char conversion = format[i++];
        const bool wide = length == "l" || length == "ll" || length == "q" || length == "j" ||
                          length == "z" || length == "t";
        switch (conversion) {
            case '%':
                out += '%';
                break;
            case 'T': {
                const auto* text = static_cast<const GS::UniString*>(va_arg(ap, const void*));
                out += text != nullptr ? text->ToUtf8() : "(null)";
                break;
            }
            case 'd':
            case 'i':
                if (wide)
                    Append(out, directive + "lld", va_arg(ap, long long));
                else
                    Append(out, directive + "d", va_arg(ap, int));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                if (wide)
                    Append(out, directive + "ll" + conversion, va_arg(ap, unsigned long long));
                else
                    Append(out, directive + conversion, va_arg(ap, unsigned));
                break;
            case 'c':
                Append(out, directive + "c", va_arg(ap, int));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (length == "L")
                    Append(out, directive + "L" + conversion, va_arg(ap, long double));
                else
                    Append(out, directive + conversion, va_arg(ap, double));
                break;
            case 's':
                Append(out, directive + "s", va_arg(ap, const char*));
                break;
            case 'p':
                Append(out, directive + "p", va_arg(ap, void*));
                break;
            default:
                // Not a conversion printf knows: the text as it stands.
                out += format.substr(start, i - start);
                break;
        }
    }
    va_end(ap);
    return out;
}

}  // namespace sim
