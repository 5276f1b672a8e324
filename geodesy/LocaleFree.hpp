// Locale-independent text helpers.
//
// The add-on writes numbers with a decimal point into records that other
// machines read, and the host may run with a locale whose decimal separator is
// a comma (cs_CZ). printf-style conversions follow LC_NUMERIC; these do not.
#pragma once

#include <cstddef>
#include <string>

namespace vexal {

// What snprintf("%.*f", decimals, x) gives in the "C" locale, whatever the
// process's locale: a '.' as the decimal point, no grouping, the exact decimal
// rounding of the double (ties by the binary value, as glibc does), and the
// minus sign kept for negative values that round to zero. Non-finite values
// give "nan", "-nan", "inf" or "-inf", as glibc prints them. A negative
// `decimals` means six, as a negative precision argument does for printf.
// Never throws except std::bad_alloc.
std::string FormatFixed(double x, int decimals);

// Shortens `text` to at most `maxBytes` bytes, never inside a UTF-8 character:
// if the cut would fall within a multi-byte sequence, the whole character goes.
// Text that is already short enough is left alone. Bytes that are not valid
// UTF-8 are treated as single characters (only continuation bytes, 10xxxxxx,
// move the cut).
void CutUtf8(std::string& text, std::size_t maxBytes);

}  // namespace vexal
