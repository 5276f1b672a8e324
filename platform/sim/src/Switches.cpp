// Switches that make host calls fail, the call log, and the error codes by name.
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "HostImpl.hpp"

namespace sim {
namespace {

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
    "ACAPI_SurveyPoint_IsSurveyPointLocked",
    "ACAPI_SurveyPoint_SetSurveyPointLocked",
    "ACAPI_Teamwork_ReserveLockable",
    "ACAPI_Teamwork_ReleaseLockable",
    "ACAPI_Teamwork_GetUsernameFromId",
    "ACAPI_View_Get3DProjectionSets",
    "ACAPI_View_Change3DProjectionSets",
    "ACAPI_WriteReport",
    "ACAPI_AddOnAddOnCommunication_RegisterSupportedService",
    "ACAPI_AddOnIntegration_InstallModulCommandHandler",
    "ACAPI_AddOnIntegration_RegisterModulDataHandler",
    "ACAPI_AddOnIntegration_InstallModulDataMergeHandler",
    "ACAPI_CallUndoableCommand",
    "ACAPI_CallCommand",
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
    {APIERR_CANCEL, "APIERR_CANCEL"},
    {APIERR_BADPARS, "APIERR_BADPARS"},
    {APIERR_NOPLAN, "APIERR_NOPLAN"},
    {APIERR_BADID, "APIERR_BADID"},
    {APIERR_NOACCESSRIGHT, "APIERR_NOACCESSRIGHT"},
    {APIERR_NOTEDITABLE, "APIERR_NOTEDITABLE"},
    {APIERR_NOTEAMWORKPROJECT, "APIERR_NOTEAMWORKPROJECT"},
    {APIERR_SERVICEFAILED, "APIERR_SERVICEFAILED"},
    {APIERR_NOMODULEDATA, "APIERR_NOMODULEDATA"},
    {APIERR_REFUSEDCMD, "APIERR_REFUSEDCMD"},
    {APIERR_NEEDSUNDOSCOPE, "APIERR_NEEDSUNDOSCOPE"},
    {APIERR_COMMANDFAILED, "APIERR_COMMANDFAILED"},
    {APIERR_NOTMINE, "APIERR_NOTMINE"},
    {APIERR_UNDOEMPTY, "APIERR_UNDOEMPTY"},
    {APIERR_MODULNOTINSTALLED, "APIERR_MODULNOTINSTALLED"},
    {APIERR_MODULCMDNOTSUPPORTED, "APIERR_MODULCMDNOTSUPPORTED"},
    {APIERR_MODULCMDVERSNOTSUPPORTED, "APIERR_MODULCMDVERSNOTSUPPORTED"},
};

}  // namespace

// ---- switches

void Host::Fail(const std::string& call, GSErrCode code, bool once, int nth, bool throws) {
    std::lock_guard<std::mutex> lock(impl->switchMutex);
    Impl::FailRule rule;
    rule.code = code;
    rule.throws = throws;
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

std::optional<GSErrCode> Host::Impl::Enter(const char* call, bool anyThread) {
    std::optional<FailRule> fired;
    {
        std::lock_guard<std::mutex> lock(switchMutex);
        ++calls[call];
        if (!anyThread && std::this_thread::get_id() != mainThread &&
            offThreadWarned.insert(std::this_thread::get_id()).second)
            std::fprintf(stderr, "host: %s called from a thread other than the main thread\n",
                         call);
        auto it = fails.find(call);
        if (it == fails.end())
            return std::nullopt;
        FailRule& rule = it->second;
        if (rule.remaining == 0) {
            fired = rule;
        } else if (--rule.remaining == 0) {
            fired = rule;
            fails.erase(it);
        }
    }
    if (!fired)
        return std::nullopt;
    // The base library reports its failures by throwing GS exceptions, which
    // a call into the host can pass on to its caller.
    if (fired->throws)
        throw GS::GeneralException(call);
    return fired->code;
}

}  // namespace sim
