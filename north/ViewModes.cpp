#include "north/ViewModes.hpp"

#include <locale>
#include <sstream>
#include <utility>

namespace azm {
namespace {

constexpr const char* kHeader = "AZMV1";

// The white space the reader splits on: that of the classic locale, which the
// reading stream uses.
bool HoldsWhiteSpace(const std::string& key) {
    return key.find_first_of(" \t\n\v\f\r") != std::string::npos;
}

}  // namespace

ViewMode ModeOf(const ViewModeMap& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? KeepNorth : it->second;
}

void SetMode(ViewModeMap& map, const std::string& key, ViewMode mode) {
    if (mode == KeepNorth) {
        map.erase(key);
    } else {
        map[key] = mode;
    }
}

bool NeedsToggle(const State& st, ViewMode mode) {
    switch (mode) {
        case CartoNorth:
            return st.trueNorthOn;
        case TrueNorth:
            return !st.trueNorthOn;
        default:
            return false;
    }
}

std::string SerializeViews(const ViewModeMap& map) {
    std::string text = kHeader;
    text += '\n';
    for (const auto& [key, mode] : map) {
        // A key with white space would split on reading and take every later
        // entry with it; view keys never hold any, so leaving it out loses
        // nothing real.
        if (mode == KeepNorth || key.empty() || HoldsWhiteSpace(key)) {
            continue;
        }
        text += key;
        text += ' ';
        text += std::to_string(static_cast<std::int32_t>(mode));
        text += '\n';
    }
    return text;
}

bool DeserializeViews(const std::string& text, ViewModeMap& map) {
    if (text.empty()) {
        return false;
    }
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string header;
    std::getline(in, header);
    if (header != kHeader) {
        return false;
    }
    ViewModeMap read;
    std::string key;
    int mode = 0;
    while (in >> key >> mode) {
        if (mode == CartoNorth || mode == TrueNorth) {
            read[key] = static_cast<ViewMode>(mode);
        }
    }
    map = std::move(read);
    return true;
}

}  // namespace azm
