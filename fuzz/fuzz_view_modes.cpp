// Feeds arbitrary text to the view-mode record reader. Besides crashes it
// checks that a map that was read holds only what the reader may give, writes
// a text that reads back as the same map and writes the same text again, and
// that a rejected text leaves the target alone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "north/ViewModes.hpp"

namespace {

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const azm::ViewModeMap sentinel{{"sentinel", azm::TrueNorth}};
    azm::ViewModeMap map = sentinel;
    if (!azm::DeserializeViews(text, map)) {
        Check(map == sentinel);
        return 0;
    }
    for (const auto& [key, mode] : map) {
        Check(!key.empty() && key.find_first_of(" \t\n\v\f\r") == std::string::npos);
        Check(mode == azm::CartoNorth || mode == azm::TrueNorth);
    }

    const std::string first = azm::SerializeViews(map);
    azm::ViewModeMap again = sentinel;
    Check(azm::DeserializeViews(first, again));
    Check(again == map);
    Check(azm::SerializeViews(again) == first);
    return 0;
}
