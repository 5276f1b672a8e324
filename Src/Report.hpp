// The add-on's lines in the report window, and the lines that more than one
// command says.
#pragma once

#include <string>

#include "north/Said.hpp"

namespace azm::glue {

// The prefix of every line the add-on writes.
inline const std::string kPrefix = azm::Said("vexal. Azimora: ");
inline const std::string kStateUnreadable =
    azm::Said("stav doplňku se nepodařilo přečíst z projektu, sever zůstal beze změny.");
inline const std::string kPlaceUnreadable = azm::Said("Umístění projektu se nepodařilo přečíst.");

// One line to the report window; `alert` also brings it up in an alert.
void Report(const std::string& text, bool alert);
// A request refused: the add-on's line, then the palette shown afresh, so that
// its box, field or pop-up does not keep what did not take.
void Refuse(const std::string& line, bool alert);

}  // namespace azm::glue
