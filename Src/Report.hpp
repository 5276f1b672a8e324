// The one way the add-on says a line in the report window, and the lines
// that more than one command says.
#pragma once

#include <string>

#include "north/Wording.hpp"

namespace azm::glue {

// Whether the host also brings the line up in an alert, which waits for the
// user: only for what the user asked for directly.
enum class Voice { Quiet, Alert };
inline Voice AlertIf(bool alert) {
    return alert ? Voice::Alert : Voice::Quiet;
}

// The add-on's prefix, then `line`, in the report window.
void Say(const std::string& line, Voice voice);
void Say(TextId line, Voice voice);
// A request refused: its line, then whoever shows the north told, so that
// the palette's box, field or pop-up does not keep what did not take.
void Refuse(const std::string& line, Voice voice);
void Refuse(TextId line, Voice voice);

}  // namespace azm::glue
