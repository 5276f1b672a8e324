// The resources of a loaded add-on, as the simulated host reads them.
//
// An add-on's resources lie beside its module in two folders, as Archicad
// add-ons lay them out: RFIX/ for what no language changes (the module
// identifier, icons and their images in RFIX/Images) and RINT/ for texts and
// dialogs. Every *.json file in them (RFIX/ first, then RINT/, each in name
// order) is written in the JSON resource format that the platform maker's
// resource tools compile: one object whose members are resource types, each a
// list of resources that carry their number in "#id":
//
//   {"STRS": [{"#id": "32000", "name": "…", "items": [{"#id": "1", "text": "…"}]}],
//    "MDID": [{"#id": "32500", "name": "…", "value1": "1", "value2": "2"}],
//    "GICN": [{"#id": "10003", "name": "…", "fileName": "Icon"}],
//    "GDLG": [{"#id": "32600", "type": "Palette", "size": {…}, "controls": […]}]}
//
// A resource, string or control whose "#condition" does not hold on this
// host (it is a macOS host: "+macintosh" holds, "+WINDOWS" does not) is not
// there. The compiled resource numbers string items and dialog controls by
// their place in the list; an "#id" that differs from the place is an error
// of the add-on, and so is a resource defined twice: the host says so, and
// keeps the first. The host's resource-string call (RSGetIndString), its
// menus and the dialog framework read through the functions below.
//
// The texts of RINT/ are the default language's, each {"str": …, "dictId": …};
// the host loads them in its language as the platform maker's tools compile
// them for it (JsonTranslator.py): each dictId's translation from the
// language's XLIFF, R<language>/*.xlf for the default language and
// ResourceLibrary/<language>/XLF/*.xlf for the others.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "standin/GSRoot.hpp"

namespace sim {

// Resource `id` of `type` ("STRS", "GDLG", …) in the given module, or null.
const nlohmann::json* FindResource(GSResModule module, const std::string& type, int id);
// Item `index` (from 1) of string list `id`; nullopt when there is no such string.
std::optional<std::string> ResourceString(GSResModule module, int id, int index);
// The image of icon `id`: RFIX/Images/<fileName>_<w>x<h>.svg, named as the
// platform's resource compiler collects them (the largest if there are
// several). Empty when there is no such icon or image.
std::filesystem::path IconImage(GSResModule module, int id);
// The folder that holds RFIX/ and RINT/ (beside the module); empty if unknown.
std::filesystem::path ResourceFolder(GSResModule module);

// A text of the format: a plain string, or {"str": "…"}; "" if neither.
std::string ResourceText(const nlohmann::json& text);
// Whether the "#condition" of a resource, string or control holds here
// (true when it has none).
bool ConditionHolds(const nlohmann::json& element);

// ---- the host's side
// Reads the resources beside a module into a new resource module, their texts
// in `language` (GSLocalization.h's codes: "CZE", "SLO", "INT", …). Problems
// (unreadable JSON, duplicate ids, no XLIFF for the language, a dictId it
// lacks) go to `problems`; what could be read stays, untranslated texts in
// the default language.
GSResModule LoadResources(const std::filesystem::path& folder, const std::string& language,
                          std::vector<std::string>* problems);
// The same in Czech, the host's own language.
GSResModule LoadResources(const std::filesystem::path& folder, std::vector<std::string>* problems);
void UnloadResources(GSResModule module);

}  // namespace sim
