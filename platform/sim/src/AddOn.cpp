// The add-on in the host: loading a module (or attaching one linked into the
// process), its entry functions in Archicad's order, unloading, and what the
// host then forgets of it.
#include <dlfcn.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "HostImpl.hpp"
#include "sim/Resources.hpp"

namespace sim {

// ---- the add-on

namespace {

constexpr int kModuleIdResource = 32500;

// An 'MDID' value: an unsigned 32-bit number, written as text in the format.
UInt32 ResourceNumber(const nlohmann::json& value) {
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    std::size_t used = 0;
    const unsigned long long n = std::stoull(text, &used);
    if (used != text.size() || text[0] == '-' || n > 0xFFFFFFFFull)
        throw std::invalid_argument("\"" + text + "\" is no unsigned 32-bit number");
    return UInt32(n);
}

bool Adopt(Host::Impl& h, const Entries& entries, const std::string& folder, std::string* error) {
    std::vector<std::string> problems;
    h.resModule = LoadResources(folder, h.language, &problems);
    for (const std::string& p : problems) h.HostSays("resource problem: " + p);
    h.moduleId = {0, 0};
    // The platform requires the module identifier as 'MDID' 32500.
    if (const nlohmann::json* id = FindResource(h.resModule, "MDID", kModuleIdResource)) {
        try {
            h.moduleId.developerID = ResourceNumber(id->at("value1"));
            h.moduleId.localID = ResourceNumber(id->at("value2"));
        } catch (const std::exception& e) {
            h.moduleId = {0, 0};
            h.HostSays("resource problem: MDID " + std::to_string(kModuleIdResource) + ": " +
                       e.what());
        }
    }
    if (entries.setImportedFuncAddrs != nullptr) {
        AzmAddOnImports imports{h.resModule};
        const GSErrCode err = entries.setImportedFuncAddrs(AzmAddOnTableVersion, &imports);
        if (err != NoError) {
            *error = "SetImportedFuncAddrs returned " + Host::ErrorName(err);
            UnloadResources(h.resModule);
            h.resModule = 0;
            return false;
        }
    }
    h.entries = entries;
    h.attached = true;
    h.started = false;
    h.initializeCalled = false;
    h.keepInMemory = false;
    h.addOnName.clear();
    h.addOnDescription.clear();
    h.LoadPrefsFile();
    if (h.pendingPrefs) {
        h.prefs[h.PrefsKey()] = *h.pendingPrefs;
        h.pendingPrefs.reset();
        h.SavePrefsFile();
    }
    return true;
}

}  // namespace

bool Host::LoadModule(const std::string& path, std::string* error) {
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    if (impl->attached) {
        *error = "an add-on is already loaded";
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        *error = "the add-on module " + path + " does not exist";
        return false;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        *error = std::string("cannot load ") + path + ": " + dlerror();
        return false;
    }
    auto* getExported =
        reinterpret_cast<AzmGetExportedFuncAddrsProc*>(dlsym(module, "GetExportedFuncAddrs"));
    auto* setImported =
        reinterpret_cast<AzmSetImportedFuncAddrsProc*>(dlsym(module, "SetImportedFuncAddrs"));
    if (getExported == nullptr || setImported == nullptr) {
        *error =
            path + " is not an add-on module (GetExportedFuncAddrs/SetImportedFuncAddrs missing)";
        dlclose(module);
        return false;
    }
    impl->modulePath = std::filesystem::absolute(path, ec).string();
    Entries entries;
    entries.setImportedFuncAddrs = setImported;
    if (!Adopt(*impl, entries, std::filesystem::path(impl->modulePath).parent_path().string(),
               error)) {
        dlclose(module);
        impl->modulePath.clear();
        return false;
    }
    AzmAddOnExports exports{};
    const GSErrCode err = getExported(AzmAddOnTableVersion, &exports);
    if (err != NoError || exports.checkEnvironment == nullptr ||
        exports.registerInterface == nullptr || exports.initialize == nullptr ||
        exports.freeData == nullptr) {
        *error = "GetExportedFuncAddrs returned " + ErrorName(err) + " or an incomplete table";
        UnloadResources(impl->resModule);
        impl->resModule = 0;
        impl->attached = false;
        impl->modulePath.clear();
        dlclose(module);
        return false;
    }
    impl->entries.checkEnvironment = exports.checkEnvironment;
    impl->entries.registerInterface = exports.registerInterface;
    impl->entries.initialize = exports.initialize;
    impl->entries.freeData = exports.freeData;
    impl->module = module;
    return true;
}

void Host::AttachInProcess(const Entries& entries, const std::string& resourceDir) {
    if (impl->attached)
        (void)Stop();
    std::string error;
    impl->modulePath.clear();
    if (!Adopt(*impl, entries, resourceDir, &error))
        impl->HostSays("attach failed: " + error);
}

Host::StartResult Host::Start(
    const std::function<void(const std::string& entry, Int32 result)>& afterEach) {
    auto told = [&](const char* entry, Int32 result) {
        if (afterEach)
            afterEach(entry, result);
    };
    StartResult r;
    if (!impl->attached || impl->entries.checkEnvironment == nullptr)
        return r;
    impl->started = true;
    API_EnvirParams envir{};
    envir.serverInfo = {27, 0, 3001};
    r.type = impl->CallAddOn(
        "CheckEnvironment", [&] { return impl->entries.checkEnvironment(&envir); },
        APIAddon_Unknown);
    impl->addOnName = envir.addOnInfo.name.ToUtf8();
    impl->addOnDescription = envir.addOnInfo.description.ToUtf8();
    told("CheckEnvironment", r.type);
    if (r.type != APIAddon_Normal && r.type != APIAddon_Preload)
        return r;
    if (impl->entries.registerInterface != nullptr)
        r.registerResult = impl->CallAddOn(
            "RegisterInterface", [&] { return impl->entries.registerInterface(); },
            GSErrCode(APIERR_GENERAL));
    told("RegisterInterface", r.registerResult);
    if (r.registerResult != NoError)
        return r;
    if (impl->entries.initialize != nullptr) {
        impl->initializeCalled = true;
        r.initializeCalled = true;
        r.initializeResult = impl->CallAddOn(
            "Initialize", [&] { return impl->entries.initialize(); }, GSErrCode(APIERR_GENERAL));
        told("Initialize", r.initializeResult);
    }
    return r;
}

GSErrCode Host::Stop(const std::function<void(GSErrCode)>& afterFreeData) {
    if (!impl->attached)
        return NoError;
    GSErrCode result = NoError;
    if (impl->started && impl->entries.freeData != nullptr) {
        result = impl->CallAddOn(
            "FreeData", [&] { return impl->entries.freeData(); }, GSErrCode(APIERR_GENERAL));
        if (afterFreeData)
            afterFreeData(result);
        // ACAPinc.h, CatchProjectEvent and CatchViewEvent: "remember to
        // unregister ... with nullptr".
        if (impl->projectHandler != nullptr)
            impl->HostSays("the project event handler was still installed after FreeData");
        if (impl->viewHandler != nullptr)
            impl->HostSays("the view event handler was still installed after FreeData");
    }
    for (const Impl::Palette& p : impl->palettes)
        impl->HostSays("modeless window " + std::to_string(p.referenceID) +
                       " was still registered when the add-on was unloaded");
    impl->ForgetAddOnRegistrations();
    UnloadResources(impl->resModule);
    impl->resModule = 0;
    impl->attached = false;
    impl->started = false;
    impl->entries = Entries();
    if (impl->module != nullptr) {
        dlclose(impl->module);
        impl->module = nullptr;
        if (void* still = dlopen(impl->modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(still);
            impl->HostSays("the module " + impl->modulePath +
                           " stayed in memory after it was unloaded");
        }
    }
    impl->modulePath.clear();
    return result;
}

bool Host::AddOnLoaded() const {
    return impl->attached;
}
std::string Host::AddOnName() const {
    return impl->addOnName;
}
std::string Host::AddOnDescription() const {
    return impl->addOnDescription;
}
bool Host::KeptInMemory() const {
    return impl->keepInMemory;
}
GSResModule Host::AddOnResModule() const {
    return impl->attached ? impl->resModule : 0;
}
API_ModulID Host::AddOnModuleId() const {
    return impl->moduleId;
}
bool Host::Started() const {
    return impl->started;
}
void Host::SetLanguage(const std::string& language) {
    impl->language = language;
}
std::string Host::Language() const {
    return impl->language;
}

void Host::Impl::ForgetAddOnRegistrations() {
    menus.clear();
    projectMask = 0;
    projectHandler = nullptr;
    viewMask = 0;
    viewMap = API_UndefinedMap;
    viewHandler = nullptr;
    palettes.clear();
    services.clear();
    commandHandlers.clear();
    modulDataHandlerRegistered = false;
    mergeHandler = nullptr;
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
}

}  // namespace sim
