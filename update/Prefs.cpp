#include <cstdio>

#include "update/Update.hpp"

namespace vexal::update {

std::string LoadAnnounced() {
    Prefs prefs;
    Int32 version = 0;
    GSSize size = 0;
    if (ACAPI_GetPreferences(&version, &size, nullptr) != NoError || version != kPrefsVersion ||
        size != GSSize(sizeof prefs))
        return {};
    if (ACAPI_GetPreferences(&version, &size, &prefs) != NoError)
        return {};
    // A record without a zero byte is cut at 23 bytes.
    prefs.text[sizeof prefs.text - 1] = 0;
    return prefs.text;
}

void SaveAnnounced(const std::string& version) {
    Prefs prefs;
    std::snprintf(prefs.text, sizeof prefs.text, "%s", version.c_str());
    (void)ACAPI_SetPreferences(kPrefsVersion, GSSize(sizeof prefs), &prefs);
}

}  // namespace vexal::update
