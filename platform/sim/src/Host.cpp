// The simulated host's control side and the behaviour it shares with the API.
#include <dlfcn.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "HostImpl.hpp"
#include "sim/MenuString.hpp"
#include "sim/Resources.hpp"
#include "sim/Solar.hpp"

namespace sim {
namespace {

constexpr double kTwoPi = 6.283185307179586;

struct QuirkInfo {
    Quirk quirk;
    const char* name;
    const char* help;
};

const QuirkInfo kQuirks[] = {
    {Quirk::IgnoreGeoNorth, "IgnoreGeoNorth",
     "SetGeoLocation keeps the old north (it still takes the survey point)"},
    {Quirk::PartialGeoNorth, "PartialGeoNorth",
     "SetGeoLocation takes only half of the north change (and the whole survey point)"},
    {Quirk::NorthBelow360ForZero, "NorthBelow360ForZero",
     "a north of exactly 0 written through the API is kept as the double just below 2*pi"},
    {Quirk::PlaceSetsErrorButApplied, "PlaceSetsErrorButApplied",
     "ChangePlaceSets applies the settings and still returns APIERR_GENERAL"},
    {Quirk::NullHandle, "NullHandle",
     "ModulData_Get succeeds for a stored record with a null data handle"},
    {Quirk::SunModeChangesWithNorth, "SunModeChangesWithNorth",
     "a north change switches a 3D sun of mode 1 to mode 0, angles left as they were"},
    {Quirk::SunAnglesInDegrees, "SunAnglesInDegrees",
     "the 3D sun's azimuth and altitude are kept in degrees, not radians"},
    {Quirk::ChangeWindowFirst, "ChangeWindowFirst",
     "opening a View Map view sends window-changed before view-opened"},
    {Quirk::IgnoreGeoLocationWrite, "IgnoreGeoLocationWrite",
     "SetGeoLocation returns 0 and changes nothing (north and survey point stay)"},
    {Quirk::SunTurnsWithNorth, "SunTurnsWithNorth",
     "a north change turns the 3D sun's azimuth by the same angle, whatever its mode"},
    {Quirk::PerspectiveFlipsWithNorth, "PerspectiveFlipsWithNorth",
     "a north change flips the 3D view between perspective and parallel projection"},
};

const char* const kSwitchable[] = {
    "ACAPI_KeepInMemory",
    "ACAPI_MenuItem_RegisterMenu",
    "ACAPI_MenuItem_InstallMenuHandler",
    "ACAPI_MenuItem_GetMenuItemFlags",
    "ACAPI_MenuItem_SetMenuItemFlags",
    "ACAPI_ProjectOperation_CatchProjectEvent",
    "ACAPI_Notification_CatchViewEvent",
    "ACAPI_Window_GetCurrentWindow",
    "ACAPI_Navigator_GetNavigatorItem",
    "ACAPI_RegisterModelessWindow",
    "ACAPI_UnregisterModelessWindow",
    "ACAPI_ModulData_Get",
    "ACAPI_ModulData_Store",
    "ACAPI_ModulData_Delete",
    "ACAPI_GeoLocation_GetPlaceSets",
    "ACAPI_GeoLocation_ChangePlaceSets",
    "ACAPI_GeoLocation_CanChangePlaceSets",
    "ACAPI_GeoLocation_CalcSunOnPlace",
    "ACAPI_GeoLocation_GetGeoLocation",
    "ACAPI_GeoLocation_SetGeoLocation",
    "ACAPI_View_Get3DProjectionSets",
    "ACAPI_View_Change3DProjectionSets",
    "ACAPI_WriteReport",
    "ACAPI_AddOnAddOnCommunication_RegisterSupportedService",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler",
    "ACAPI_AddOnAddOnCommunication_CallFromEventLoop",
    "ACAPI_GetPreferences",
    "ACAPI_SetPreferences",
    "BMAllocateHandle",
    "RSGetIndString",
};

struct ErrorInfo {
    GSErrCode code;
    const char* name;
};
const ErrorInfo kErrors[] = {
    {NoError, "NoError"},
    {APIERR_GENERAL, "APIERR_GENERAL"},
    {APIERR_MEMFULL, "APIERR_MEMFULL"},
    {APIERR_BADPARS, "APIERR_BADPARS"},
    {APIERR_NOPLAN, "APIERR_NOPLAN"},
    {APIERR_BADID, "APIERR_BADID"},
    {APIERR_NOACCESSRIGHT, "APIERR_NOACCESSRIGHT"},
    {APIERR_NOTEDITABLE, "APIERR_NOTEDITABLE"},
    {APIERR_NOMODULEDATA, "APIERR_NOMODULEDATA"},
    {APIERR_REFUSEDCMD, "APIERR_REFUSEDCMD"},
    {APIERR_MODULNOTINSTALLED, "APIERR_MODULNOTINSTALLED"},
    {APIERR_MODULCMDNOTSUPPORTED, "APIERR_MODULCMDNOTSUPPORTED"},
    {APIERR_MODULCMDVERSNOTSUPPORTED, "APIERR_MODULCMDVERSNOTSUPPORTED"},
};

CivilTime MomentOf(const API_PlaceInfo& p, short y, short mo, short d, short h, short mi, short s,
                   bool dst) {
    CivilTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    t.zoneMinutes = p.timeZoneInMinutes;
    t.daylightSaving = dst;
    return t;
}

}  // namespace

bool SunOverPlace(const API_PlaceInfo& p, double* planAzimuthRad, double* altitudeRad) {
    return SunOnPlan(MomentOf(p, p.year, p.month, p.day, p.hour, p.minute, p.second, p.sumTime),
                     p.latitude, p.longitude, p.north, planAzimuthRad, altitudeRad);
}

// ===================================================================== Impl

std::optional<GSErrCode> Host::Impl::Enter(const char* call, bool anyThread) {
    std::lock_guard<std::mutex> lock(switchMutex);
    ++calls[call];
    if (!anyThread && std::this_thread::get_id() != mainThread &&
        offThreadWarned.insert(std::this_thread::get_id()).second)
        std::fprintf(stderr, "host: %s called from a thread other than the main thread\n", call);
    auto it = fails.find(call);
    if (it == fails.end())
        return std::nullopt;
    FailRule& rule = it->second;
    if (rule.remaining == 0)
        return rule.code;
    if (--rule.remaining > 0)
        return std::nullopt;
    const GSErrCode code = rule.code;
    fails.erase(it);
    return code;
}

void Host::Impl::HostSays(const std::string& text) {
    hostMessages.push_back(text);
    if (hostSink)
        hostSink(text);
}

API_Guid Host::Impl::NewGuid() {
    // splitmix64: the same script gives the same GUIDs on every run.
    auto next = [this] {
        std::uint64_t z = (guidState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    GS::Guid g;
    const std::uint64_t a = next(), b = next();
    std::memcpy(g.bytes, &a, 8);
    std::memcpy(g.bytes + 8, &b, 8);
    g.bytes[7] = UInt8((g.bytes[7] & 0x0F) | 0x40);  // version 4 in time_hi_and_version
    g.bytes[8] = UInt8((g.bytes[8] & 0x3F) | 0x80);
    return GSGuid2APIGuid(g);
}

void Host::Impl::RefreshPlaceSun() {
    if (!project)
        return;
    API_PlaceInfo& p = project->place;
    double az = 0, alt = 0;
    if (SunOverPlace(p, &az, &alt)) {
        p.sunAngXY = az;
        p.sunAngZ = alt;
    } else {
        p.sunAngXY = p.sunAngZ = std::nan("");
    }
}

void Host::Impl::RefreshSun3D() {
    if (!project)
        return;
    API_SunAngleSettings& s = sim::SunOf(project->projection);
    if (s.sunPosOpt != API_SunPosition_GivenByDate)
        return;
    const API_PlaceInfo& p = project->place;
    double az = 0, alt = 0;
    if (!SunOnPlan(MomentOf(p, s.year, s.month, s.day, s.hour, s.minute, s.second, s.summerTime),
                   p.latitude, p.longitude, p.north, &az, &alt)) {
        az = alt = std::nan("");
    }
    const double unit = Has(Quirk::SunAnglesInDegrees) ? kDegToRad : 1.0;
    s.sunAzimuth = az / unit;
    s.sunAltitude = alt / unit;
}

void Host::Impl::NorthChanged(double oldRad) {
    if (!project)
        return;
    const double newRad = project->place.north;
    if (std::memcmp(&oldRad, &newRad, sizeof oldRad) != 0) {
        API_3DProjectionInfo& pr = project->projection;
        if (Has(Quirk::SunModeChangesWithNorth) &&
            sim::SunOf(pr).sunPosOpt == API_SunPosition_GivenByDate)
            sim::SunOf(pr).sunPosOpt = API_SunPosition_GivenByAngles;
        if (Has(Quirk::SunTurnsWithNorth)) {
            const double unit = Has(Quirk::SunAnglesInDegrees) ? kDegToRad : 1.0;
            sim::SunOf(pr).sunAzimuth += (newRad - oldRad) / unit;
        }
        if (Has(Quirk::PerspectiveFlipsWithNorth))
            SetProjectionKind(pr, !pr.isPersp);
    }
    RefreshPlaceSun();
    RefreshSun3D();
}

void Host::Impl::SetNorthFromApi(double rad) {
    if (rad == 0.0 && Has(Quirk::NorthBelow360ForZero))
        rad = std::nextafter(kTwoPi, 0.0);
    project->place.north = rad;
}

void Host::Impl::DeliverProjectEvent(API_NotifyEventID id, Int32 param, bool raw) {
    if (projectHandler == nullptr)
        return;
    if (!raw && (projectMask & GSFlags(id)) == 0)
        return;
    (void)projectHandler(id, param);
}

void Host::Impl::DeliverViewEvent(const API_NotifyViewEventType* event, bool raw) {
    if (viewHandler == nullptr)
        return;
    if (!raw && (event == nullptr || (viewMask & GSFlags(event->notifID)) == 0 ||
                 (viewMap != API_UndefinedMap && viewMap != event->mapId)))
        return;
    (void)viewHandler(event);
}

void Host::Impl::MakeCurrent(const API_WindowInfo& window, bool* changed) {
    *changed = !SameWindow(project->current, window);
    project->current = window;
    bool open = false;
    for (const API_WindowInfo& w : project->openWindows) open = open || SameWindow(w, window);
    if (!open)
        project->openWindows.push_back(window);
}

const View* Host::Impl::FindView(const std::string& name) const {
    if (!project)
        return nullptr;
    for (const View& v : project->views)
        if (v.name == name)
            return &v;
    return nullptr;
}

const View* Host::Impl::FindViewByGuid(const API_Guid& guid) const {
    if (!project)
        return nullptr;
    const std::string text = APIGuidToString(guid).ToUtf8();
    for (const View& v : project->views)
        if (v.guid == text)
            return &v;
    return nullptr;
}

Host::Impl::Menu* Host::Impl::FindMenu(short resID) {
    for (Menu& m : menus)
        if (m.resID == resID)
            return &m;
    return nullptr;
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

GSHandle Host::Impl::NewHandle(const std::string& bytes) {
    auto* block = new HandleBlock{new char[bytes.size() + 1](), GSSize(bytes.size())};
    std::memcpy(block->data, bytes.data(), bytes.size());
    GSHandle h = &block->data;
    std::lock_guard<std::mutex> lock(handleMutex);
    liveHandles.insert(h);
    return h;
}

void Host::Impl::DeliverQueued() {
    std::deque<QueuedCall> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        batch.swap(queue);
    }
    for (const QueuedCall& call : batch) {
        GSErrCode result = NoError;
        char id[5] = {char(call.cmdID >> 24), char(call.cmdID >> 16), char(call.cmdID >> 8),
                      char(call.cmdID), 0};
        if (!attached || call.target.developerID != moduleId.developerID ||
            call.target.localID != moduleId.localID) {
            HostSays("module command '" + std::string(id) + "' for add-on " +
                     std::to_string(call.target.developerID) + "/" +
                     std::to_string(call.target.localID) +
                     " not delivered: no such add-on is loaded");
            result = APIERR_MODULNOTINSTALLED;
        } else if (services.count({call.cmdID, call.version}) == 0) {
            HostSays("module command '" + std::string(id) + "' version " +
                     std::to_string(call.version) +
                     " not delivered: the add-on did not register it as a supported service");
            result = APIERR_MODULCMDNOTSUPPORTED;
        } else {
            auto it = commandHandlers.find({call.cmdID, call.version});
            if (it == commandHandlers.end() || it->second == nullptr) {
                HostSays("module command '" + std::string(id) +
                         "' not delivered: no handler is installed for it");
                result = APIERR_MODULCMDNOTSUPPORTED;
            } else {
                result = it->second(call.params, nullptr, call.silent);
            }
        }
        if (call.callBack != nullptr) {
            GSHandle params = call.params;
            call.callBack(&params, nullptr, result);
        }
    }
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
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
}

// ===================================================================== Host

Host::Host() : impl(new Impl) {}

Host& Host::Instance() {
    static Host host;
    return host;
}

void Host::Reset(bool keepPreferences) {
    if (impl->attached)
        (void)Stop();
    const std::string prefsFile = impl->prefsFile;
    auto prefs = impl->prefs;
    const auto mainThread = impl->mainThread;
    auto reportSink = impl->reportSink;
    auto hostSink = impl->hostSink;
    Impl* fresh = new Impl;
    {
        std::lock_guard<std::mutex> lock(impl->handleMutex);
        fresh->liveHandles = impl->liveHandles;  // handles the add-on still holds stay valid
    }
    delete impl;
    impl = fresh;
    impl->mainThread = mainThread;
    impl->reportSink = reportSink;
    impl->hostSink = hostSink;
    if (keepPreferences) {
        impl->prefsFile = prefsFile;
        impl->prefs = prefs;
    }
}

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
    h.resModule = LoadResources(folder, &problems);
    for (const std::string& p : problems) h.HostSays("resource problem: " + p);
    h.moduleId = {0, 0};
    // The platform requires the module identifier as 'MDID' 32500.
    if (const nlohmann::json* id = FindResource(h.resModule, "MDID", kModuleIdResource)) {
        try {
            h.moduleId.developerID = ResourceNumber(id->at("value1"));
            h.moduleId.localID = ResourceNumber(id->at("value2"));
        } catch (const std::exception& e) {
            h.moduleId = {0, 0};
            h.HostSays(std::string("resource problem: MDID 32500: ") + e.what());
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
    r.type = impl->entries.checkEnvironment(&envir);
    impl->addOnName = envir.addOnInfo.name.ToUtf8();
    impl->addOnDescription = envir.addOnInfo.description.ToUtf8();
    told("CheckEnvironment", r.type);
    if (r.type != APIAddon_Normal && r.type != APIAddon_Preload)
        return r;
    if (impl->entries.registerInterface != nullptr)
        r.registerResult = impl->entries.registerInterface();
    told("RegisterInterface", r.registerResult);
    if (r.registerResult != NoError)
        return r;
    if (impl->entries.initialize != nullptr) {
        impl->initializeCalled = true;
        r.initializeCalled = true;
        r.initializeResult = impl->entries.initialize();
        told("Initialize", r.initializeResult);
    }
    return r;
}

GSErrCode Host::Stop(const std::function<void(GSErrCode)>& afterFreeData) {
    if (!impl->attached)
        return NoError;
    GSErrCode result = NoError;
    if (impl->started && impl->entries.freeData != nullptr) {
        result = impl->entries.freeData();
        if (afterFreeData)
            afterFreeData(result);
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

// ---- projects

void Host::NewProject(double latitude, double longitude, double northDeg) {
    if (impl->project)
        CloseProject();
    impl->project =
        NewProjectAt(latitude, longitude, northDeg * kDegToRad, [this] { return impl->NewGuid(); });
    impl->RefreshPlaceSun();
    impl->RefreshSun3D();
    impl->DeliverProjectEvent(APINotify_New, 0, false);
}

bool Host::OpenProject(const std::string& file, std::string* error) {
    std::string ignored;
    Project p;
    if (!ReadProjectFile(file, &p, error ? error : &ignored, [this] { return impl->NewGuid(); }))
        return false;
    if (impl->project)
        CloseProject();
    impl->project = std::move(p);
    impl->RefreshPlaceSun();
    impl->RefreshSun3D();
    impl->DeliverProjectEvent(APINotify_Open, 0, false);
    return true;
}

bool Host::SaveProject(const std::string& file, std::string* error) {
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    if (!impl->project) {
        *error = "no project is open";
        return false;
    }
    return WriteProjectFile(file, *impl->project, error);
}

void Host::CloseProject() {
    if (!impl->project)
        return;
    impl->project.reset();
    impl->DeliverProjectEvent(APINotify_Close, 0, false);
}

bool Host::ProjectOpen() const {
    return impl->project.has_value();
}

std::string Host::ProjectName() const {
    return impl->project ? impl->project->name : std::string();
}

bool Host::ReceiveChanges(const std::string& file, std::string* error) {
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    if (!impl->project) {
        *error = "no project is open";
        return false;
    }
    Project other;
    if (!ReadProjectFile(file, &other, error, [this] { return impl->NewGuid(); }))
        return false;
    impl->project->records = other.records;
    impl->DeliverProjectEvent(APINotify_ReceiveChanges, 0, false);
    return true;
}

// ---- location

void Host::SetLocation(double latitude, double longitude) {
    if (!impl->project)
        return;
    impl->project->place.latitude = latitude;
    impl->project->place.longitude = longitude;
    impl->RefreshPlaceSun();
    impl->RefreshSun3D();
}

void Host::SetNorthDeg(double northDeg) {
    if (!impl->project)
        return;
    const double old = impl->project->place.north;
    impl->project->place.north = northDeg * kDegToRad;
    impl->NorthChanged(old);
}

void Host::SetReserved(bool reservedByOther) {
    if (impl->project)
        impl->project->reservedByOther = reservedByOther;
}

double Host::NorthDeg() const {
    return impl->project ? impl->project->place.north / kDegToRad : std::nan("");
}

API_PlaceInfo Host::Place() const {
    return impl->project ? impl->project->place : API_PlaceInfo{};
}

API_GeoLocation Host::GeoLocation() const {
    API_GeoLocation g{};
    if (impl->project) {
        g.placeInfo = impl->project->place;
        g.surveyPointPosition = impl->project->survey;
        g.geoReferenceData = impl->project->geoReference;
    }
    return g;
}

void Host::SetSurveyPoint(double x, double y, double z) {
    if (impl->project)
        impl->project->survey = {x, y, z};
}

// ---- 3D sun

API_3DProjectionInfo Host::Projection() const {
    return impl->project ? impl->project->projection : API_3DProjectionInfo{};
}

void Host::SetSunMode(Int32 mode) {
    if (!impl->project)
        return;
    sim::SunOf(impl->project->projection).sunPosOpt = API_SunAngleSettings_SunPositionOption(mode);
    impl->RefreshSun3D();
}

void Host::SetPerspective(bool on) {
    if (impl->project)
        SetProjectionKind(impl->project->projection, on);
}

void Host::SetSunDate(unsigned short year, unsigned short month, unsigned short day,
                      unsigned short hour, unsigned short minute, unsigned short second, bool dst) {
    if (!impl->project)
        return;
    API_SunAngleSettings& s = sim::SunOf(impl->project->projection);
    s.year = year;
    s.month = month;
    s.day = day;
    s.hour = hour;
    s.minute = minute;
    s.second = second;
    s.summerTime = dst;
    impl->RefreshSun3D();
}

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

// ---- menus

bool Host::ChooseMenu(short menuResID, short itemIndex) {
    Impl::Menu* m = impl->FindMenu(menuResID);
    if (m == nullptr)
        return false;
    if (m->handler == nullptr) {
        impl->HostSays("the menu command " + std::to_string(menuResID) + " has no handler");
        return true;
    }
    if (m->itemFlags[itemIndex] & API_MenuItemDisabled) {
        impl->HostSays("the menu command " + std::to_string(menuResID) + " is disabled");
        return true;
    }
    // Archicad greys a command out in the windows its menu string does not name.
    const API_WindowTypeID window =
        impl->project ? impl->project->current.typeID : APIWind_FloorPlanID;
    const auto resource = ResourceString(impl->resModule, menuResID, itemIndex);
    if (resource && !AvailableIn(ReadMenuString(*resource), window)) {
        impl->HostSays("the menu command " + std::to_string(menuResID) +
                       " is not available in this window (type " + std::to_string(Int32(window)) +
                       ")");
        return true;
    }
    API_MenuParams params{};
    params.menuItemRef.menuResID = menuResID;
    params.menuItemRef.itemIndex = itemIndex;
    (void)m->handler(&params);
    return true;
}

std::vector<short> Host::MenuResIDs() const {
    std::vector<short> ids;
    for (const Impl::Menu& m : impl->menus) ids.push_back(m.resID);
    return ids;
}

std::optional<GSFlags> Host::MenuFlags(short menuResID, short itemIndex) const {
    Impl::Menu* m = impl->FindMenu(menuResID);
    if (m == nullptr)
        return std::nullopt;
    return m->itemFlags[itemIndex];
}

std::optional<APIMenuCodeID> Host::MenuPosition(short menuResID) const {
    Impl::Menu* m = impl->FindMenu(menuResID);
    if (m == nullptr)
        return std::nullopt;
    return m->position;
}

std::optional<std::string> Host::MenuText(short menuResID, short itemIndex) const {
    Impl::Menu* m = impl->FindMenu(menuResID);
    if (m == nullptr)
        return std::nullopt;
    auto set = m->itemTexts.find(itemIndex);
    if (set != m->itemTexts.end())
        return set->second;
    const auto resource = ResourceString(impl->resModule, menuResID, itemIndex);
    if (!resource)
        return std::nullopt;
    return ReadMenuString(*resource).text;
}

// ---- View Map and windows

const View& Host::AddView(const std::string& name, const std::string* sameDatabaseAs,
                          API_WindowTypeID type) {
    static const View kNone;
    if (!impl->project)
        return kNone;
    View v;
    v.name = name;
    v.guid = APIGuidToString(impl->NewGuid()).ToUtf8();
    v.window.typeID = type;
    if (sameDatabaseAs != nullptr) {
        const View* other = impl->FindView(*sameDatabaseAs);
        if (other == nullptr)
            return kNone;
        v.window = other->window;
    } else if (type == APIWind_FloorPlanID) {
        v.window = impl->project->planWindow;  // one floor plan window for all its views
    } else if (type == APIWind_3DModelID) {
        v.window = impl->project->otherWindow;
    } else {
        v.window.databaseUnId.elemSetId = impl->NewGuid();
    }
    impl->project->views.push_back(v);
    return impl->project->views.back();
}

bool Host::OpenView(const std::string& name) {
    const View* v = impl->FindView(name);
    if (v == nullptr)
        return false;
    const View view = *v;
    API_NotifyViewEventType event{};
    event.notifID = APINotifyView_Opened;
    event.mapId = API_PublicViewMap;
    event.itemGuid = APIGuidFromString(view.guid.c_str());
    bool changed = false;
    impl->MakeCurrent(view.window, &changed);
    if (impl->Has(Quirk::ChangeWindowFirst)) {
        if (changed)
            impl->DeliverProjectEvent(APINotify_ChangeWindow, 0, false);
        impl->DeliverViewEvent(&event, false);
    } else {
        impl->DeliverViewEvent(&event, false);
        if (changed)
            impl->DeliverProjectEvent(APINotify_ChangeWindow, 0, false);
    }
    return true;
}

bool Host::ActivateWindow(const std::string& viewName) {
    const View* v = impl->FindView(viewName);
    if (v == nullptr)
        return false;
    bool open = false;
    for (const API_WindowInfo& w : impl->project->openWindows)
        open = open || SameWindow(w, v->window);
    if (!open)
        return false;
    bool changed = false;
    impl->MakeCurrent(v->window, &changed);
    if (changed)
        impl->DeliverProjectEvent(APINotify_ChangeWindow, 0, false);
    return true;
}

void Host::ActivateOtherWindow() {
    if (!impl->project)
        return;
    bool changed = false;
    impl->MakeCurrent(impl->project->otherWindow, &changed);
    if (changed)
        impl->DeliverProjectEvent(APINotify_ChangeWindow, 0, false);
}

std::vector<View> Host::Views() const {
    return impl->project ? impl->project->views : std::vector<View>();
}

void Host::SendProjectEvent(API_NotifyEventID id, Int32 param) {
    impl->DeliverProjectEvent(id, param, true);
}

void Host::SendViewEvent(Int32 eventId, const std::string* viewName) {
    if (viewName == nullptr) {
        impl->DeliverViewEvent(nullptr, true);
        return;
    }
    API_NotifyViewEventType event{};
    event.notifID = API_NotifyViewEventID(eventId);
    event.mapId = API_PublicViewMap;
    if (const View* v = impl->FindView(*viewName))
        event.itemGuid = APIGuidFromString(v->guid.c_str());
    impl->DeliverViewEvent(&event, true);
}

std::optional<API_WindowInfo> Host::CurrentWindow() const {
    if (!impl->project)
        return std::nullopt;
    return impl->project->current;
}

std::string Host::WindowKey(const API_WindowInfo& window) {
    const std::string type = std::to_string(Int32(window.typeID));
    if (TypeAloneIdentifies(window.typeID))
        return type;
    return type + " " + APIGuidToString(window.databaseUnId.elemSetId).ToUtf8();
}

// ---- palettes

bool Host::PaletteRegistered(Int32 referenceID) const {
    for (const Impl::Palette& p : impl->palettes)
        if (p.referenceID == referenceID)
            return true;
    return false;
}

std::optional<GSErrCode> Host::SendPaletteMessage(API_PaletteMessageID id, GS::IntPtr param) {
    if (impl->palettes.empty())
        return std::nullopt;
    return SendPaletteMessage(impl->palettes.front().referenceID, id, param);
}

std::optional<GSErrCode> Host::SendPaletteMessage(Int32 referenceID, API_PaletteMessageID id,
                                                  GS::IntPtr param) {
    for (const Impl::Palette& p : impl->palettes)
        if (p.referenceID == referenceID && p.callBack != nullptr)
            return p.callBack(referenceID, id, param);
    return std::nullopt;
}

std::vector<Int32> Host::PaletteReferenceIDs() const {
    std::vector<Int32> ids;
    for (const Impl::Palette& p : impl->palettes) ids.push_back(p.referenceID);
    return ids;
}

std::optional<GSFlags> Host::PaletteFlags(Int32 referenceID) const {
    for (const Impl::Palette& p : impl->palettes)
        if (p.referenceID == referenceID)
            return p.flags;
    return std::nullopt;
}

// ---- report window

const std::vector<ReportLine>& Host::Reports() const {
    return impl->reports;
}
void Host::ClearReports() {
    impl->reports.clear();
}
void Host::OnReport(std::function<void(const ReportLine&)> sink) {
    impl->reportSink = std::move(sink);
}
void Host::OnHostMessage(std::function<void(const std::string&)> sink) {
    impl->hostSink = std::move(sink);
}
const std::vector<std::string>& Host::HostMessages() const {
    return impl->hostMessages;
}

// ---- add-on communication and the event loop

GSErrCode Host::PostModuleCommand(GSType cmdID, Int32 version) {
    if (!impl->attached)
        return APIERR_MODULNOTINSTALLED;
    if (impl->services.count({cmdID, version}) == 0)
        return APIERR_MODULCMDNOTSUPPORTED;
    auto it = impl->commandHandlers.find({cmdID, version});
    if (it == impl->commandHandlers.end() || it->second == nullptr)
        return APIERR_MODULCMDNOTSUPPORTED;
    return it->second(nullptr, nullptr, true);
}

void Host::Idle(double seconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    for (;;) {
        impl->DeliverQueued();
        const auto hooks = impl->idleHooks;  // a hook may add another
        for (const auto& hook : hooks) hook();
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Host::OnIdle(std::function<void()> idleHook) {
    impl->idleHooks.push_back(std::move(idleHook));
}

bool Host::ServiceSupported(GSType cmdID, Int32 version) const {
    return impl->services.count({cmdID, version}) != 0;
}

std::size_t Host::QueuedCalls() const {
    std::lock_guard<std::mutex> lock(impl->queueMutex);
    return impl->queue.size();
}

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

// ---- switches

void Host::Fail(const std::string& call, GSErrCode code, bool once, int nth) {
    std::lock_guard<std::mutex> lock(impl->switchMutex);
    Impl::FailRule rule;
    rule.code = code;
    rule.remaining = nth > 0 ? nth : once ? 1 : 0;
    impl->fails[call] = rule;
}

void Host::Heal(const std::string& call) {
    std::lock_guard<std::mutex> lock(impl->switchMutex);
    if (call == "all")
        impl->fails.clear();
    else
        impl->fails.erase(call);
}

void Host::SetQuirk(Quirk quirk, bool on) {
    const std::uint32_t bit = 1u << unsigned(quirk);
    if (on)
        impl->quirks.fetch_or(bit);
    else
        impl->quirks.fetch_and(~bit);
}

bool Host::QuirkOn(Quirk quirk) const {
    return impl->Has(quirk);
}

std::optional<Quirk> Host::QuirkByName(const std::string& name) {
    for (const QuirkInfo& q : kQuirks)
        if (name == q.name)
            return q.quirk;
    return std::nullopt;
}

std::string Host::QuirkName(Quirk quirk) {
    for (const QuirkInfo& q : kQuirks)
        if (q.quirk == quirk)
            return q.name;
    return "?";
}

std::vector<Quirk> Host::AllQuirks() {
    std::vector<Quirk> all;
    for (const QuirkInfo& q : kQuirks) all.push_back(q.quirk);
    return all;
}

std::string Host::QuirkHelp(Quirk quirk) {
    for (const QuirkInfo& q : kQuirks)
        if (q.quirk == quirk)
            return q.help;
    return "";
}

const std::vector<std::string>& Host::SwitchableCalls() {
    static const std::vector<std::string> calls(std::begin(kSwitchable), std::end(kSwitchable));
    return calls;
}

std::map<std::string, int> Host::TakeCalls() {
    std::lock_guard<std::mutex> lock(impl->switchMutex);
    std::map<std::string, int> out;
    out.swap(impl->calls);
    return out;
}

std::size_t Host::LiveHandles() const {
    std::lock_guard<std::mutex> lock(impl->handleMutex);
    return impl->liveHandles.size();
}

std::string Host::ErrorName(GSErrCode code) {
    for (const ErrorInfo& e : kErrors)
        if (e.code == code)
            return code == NoError ? "0" : std::to_string(code) + " (" + e.name + ")";
    return std::to_string(code);
}

std::optional<GSErrCode> Host::ErrorByName(const std::string& text) {
    for (const ErrorInfo& e : kErrors)
        if (text == e.name)
            return e.code;
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used, 0);
        if (used == text.size() && v >= INT32_MIN && v <= UINT32_MAX)
            return GSErrCode(std::uint32_t(v));
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace sim
