// Per-view north modes: which north a view of the View Map wants, the map
// from view key to mode, and the text record in which the map is stored:
//
//   AZMV1
//   <key> <mode>
//   ...
//
// one line per entry in key order, each ended by a line feed. Neither function
// of the record depends on the process's locale.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "north/NorthState.hpp"

namespace azm {

/// A view's north mode. The values are the numbers in the stored text; the
/// palette's pop-up lists the modes in this order (item = value + 1).
enum ViewMode : std::int32_t {
    KeepNorth = 0,   ///< "Sever neměnit": leave the project's north alone.
    CartoNorth = 1,  ///< "Kartografický sever"
    TrueNorth = 2,   ///< "Skutečný sever"
};

/// View key (a View Map item's identifier as text) to mode, in byte-wise key
/// order. An absent key means KeepNorth; SetMode never stores KeepNorth.
using ViewModeMap = std::map<std::string, ViewMode>;

/// The key's mode; KeepNorth when the key is absent.
ViewMode ModeOf(const ViewModeMap& map, const std::string& key);

/// KeepNorth erases the key's entry (an absent key is no error); any other
/// mode inserts or overwrites it.
void SetMode(ViewModeMap& map, const std::string& key, ViewMode mode);

/// Whether the mode asks for the other north than the state has: CartoNorth
/// while true north is on, TrueNorth while it is off. KeepNorth and any value
/// outside the enumeration never do.
bool NeedsToggle(const State& st, ViewMode mode);

/**
 * Writes the map as its stored text.
 *
 * @param[in] map the modes.
 * @return "AZMV1\n", then "<key> <mode>\n" per entry in key order. Entries
 *   holding KeepNorth are left out, and so are keys the reader could not give
 *   back whole: an empty key, or one containing white space (blank, tab, line
 *   feed, vertical tab, form feed, carriage return). An empty map gives the
 *   header line alone.
 **********************************************************************/
std::string SerializeViews(const ViewModeMap& map);

/**
 * Reads a stored text.
 *
 * The first line (up to the first line feed, or the whole text) must be
 * exactly "AZMV1". After it, white space of any kind separates the tokens:
 * pairs of a key (a run without white space) and a decimal integer with an
 * optional sign. Pairs with 1 or 2 are kept, a later one overwriting an
 * earlier one for the same key; others are skipped. Reading stops at the end,
 * at a mode that is not a number, or at one out of the int range; what was
 * read before stays.
 *
 * @param[in] text the stored text.
 * @param[out] map replaced as a whole by what was read, when the header is
 *   right; untouched otherwise.
 * @return false only for an empty text or a wrong header.
 **********************************************************************/
bool DeserializeViews(const std::string& text, ViewModeMap& map);

}  // namespace azm
