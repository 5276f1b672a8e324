// The resources of a loaded add-on, as the simulated host reads them.
//
// An add-on's resources lie beside its module in two folders, as Archicad
// add-ons lay them out: RFIX/ for what no language changes (the module
// identifier, images) and RINT/ for texts and dialogs. Every *.json file in
// them (RFIX/ first, then RINT/, each in name order) is one JSON object whose
// top-level members are resource kinds; the members of a kind are merged over
// all files:
//
//   "strings":  {"32000": ["name", "description"], "32500": ["menu text"]}
//               string list id -> array of texts; items are numbered from 1
//   "moduleId": {"developerId": 1449551969, "localId": 1098014049}
//   "dialogs":  {"32600": {...}}   the dialog framework's own schema
//   "icons":    {"10003": "img/icon.png"}  relative to the JSON file's folder
//
// A resource defined twice is an error of the add-on; the host says so and
// keeps the first. The host's resource-string call (RSGetIndString) and the
// dialog framework read through the functions below.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "standin/GSRoot.hpp"

namespace sim {

// The resource `id` of `kind` in the given module, or null.
const nlohmann::json* FindResource(GSResModule module, const std::string& kind, int id);
// Item `index` (from 1) of string list `id`; nullopt when there is no such string.
std::optional<std::string> ResourceString(GSResModule module, int id, int index);
// A whole kind (for "moduleId"), or null.
const nlohmann::json* FindResourceKind(GSResModule module, const std::string& kind);
// A path named inside resource `id` of `kind`, resolved against the folder of
// the JSON file that defines that resource. Empty when there is no such resource.
std::filesystem::path ResourcePath(GSResModule module, const std::string& kind, int id,
                                   const std::string& relative);
// The folder that holds RFIX/ and RINT/ (beside the module); empty if unknown.
std::filesystem::path ResourceFolder(GSResModule module);

// ---- the host's side
// Reads the resources beside a module into a new resource module. Problems
// (unreadable JSON, duplicate ids) go to `problems`; what could be read stays.
GSResModule LoadResources(const std::filesystem::path& folder, std::vector<std::string>* problems);
void UnloadResources(GSResModule module);

}  // namespace sim
