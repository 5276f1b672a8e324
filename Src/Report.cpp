// The report window: the one place the add-on's lines are written.
#include "Src/Report.hpp"

#include "kit/Kit.hpp"
#include "kit/Text.hpp"
#include "palette/Palette.hpp"

namespace azm::glue {

void Report(const std::string& text, bool alert) {
    ACAPI_WriteReport(vexal::U(text), alert);
}

void Refuse(const std::string& line, bool alert) {
    Report(kPrefix + line, alert);
    palette::RefreshPalette();
}

}  // namespace azm::glue
