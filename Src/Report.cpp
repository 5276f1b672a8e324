// The report window: the one place the add-on's lines are written.
#include "Src/Report.hpp"

#include "Src/Shown.hpp"
#include "kit/Kit.hpp"
#include "kit/Text.hpp"

namespace azm::glue {

namespace {

const std::string kPrefix = azm::Said("vexal. Azimora: ");

}  // namespace

void Say(const std::string& line, Voice voice) {
    ACAPI_WriteReport(vexal::U(kPrefix + line), voice == Voice::Alert);
}

void Refuse(const std::string& line, Voice voice) {
    Say(line, voice);
    TellShownChanged();
}

}  // namespace azm::glue
