// The host's API as the add-on calls it: every ACAPI_ function, the memory
// handles and the resource-string call, on the simulated host's state.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "HostImpl.hpp"
#include "sim/Resources.hpp"

using sim::Host;

namespace {

Host::Impl& H() {
    return Host::Instance().Internal();
}

// Logs the call; returns from the calling function with the switch's code.
#define AZM_ENTER(name)                  \
    if (auto failed__ = H().Enter(name)) \
        return *failed__;

using sim::HandleBlock;

HandleBlock* Block(GSConstHandle h) {
    // The handle points at the block's first member.
    return reinterpret_cast<HandleBlock*>(const_cast<GSHandle>(h));
}

bool Known(GSConstHandle h) {
    Host::Impl& s = H();
    std::lock_guard<std::mutex> lock(s.handleMutex);
    return s.liveHandles.count(const_cast<GSHandle>(h)) != 0;
}

void CopyName(GS::uchar_t* out, const std::string& utf8) {
    const GS::UniString u(utf8.c_str());
    const std::size_t n = std::min<std::size_t>(u.GetLength(), API_UniLongNameLen - 1);
    std::memcpy(out, u.ToUStr(), n * sizeof(GS::uchar_t));
    out[n] = 0;
}

// The menu a menu item reference names; BADPARS without the reference or the
// flags, BADID when it names no registered menu or no item.
GSErrCode FindMenuItem(const API_MenuItemRef* ref, const GSFlags* flags, Host::Impl::Menu** menu) {
    if (ref == nullptr || flags == nullptr)
        return APIERR_BADPARS;
    *menu = H().FindMenu(ref->menuResID);
    if (*menu == nullptr || ref->itemIndex < 1)
        return APIERR_BADID;
    return NoError;
}

// Hands out a copy of one setting of the open project.
template <class T>
GSErrCode ReadSetting(T* out, T sim::Project::*setting) {
    if (out == nullptr)
        return APIERR_BADPARS;
    if (!H().project)
        return APIERR_NOPLAN;
    *out = (*H().project).*setting;
    return NoError;
}

// Takes a written place but for the sun's angles, which the host derives;
// returns the north it had before.
double TakePlace(Host::Impl& s, const API_PlaceInfo& written) {
    const double old = s.project->place.north;
    API_PlaceInfo taken = written;
    taken.sunAngXY = s.project->place.sunAngXY;
    taken.sunAngZ = s.project->place.sunAngZ;
    s.project->place = taken;
    return old;
}

}  // namespace

// ================================================================ handles

GSHandle BMAllocateHandle(GSSize nBytes, GSFlags flags, short actionCode) {
    (void)flags;
    (void)actionCode;
    if (H().Enter("BMAllocateHandle", true) || nBytes < 0)
        return nullptr;
    return H().NewHandle(std::string(std::size_t(nBytes), '\0'));
}

GSSize BMGetHandleSize(GSConstHandle handle) {
    (void)H().Enter("BMGetHandleSize", true);
    if (handle == nullptr || !Known(handle))
        return 0;
    return Block(handle)->size;
}

GSErrCode BMKillHandle(GSHandle* handle) {
    (void)H().Enter("BMKillHandle", true);
    if (handle == nullptr || *handle == nullptr)
        return NoError;
    Host::Impl& s = H();
    {
        std::lock_guard<std::mutex> lock(s.handleMutex);
        if (s.liveHandles.erase(*handle) == 0) {
            std::fprintf(
                stderr,
                "host: BMKillHandle of a handle the host never gave out (or freed twice)\n");
            return APIERR_BADPARS;
        }
    }
    HandleBlock* b = Block(*handle);
    delete[] b->data;
    delete b;
    *handle = nullptr;
    return NoError;
}

// ============================================================== resources

bool RSGetIndString(GS::UniString* str, GSResID resID, Int32 index, GSResModule resModule) {
    if (H().Enter("RSGetIndString") || str == nullptr)
        return false;
    const auto text = sim::ResourceString(resModule, resID, index);
    if (!text)
        return false;
    *str = GS::UniString(text->c_str(), CC_UTF8);
    return true;
}

