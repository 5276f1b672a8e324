// The text record in which the north state is stored in the project:
// "AZM2 <flag> <convergence> <cartoNorth>", the flag 1 or 0 and the two angles
// in degrees with exactly ten decimals and a decimal point, e.g.
// "AZM2 1 7.8331000000 90.0000000000".
//
// Neither function depends on the process's locale: a record written under a
// Czech locale (decimal comma) reads on any machine.
#pragma once

#include <string>

#include "north/NorthState.hpp"

namespace azm {

/**
 * Writes a state as its record text.
 *
 * @param[in] st the state.
 * @return "AZM2 %d %.10f %.10f" as printf formats it in the "C" locale. The
 *   text is never cut: an absurd value (a damaged record can hold 1e300) is
 *   written whole so that it reads back as it was.
 **********************************************************************/
std::string Serialize(const State& st);

/**
 * Reads a record text, with the rules of sscanf(text, "AZM2 %d %lf %lf") in
 * the "C" locale.
 *
 * The text must begin with "AZM2"; each blank of the pattern matches any run
 * of white space, also none; the numbers may carry a sign; the reals may be
 * decimal or hexadecimal floating point; anything after the third number is
 * ignored. A real is the longest prefix that forms a number, so a dangling
 * exponent ("7e") stays in the input, while "0x" without hex digits after it
 * does not match at all. The text ends at its first NUL byte. Any flag value other than
 * zero, however long its digits, means true. Values are taken as they stand,
 * without normalisation or range check; a real too small for a double reads
 * as zero.
 *
 * @param[in] text the record text.
 * @param[out] st filled only on success.
 * @return false, leaving st untouched, when the magic differs, a field is
 *   missing or does not parse, or either real is NaN or infinite (also when
 *   too large for a double).
 **********************************************************************/
bool Deserialize(const std::string& text, State& st);

}  // namespace azm
