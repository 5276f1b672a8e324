// The notifier's build settings (the manifest, the download page, the opener)
// and the add-on's module identifier. The settings are defined in a source
// file that CMake generates from them (Settings.cpp.in), the identifier in a
// header it generates from RFIX/Azimora.json, its one home.
#pragma once

#include "update/ModuleId.hpp"

namespace vexal::update::settings {
extern const char kManifestUrl[];
extern const char kPageUrl[];
extern const char kPageLabel[];
// The stand-in's program that opens a URL given as its one argument; empty
// against the kit, whose platforms open pages with the system's call.
extern const char kOpener[];
}  // namespace vexal::update::settings
