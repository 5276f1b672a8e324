// The add-on's JSON resources, merged per kind over the files of RFIX/ and RINT/.
#include "sim/Resources.hpp"

#include <algorithm>
#include <fstream>
#include <map>

namespace sim {
namespace {

struct ResourceSet {
    std::filesystem::path folder;
    nlohmann::json merged = nlohmann::json::object();     // kind -> key -> value
    std::map<std::string, std::filesystem::path> origin;  // "kind/key" -> defining file
};

std::map<GSResModule, ResourceSet>& Sets() {
    static std::map<GSResModule, ResourceSet> sets;
    return sets;
}

GSResModule gNextModule = 100;

const ResourceSet* Set(GSResModule module) {
    auto it = Sets().find(module);
    return it == Sets().end() ? nullptr : &it->second;
}

}  // namespace

const nlohmann::json* FindResourceKind(GSResModule module, const std::string& kind) {
    const ResourceSet* set = Set(module);
    if (set == nullptr)
        return nullptr;
    auto it = set->merged.find(kind);
    return it == set->merged.end() ? nullptr : &*it;
}

const nlohmann::json* FindResource(GSResModule module, const std::string& kind, int id) {
    const nlohmann::json* all = FindResourceKind(module, kind);
    if (all == nullptr || !all->is_object())
        return nullptr;
    auto it = all->find(std::to_string(id));
    return it == all->end() ? nullptr : &*it;
}

std::optional<std::string> ResourceString(GSResModule module, int id, int index) {
    const nlohmann::json* list = FindResource(module, "strings", id);
    if (list == nullptr || !list->is_array() || index < 1 || std::size_t(index) > list->size() ||
        !(*list)[index - 1].is_string())
        return std::nullopt;
    return (*list)[index - 1].get<std::string>();
}

std::filesystem::path ResourcePath(GSResModule module, const std::string& kind, int id,
                                   const std::string& relative) {
    const ResourceSet* set = Set(module);
    if (set == nullptr)
        return {};
    auto it = set->origin.find(kind + "/" + std::to_string(id));
    if (it == set->origin.end())
        return {};
    return it->second.parent_path() / relative;
}

std::filesystem::path ResourceFolder(GSResModule module) {
    const ResourceSet* set = Set(module);
    return set == nullptr ? std::filesystem::path() : set->folder;
}

GSResModule LoadResources(const std::filesystem::path& folder, std::vector<std::string>* problems) {
    ResourceSet set;
    set.folder = folder;
    for (const char* sub : {"RFIX", "RINT"}) {
        std::error_code ec;
        const auto dir = folder / sub;
        if (!std::filesystem::is_directory(dir, ec))
            continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            nlohmann::json doc;
            try {
                std::ifstream in(file);
                doc = nlohmann::json::parse(in);
            } catch (const std::exception& e) {
                problems->push_back(file.string() + ": " + e.what());
                continue;
            }
            if (!doc.is_object()) {
                problems->push_back(file.string() + ": not a JSON object");
                continue;
            }
            for (auto& [kind, members] : doc.items()) {
                if (!members.is_object()) {
                    problems->push_back(file.string() + ": \"" + kind + "\" is not an object");
                    continue;
                }
                nlohmann::json& target = set.merged[kind];
                for (auto& [key, value] : members.items()) {
                    const std::string where = kind + "/" + key;
                    if (target.contains(key)) {
                        problems->push_back(file.string() + ": " + where +
                                            " is defined again (first in " +
                                            set.origin[where].string() + ")");
                        continue;
                    }
                    target[key] = value;
                    set.origin[where] = file;
                }
            }
        }
    }
    const GSResModule id = gNextModule++;
    Sets()[id] = std::move(set);
    return id;
}

void UnloadResources(GSResModule module) {
    Sets().erase(module);
}

}  // namespace sim
