// The report window: the one place the add-on's lines are written.
#include "Src/Report.hpp"

#include "Src/Boundary.hpp"
#include "Src/Shown.hpp"
#include "kit/Kit.hpp"
#include "kit/Texts.hpp"

namespace azm::glue {

void Say(const std::string& line, Voice voice) {
    // The line is the argument, never the format: a '%' in it (a typed name,
    // a member's name) would read arguments that are not there.
    const GS::UniString text = UText(res::line::kPrefix, {line});
    // Nobody asked for what a notification does: no alert comes up for it.
    const bool alert = voice == Voice::Alert && !AnsweringNotification();
    ACAPI_WriteReport("%T", alert, text.ToPrintf());
}

void Say(TextId line, Voice voice) {
    Say(Text(line), voice);
}

void Refuse(const std::string& line, Voice voice) {
    Say(line, voice);
    TellShownChanged();
}

void Refuse(TextId line, Voice voice) {
    Refuse(Text(line), voice);
}

}  // namespace azm::glue