void ACAPI_KeepInMemory(bool keepIt) {
    if (H().Enter("ACAPI_KeepInMemory"))
        return;
    H().keepInMemory = keepIt;
}

// ================================================================== menus

GSErrCode ACAPI_MenuItem_RegisterMenu(short menuStrResID, short promptStrResID,
                                      APIMenuCodeID menuPosCode, GSFlags menuFlags) {
    AZM_ENTER("ACAPI_MenuItem_RegisterMenu");
    Host::Impl& s = H();
    if (s.FindMenu(menuStrResID) != nullptr)
        return APIERR_GENERAL;
    if (s.resModule != 0 && sim::FindResource(s.resModule, "STRS", menuStrResID) == nullptr) {
        s.HostSays("menu registration: the add-on has no string resource " +
                   std::to_string(menuStrResID));
        return APIERR_BADID;
    }
    Host::Impl::Menu m;
    m.resID = menuStrResID;
    m.promptResID = promptStrResID;
    m.position = menuPosCode;
    m.menuFlags = menuFlags;
    s.menus.push_back(m);
    return NoError;
}

GSErrCode ACAPI_MenuItem_InstallMenuHandler(short menuStrResID, APIMenuCommandProc* handlerProc) {
    AZM_ENTER("ACAPI_MenuItem_InstallMenuHandler");
    Host::Impl::Menu* m = H().FindMenu(menuStrResID);
    if (m == nullptr)
        return APIERR_BADID;
    m->handler = handlerProc;
    return NoError;
}

GSErrCode ACAPI_MenuItem_GetMenuItemFlags(const API_MenuItemRef* menuItemRef, GSFlags* itemFlags,
                                          GS::UniString* itemText) {
    AZM_ENTER("ACAPI_MenuItem_GetMenuItemFlags");
    Host::Impl::Menu* m = nullptr;
    if (const GSErrCode err = FindMenuItem(menuItemRef, itemFlags, &m); err != NoError)
        return err;
    *itemFlags = m->itemFlags[menuItemRef->itemIndex];
    if (itemText != nullptr) {
        const auto text = Host::Instance().MenuText(menuItemRef->menuResID, menuItemRef->itemIndex);
        *itemText = GS::UniString(text.value_or("").c_str());
    }
    return NoError;
}

GSErrCode ACAPI_MenuItem_SetMenuItemFlags(const API_MenuItemRef* menuItemRef, GSFlags* itemFlags,
                                          GS::UniString* itemText) {
    AZM_ENTER("ACAPI_MenuItem_SetMenuItemFlags");
    Host::Impl::Menu* m = nullptr;
    if (const GSErrCode err = FindMenuItem(menuItemRef, itemFlags, &m); err != NoError)
        return err;
    m->itemFlags[menuItemRef->itemIndex] = *itemFlags;
    if (itemText != nullptr)
        m->itemTexts[menuItemRef->itemIndex] = itemText->ToUtf8();
    return NoError;
}

// ===================================================== notifications, windows

GSErrCode ACAPI_ProjectOperation_CatchProjectEvent(GSFlags eventTypes,
                                                   APIProjectEventHandlerProc* handlerProc) {
    AZM_ENTER("ACAPI_ProjectOperation_CatchProjectEvent");
    H().projectMask = handlerProc == nullptr ? 0 : eventTypes;
    H().projectHandler = handlerProc;
    return NoError;
}

GSErrCode ACAPI_Notification_CatchViewEvent(GSFlags eventTypes, API_NavigatorMapID mapId,
                                            APIViewEventHandlerProc* handlerProc) {
    AZM_ENTER("ACAPI_Notification_CatchViewEvent");
    H().viewMask = handlerProc == nullptr ? 0 : eventTypes;
    H().viewMap = mapId;
    H().viewHandler = handlerProc;
    return NoError;
}

