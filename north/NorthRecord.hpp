// The text records in which the north state is stored in the project.
//
// The first version (data version 1): "AZM2 <flag> <convergence>
// <cartoNorth>", the flag 1 or 0 and the two angles in degrees with exactly
// ten decimals and a decimal point, e.g. "AZM2 1 7.8331000000 90.0000000000".
// It was stored only while true north was on.
//
// The second (data version 2) also says which project north each state was
// written for, so that a north that Archicad's Undo or its Location dialog
// changed underneath is recognised: "AZM3 <count>" followed by count groups
// "<flag> <convergence> <cartoNorth> <north>", the state written last first,
// then the ones written before it, newest first. It is stored in both modes.
//
// No function here depends on the process's locale: a record written under a
// Czech locale (decimal comma) reads on any machine.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

/// A state with the project north (degrees, in [0, 360)) it was written for.
struct Written {
    State state;
    double north = 90.0;
};

/// The second record: what the add-on wrote last, and before it.
struct Record {
    Written last;
    /// Newest first, at most kEarlierKept.
    std::vector<Written> earlier;
};

/// How many earlier states a record keeps: enough to follow a few steps of
/// Undo and Redo, few enough that a record stays a line.
constexpr std::size_t kEarlierKept = 4;

/**
 * Writes a record as its text.
 *
 * @param[in] rec the record; entries of `earlier` beyond kEarlierKept are
 *   left out.
 * @return "AZM3 <count>" and, for each entry, " %d %.10f %.10f %.10f" as
 *   printf formats it in the "C" locale; never cut.
 **********************************************************************/
std::string SerializeRecord(const Record& rec);

/**
 * Reads a record text with the rules of Deserialize: the magic "AZM3", a
 * count from 1 to 1 + kEarlierKept, then that many groups of a flag and three
 * reals.
 *
 * @param[in] text the record text.
 * @param[out] rec filled only on success.
 * @return false, leaving rec untouched, when the magic differs, the count is
 *   out of range, a field is missing or does not parse, or a real is NaN or
 *   infinite.
 **********************************************************************/
bool DeserializeRecord(const std::string& text, Record& rec);

/**
 * A first-version record as the second version reads it: the state, written
 * for the north it implies (a first-version record was stored only while
 * true north was on, after the north NormDeg(cartoNorth − convergence) had
 * been written), with nothing before it.
 *
 * @param[in] st a state read by Deserialize.
 **********************************************************************/
Record FromFirstVersion(const State& st);

/// How the project's north stands to its record.
enum class Fit {
    /// The north the record's last state was written for.
    Written,
    /// The north of one earlier state: the add-on's own change was undone.
    Undone,
    /// A north no state of the record was written for, or several different
    /// ones were: changed outside the add-on.
    Unexplained
};

/// The state that a record gives for the project's north.
struct Followed {
    Fit fit = Fit::Unexplained;
    /// The state to go by; the default state when Unexplained.
    State state;
};

/**
 * Which of a record's states the project's north is in.
 *
 * @param[in] rec the record.
 * @param[in] north the project's north (degrees).
 * @return Written when north is, within 1e-6°, the last state's north;
 *   else Undone with the earlier state written for it when all earlier states
 *   written for that north are the same; else Unexplained. A non-finite north
 *   is Unexplained.
 **********************************************************************/
Followed Follow(const Record& rec, double north);

/**
 * The record that a change writes.
 *
 * @param[in] old the record the project held, or nullptr.
 * @param[in] before the state the change started from, with the north then.
 * @param[in] now the state written, with the north it leaves.
 * @return now as the last state; before, then old's states newest first, as
 *   the earlier ones, each state and north at most once (also not again as
 *   the last), at most kEarlierKept: a toggle back and forth keeps its two
 *   states, not four copies.
 **********************************************************************/
Record Next(const Record* old, const Written& before, const Written& now);

/**
 * Which of two records a Teamwork receive keeps, when the project's own and
 * a teammate's differ. The location travels with a reservation, the records
 * with a receive, so the project's north may be either member's.
 *
 * @param[in] original the project's record, or nullptr (none, or unreadable).
 * @param[in] incoming the teammate's record, or nullptr.
 * @param[in] north the project's north (degrees).
 * @return true for the incoming record: when it was written for this north,
 *   or else when the project's was not either (nor an undone change of it),
 *   so that what cannot be explained is the teammate's, which a receive
 *   brings whole. False keeps the project's own.
 **********************************************************************/
bool KeepIncoming(const Record* original, const Record* incoming, double north);

}  // namespace azm
