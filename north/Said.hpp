// Marks a text that the add-on writes to Archicad's report window, a whole
// line or a part of one. The user guide's table of the add-on's lines holds
// every text so marked; its test reads them from the sources.
#pragma once

namespace azm {

constexpr const char* Said(const char* text) {
    return text;
}

}  // namespace azm