GSErrCode ACAPI_Window_GetCurrentWindow(API_WindowInfo* windowInfo) {
    AZM_ENTER("ACAPI_Window_GetCurrentWindow");
    return ReadSetting(windowInfo, &sim::Project::current);
}

GSErrCode ACAPI_Navigator_GetNavigatorItem(const API_Guid* guid, API_NavigatorItem* navigatorItem) {
    AZM_ENTER("ACAPI_Navigator_GetNavigatorItem");
    if (guid == nullptr || navigatorItem == nullptr)
        return APIERR_BADPARS;
    if (!H().project)
        return APIERR_NOPLAN;
    const sim::View* v = H().FindViewByGuid(*guid);
    if (v == nullptr)
        return APIERR_BADID;
    CopyName(navigatorItem->uName, v->name);
    std::snprintf(navigatorItem->uiId, sizeof navigatorItem->uiId, "%s", v->name.c_str());
    navigatorItem->guid = *guid;
    navigatorItem->mapId = API_PublicViewMap;
    navigatorItem->db = v->window;
    // The floor plan and the 3D window are told by their type: the item
    // carries no database id for them.
    if (sim::TypeAloneIdentifies(v->window.typeID))
        navigatorItem->db.databaseUnId.elemSetId = APINULLGuid;
    return NoError;
}

// ================================================================ palettes

GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceID,
                                       APIPaletteControlCallBackProc* callBackProc,
                                       GSFlags controlFlags, const API_Guid& paletteGuid) {
    AZM_ENTER("ACAPI_RegisterModelessWindow");
    if (callBackProc == nullptr)
        return APIERR_BADPARS;
    for (const auto& p : H().palettes)
        if (p.referenceID == referenceID || p.guid == paletteGuid)
            return APIERR_GENERAL;
    H().palettes.push_back({referenceID, callBackProc, controlFlags, paletteGuid});
    return NoError;
}

GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceID) {
    AZM_ENTER("ACAPI_UnregisterModelessWindow");
    auto& list = H().palettes;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->referenceID == referenceID) {
            list.erase(it);
            return NoError;
        }
    return APIERR_BADID;
}

// ============================================================ data store

GSErrCode ACAPI_ModulData_Get(API_ModulData* info, const GS::UniString& modulName) {
    AZM_ENTER("ACAPI_ModulData_Get");
    if (info == nullptr)
        return APIERR_BADPARS;
    if (!H().project)
        return APIERR_NOPLAN;
    auto it = H().project->records.find(modulName.ToUtf8());
    if (it == H().project->records.end())
        return APIERR_NOMODULEDATA;
    info->dataVersion = it->second.dataVersion;
    info->platformSign = it->second.platformSign;
    info->dataHdl = H().Has(sim::Quirk::NullHandle) ? nullptr : H().NewHandle(it->second.bytes);
    return NoError;
}

GSErrCode ACAPI_ModulData_Store(const API_ModulData* info, const GS::UniString& modulName) {
    AZM_ENTER("ACAPI_ModulData_Store");
    if (info == nullptr || modulName.IsEmpty())
        return APIERR_BADPARS;
    if (!H().project)
        return APIERR_NOPLAN;
    sim::StoredRecord rec;
    rec.dataVersion = info->dataVersion;
    rec.platformSign = info->platformSign;
    if (info->dataHdl != nullptr) {
        if (!Known(info->dataHdl))
            return APIERR_BADPARS;
        const HandleBlock* b = Block(info->dataHdl);
        rec.bytes.assign(b->data, std::size_t(b->size));
    }
    H().project->records[modulName.ToUtf8()] = rec;
    return NoError;
}

GSErrCode ACAPI_ModulData_Delete(const GS::UniString& modulName) {
    AZM_ENTER("ACAPI_ModulData_Delete");
    if (!H().project)
        return APIERR_NOPLAN;
    return H().project->records.erase(modulName.ToUtf8()) == 0 ? APIERR_BADID : NoError;
}

// ================================================= location, north, sun

