// The one way the add-on says a line in the report window, and the lines
// that more than one command says.
#pragma once

#include <string>

#include "north/Said.hpp"

namespace azm::glue {

inline const std::string kStateUnreadable =
    azm::Said("stav doplňku se nepodařilo přečíst z projektu, sever zůstal beze změny.");
inline const std::string kViewsUnreadable =
    azm::Said("režimy zobrazení se nepodařilo přečíst z projektu, nic se nezměnilo.");
inline const std::string kNorthUnreadable = azm::Said("Sever projektu se nepodařilo přečíst.");
inline const std::string kPlaceUnreadable = azm::Said("Umístění projektu se nepodařilo přečíst.");

// Whether the host also brings the line up in an alert, which waits for the
// user: only for what the user asked for directly.
enum class Voice { Quiet, Alert };
inline Voice AlertIf(bool alert) {
    return alert ? Voice::Alert : Voice::Quiet;
}

// The add-on's prefix, then `line`, in the report window.
void Say(const std::string& line, Voice voice);
// A request refused: its line, then whoever shows the north told, so that
// the palette's box, field or pop-up does not keep what did not take.
void Refuse(const std::string& line, Voice voice);

}  // namespace azm::glue
