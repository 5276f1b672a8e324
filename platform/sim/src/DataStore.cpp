// The project's add-on data store as the control side sees it.
#include "HostImpl.hpp"

namespace sim {

// ---- data store

std::optional<StoredRecord> Host::Record(const std::string& name) const {
    if (!impl->project)
        return std::nullopt;
    auto it = impl->project->records.find(name);
    if (it == impl->project->records.end())
        return std::nullopt;
    return it->second;
}

void Host::PutRecord(const std::string& name, const StoredRecord& record) {
    if (impl->project)
        impl->project->records[name] = record;
}

std::vector<std::string> Host::RecordNames() const {
    std::vector<std::string> names;
    if (impl->project)
        for (const auto& [name, rec] : impl->project->records) names.push_back(name);
    return names;
}

void Host::RemoveRecord(const std::string& name) {
    if (impl->project)
        impl->project->records.erase(name);
}

}  // namespace sim