GSErrCode ACAPI_GeoLocation_GetPlaceSets(API_PlaceInfo* placeInfo) {
    AZM_ENTER("ACAPI_GeoLocation_GetPlaceSets");
    return ReadSetting(placeInfo, &sim::Project::place);
}

GSErrCode ACAPI_GeoLocation_ChangePlaceSets(API_PlaceInfo* placeInfo) {
    AZM_ENTER("ACAPI_GeoLocation_ChangePlaceSets");
    if (placeInfo == nullptr)
        return APIERR_BADPARS;
    Host::Impl& s = H();
    if (!s.project)
        return APIERR_NOPLAN;
    if (s.project->reservedByOther)
        return APIERR_NOACCESSRIGHT;
    const double old = TakePlace(s, *placeInfo);
    s.SetNorthFromApi(placeInfo->north);
    s.NorthChanged(old);
    return s.Has(sim::Quirk::PlaceSetsErrorButApplied) ? APIERR_GENERAL : NoError;
}

GSErrCode ACAPI_GeoLocation_CanChangePlaceSets(bool* interactive) {
    AZM_ENTER("ACAPI_GeoLocation_CanChangePlaceSets");
    Host::Impl& s = H();
    if (!s.project)
        return APIERR_NOPLAN;
    if (s.project->reservedByOther) {
        if (interactive != nullptr && *interactive)
            s.HostSays("Umístění projektu je rezervováno jiným členem týmu; nelze ho teď změnit.");
        return APIERR_NOTEDITABLE;
    }
    return NoError;
}

GSErrCode ACAPI_GeoLocation_CalcSunOnPlace(API_PlaceInfo* placeInfo) {
    AZM_ENTER("ACAPI_GeoLocation_CalcSunOnPlace");
    if (placeInfo == nullptr)
        return APIERR_BADPARS;
    double az = 0, alt = 0;
    if (!sim::SunOverPlace(*placeInfo, &az, &alt))
        return APIERR_BADPARS;
    placeInfo->sunAngXY = az;
    placeInfo->sunAngZ = alt;
    return NoError;
}

GSErrCode ACAPI_GeoLocation_GetGeoLocation(API_GeoLocation* geoLocation) {
    AZM_ENTER("ACAPI_GeoLocation_GetGeoLocation");
    if (geoLocation == nullptr)
        return APIERR_BADPARS;
    if (!H().project)
        return APIERR_NOPLAN;
    geoLocation->placeInfo = H().project->place;
    geoLocation->surveyPointPosition = H().project->survey;
    geoLocation->geoReferenceData = H().project->geoReference;
    return NoError;
}

GSErrCode ACAPI_GeoLocation_SetGeoLocation(API_GeoLocation* geoLocation) {
    AZM_ENTER("ACAPI_GeoLocation_SetGeoLocation");
    if (geoLocation == nullptr)
        return APIERR_BADPARS;
    Host::Impl& s = H();
    if (!s.project)
        return APIERR_NOPLAN;
    if (s.project->reservedByOther)
        return APIERR_NOACCESSRIGHT;
    if (s.Has(sim::Quirk::IgnoreGeoLocationWrite))
        return NoError;
    const double old = TakePlace(s, geoLocation->placeInfo);
    if (s.Has(sim::Quirk::IgnoreGeoNorth))
        s.project->place.north = old;
    else if (s.Has(sim::Quirk::PartialGeoNorth))
        s.SetNorthFromApi(old + (geoLocation->placeInfo.north - old) / 2);
    else
        s.SetNorthFromApi(geoLocation->placeInfo.north);
    s.project->survey = geoLocation->surveyPointPosition;
    s.project->geoReference = geoLocation->geoReferenceData;
    s.NorthChanged(old);
    return NoError;
}

// ======================================================== 3D view settings

GSErrCode ACAPI_View_Get3DProjectionSets(API_3DProjectionInfo* projectionInfo) {
    AZM_ENTER("ACAPI_View_Get3DProjectionSets");
    return ReadSetting(projectionInfo, &sim::Project::projection);
}

