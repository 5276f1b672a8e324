// The add-on's preferences, kept across runs in a JSON file by the add-on's key.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "HostImpl.hpp"

namespace sim {

// ---- preferences

void Host::SetPreferencesFile(const std::string& file) {
    impl->prefsFile = file;
    impl->LoadPrefsFile();
}

std::optional<Preferences> Host::StoredPreferences() const {
    if (!impl->attached && impl->pendingPrefs)
        return impl->pendingPrefs;
    auto it = impl->prefs.find(impl->PrefsKey());
    if (it == impl->prefs.end())
        return std::nullopt;
    return it->second;
}

void Host::PutPreferences(const Preferences& prefs) {
    if (!impl->attached) {
        impl->pendingPrefs = prefs;  // the add-on's key is known only once it is loaded
        return;
    }
    impl->prefs[impl->PrefsKey()] = prefs;
    impl->SavePrefsFile();
}

std::string Host::Impl::PrefsKey() const {
    if (moduleId.developerID != 0 || moduleId.localID != 0)
        return std::to_string(moduleId.developerID) + "/" + std::to_string(moduleId.localID);
    if (!modulePath.empty())
        return std::filesystem::path(modulePath).stem().string();
    return "in-process";
}

void Host::Impl::LoadPrefsFile() {
    if (prefsFile.empty())
        return;  // kept in memory only, for this run
    prefs.clear();
    std::error_code ec;
    if (!std::filesystem::exists(prefsFile, ec))
        return;  // no file yet: nothing was ever stored
    const auto unreadable = [&](const std::string& why) {
        HostSays("the preferences file " + prefsFile + " is unreadable (" + why +
                 "); starting without preferences");
        prefs.clear();
    };
    if (std::filesystem::is_directory(prefsFile, ec))
        return unreadable(std::strerror(EISDIR));
    errno = 0;
    std::ifstream in(prefsFile, std::ios::binary);
    if (!in)
        return unreadable(std::strerror(errno != 0 ? errno : EIO));
    try {
        const nlohmann::json doc = nlohmann::json::parse(in);
        if (!doc.is_object())
            return unreadable("it is not a JSON object");
        for (const auto& item : doc.items()) {
            // Named, not bound: clang 14 (the fuzz build) cannot capture a binding.
            const std::string& key = item.key();
            const nlohmann::json& rec = item.value();
            const auto member = [&](const char* name) -> const nlohmann::json& {
                if (!rec.is_object() || !rec.contains(name))
                    throw std::runtime_error("\"" + key + "." + name + "\" is missing");
                return rec[name];
            };
            const nlohmann::json& version = member("version");
            const nlohmann::json& hex = member("hex");
            Preferences p;
            if (!version.is_number_integer() || version.get<std::int64_t>() < INT32_MIN ||
                version.get<std::int64_t>() > INT32_MAX)
                throw std::runtime_error("\"" + key + ".version\" must be a whole number");
            p.version = version.get<Int32>();
            if (!hex.is_string() || !FromHex(hex.get<std::string>(), &p.bytes))
                throw std::runtime_error("\"" + key + ".hex\" is not hexadecimal");
            prefs[key] = p;
        }
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        if (const auto tag = what.find("] "); tag != std::string::npos)
            what.erase(0, tag + 2);
        unreadable(what);
    } catch (const std::exception& e) {
        unreadable(e.what());
    }
}

void Host::Impl::SavePrefsFile() {
    if (prefsFile.empty())
        return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, p] : prefs)
        doc[key] = {{"version", p.version}, {"size", p.bytes.size()}, {"hex", ToHex(p.bytes)}};
    std::error_code ec;
    const auto parent = std::filesystem::path(prefsFile).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    errno = 0;
    std::ofstream out(prefsFile, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << '\n';
    out.close();
    if (!out)
        HostSays("cannot write the preferences file " + prefsFile + ": " +
                 std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace sim