GSErrCode ACAPI_View_Change3DProjectionSets(API_3DProjectionInfo* projectionInfo, bool* changed) {
    AZM_ENTER("ACAPI_View_Change3DProjectionSets");
    if (projectionInfo == nullptr)
        return APIERR_BADPARS;
    Host::Impl& s = H();
    if (!s.project)
        return APIERR_NOPLAN;
    const API_3DProjectionInfo before = s.project->projection;
    s.project->projection = *projectionInfo;
    s.RefreshSun3D();  // a sun of mode 1 is the host's to derive
    if (changed != nullptr)
        *changed = std::memcmp(&before, &s.project->projection, sizeof before) != 0;
    return NoError;
}

// ========================================================== report window

void ACAPI_WriteReport(const GS::UniString& format, bool withDial, ...) {
    if (H().Enter("ACAPI_WriteReport"))
        return;  // a failing report window loses the line
    // The text is taken as it stands: the stand-in never reads the variadic
    // arguments, so a caller's stray '%' cannot make it read what is not there.
    sim::ReportLine line{format.ToUtf8(), withDial};
    H().reports.push_back(line);
    if (H().reportSink)
        H().reportSink(line);
}

// ===================================================== add-on communication

GSErrCode ACAPI_AddOnAddOnCommunication_RegisterSupportedService(GSType cmdID, Int32 cmdVersion) {
    AZM_ENTER("ACAPI_AddOnAddOnCommunication_RegisterSupportedService");
    if (!H().services.insert({cmdID, cmdVersion}).second)
        return APIERR_GENERAL;
    return NoError;
}

GSErrCode ACAPI_AddOnIntegration_InstallModulCommandHandler(GSType cmdID, Int32 cmdVersion,
                                                            APIModulCommandProc* handlerProc) {
    AZM_ENTER("ACAPI_AddOnIntegration_InstallModulCommandHandler");
    if (handlerProc == nullptr)
        return APIERR_BADPARS;
    if (H().services.count({cmdID, cmdVersion}) == 0)
        return APIERR_MODULCMDNOTSUPPORTED;
    H().commandHandlers[{cmdID, cmdVersion}] = handlerProc;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_CallFromEventLoop(const API_ModulID* mdid, GSType cmdID,
                                                          Int32 cmdVersion, GSHandle params,
                                                          bool silentMode,
                                                          APICommandCallBackProc* handlerProc) {
    Host::Impl& s = H();
    if (auto failed = s.Enter("ACAPI_AddOnAddOnCommunication_CallFromEventLoop", true))
        return *failed;
    if (mdid == nullptr)
        return APIERR_BADPARS;
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.push_back({*mdid, cmdID, cmdVersion, params, silentMode, handlerProc});
    return NoError;
}

// ============================================================ preferences

GSErrCode ACAPI_GetPreferences(Int32* version, GSSize* nByte, void* data) {
    AZM_ENTER("ACAPI_GetPreferences");
    if (version == nullptr || nByte == nullptr)
        return APIERR_BADPARS;
    const auto stored = Host::Instance().StoredPreferences();
    if (!stored) {
        *version = 0;
        *nByte = 0;
        return NoError;
    }
    if (data != nullptr) {
        // A size passed in is the buffer's capacity; 0 means "as big as stored".
        const std::size_t room = *nByte > 0 ? std::size_t(*nByte) : stored->bytes.size();
        std::memcpy(data, stored->bytes.data(), std::min(room, stored->bytes.size()));
    }
    *version = stored->version;
    *nByte = GSSize(stored->bytes.size());
    return NoError;
}

GSErrCode ACAPI_SetPreferences(Int32 version, GSSize nByte, const void* data) {
    AZM_ENTER("ACAPI_SetPreferences");
    if (nByte < 0 || (nByte > 0 && data == nullptr))
        return APIERR_BADPARS;
    sim::Preferences p;
    p.version = version;
    if (nByte > 0)
        p.bytes.assign(static_cast<const char*>(data), std::size_t(nByte));
    Host::Instance().PutPreferences(p);
    return NoError;
}
