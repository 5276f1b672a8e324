// The host's API as the add-on calls it: every ACAPI_ function, the memory
// handles and the resource-string call, on the simulated host's state.
#include <cmath>
#include <cstdarg>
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

// Returns from a writing call that its command scope does not admit.
#define AZM_WRITE(name, kind)                                         \
    if (auto refused__ = H().MayWrite(name, Host::Impl::Write::kind)) \
        return *refused__;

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
    AZM_WRITE("ACAPI_ModulData_Store", NotUndoable);
    sim::StoredRecord rec;
    rec.dataVersion = info->dataVersion;
    rec.platformSign = info->platformSign;
    if (info->dataHdl != nullptr) {
        if (!Known(info->dataHdl))
            return APIERR_BADPARS;
        const HandleBlock* b = Block(info->dataHdl);
        rec.bytes.assign(b->data, std::size_t(b->size));
    }
    if (!H().Has(sim::Quirk::IgnoreRecordStore))
        H().project->records[modulName.ToUtf8()] = rec;
    return NoError;
}

GSErrCode ACAPI_ModulData_Delete(const GS::UniString& modulName) {
    AZM_ENTER("ACAPI_ModulData_Delete");
    if (!H().project)
        return APIERR_NOPLAN;
    AZM_WRITE("ACAPI_ModulData_Delete", NotUndoable);
    auto& records = H().project->records;
    const auto it = records.find(modulName.ToUtf8());
    // ACAPinc.h: a delete with no such section answers APIERR_NOMODULEDATA.
    if (it == records.end())
        return APIERR_NOMODULEDATA;
    if (!H().Has(sim::Quirk::IgnoreRecordDelete))
        records.erase(it);
    return NoError;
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
    AZM_WRITE("ACAPI_GeoLocation_ChangePlaceSets", Place);
    if (!s.project->LocationWritable())
        return APIERR_NOACCESSRIGHT;
    // The lock keeps the north (IsSurveyPointLocked's header); the code is
    // the one SetGeoLocation gives for it in Environment_Control.
    if (s.project->surveyLocked && placeInfo->north != s.project->place.north)
        return APIERR_NOTEDITABLE;
    if (s.Has(sim::Quirk::IgnorePlaceSetsWrite))
        return NoError;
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
    // Only the reservation counts here; the survey point's lock is told by
    // its own call, and the header of this one does not name it.
    if (!s.project->LocationWritable()) {
        // The header: with the flag true (or no flag) the host opens its
        // Location dialog; here it says why instead.
        if (interactive == nullptr || *interactive)
            s.HostSays(
                s.project->ReservedByOther()
                    ? "Umístění projektu je rezervováno jiným členem týmu; nelze ho teď změnit."
                    : "Umístění projektu není rezervované; nelze ho teď změnit.");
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
    AZM_WRITE("ACAPI_GeoLocation_SetGeoLocation", NotUndoable);
    // SetGeoLocation's header: not editable in Teamwork unless reserved.
    if (!s.project->LocationWritable())
        return APIERR_NOTEDITABLE;
    // Environment_Control: refused with APIERR_NOTEDITABLE while the survey
    // point is locked; the lock keeps only the north and the survey point's
    // plan position (SetSurveyPointLocked's header).
    if (s.project->surveyLocked && (geoLocation->placeInfo.north != s.project->place.north ||
                                    geoLocation->surveyPointPosition.x != s.project->survey.x ||
                                    geoLocation->surveyPointPosition.y != s.project->survey.y))
        return APIERR_NOTEDITABLE;
    if (s.Has(sim::Quirk::IgnoreGeoLocationWrite))
        return NoError;
    const double old = TakePlace(s, geoLocation->placeInfo);
    if (s.Has(sim::Quirk::IgnoreGeoNorth))
        s.project->place.north = old;
    else if (s.Has(sim::Quirk::PartialGeoNorth))
        s.SetNorthFromApi(old + (geoLocation->placeInfo.north - old) / 2);
    else
        s.SetNorthFromApi(geoLocation->placeInfo.north);
    if (!s.Has(sim::Quirk::IgnoreGeoSurvey))
        s.project->survey = geoLocation->surveyPointPosition;
    if (s.Has(sim::Quirk::GeoReferenceTextsKept)) {
        API_GeoReferenceData taken = geoLocation->geoReferenceData;
        const API_GeoReferenceData& kept = s.project->geoReference;
        taken.name = kept.name;
        taken.description = kept.description;
        taken.geodeticDatum = kept.geodeticDatum;
        taken.verticalDatum = kept.verticalDatum;
        taken.mapProjection = kept.mapProjection;
        taken.mapZone = kept.mapZone;
        s.project->geoReference = taken;
    } else if (!s.Has(sim::Quirk::GeoReferenceKept)) {
        s.project->geoReference = geoLocation->geoReferenceData;
    }
    s.NorthChanged(old);
    return NoError;
}

// ============================================================ survey point

GSErrCode ACAPI_SurveyPoint_IsSurveyPointLocked(bool* isSurveyPointLocked) {
    AZM_ENTER("ACAPI_SurveyPoint_IsSurveyPointLocked");
    if (isSurveyPointLocked == nullptr)
        return APIERR_BADPARS;
    if (!H().project)
        return APIERR_NOPLAN;
    *isSurveyPointLocked = H().project->surveyLocked;
    return NoError;
}

GSErrCode ACAPI_SurveyPoint_SetSurveyPointLocked(bool* lockedState) {
    AZM_ENTER("ACAPI_SurveyPoint_SetSurveyPointLocked");
    if (lockedState == nullptr)
        return APIERR_BADPARS;
    Host::Impl& s = H();
    if (!s.project)
        return APIERR_NOPLAN;
    // Environment_Control sets the lock in the same command as the
    // geo-location; the host counts it as part of it.
    AZM_WRITE("ACAPI_SurveyPoint_SetSurveyPointLocked", NotUndoable);
    // The lock belongs to the Project Location: in Teamwork it changes only
    // where the location may be written.
    if (!s.project->LocationWritable())
        return APIERR_NOTEDITABLE;
    s.project->surveyLocked = *lockedState;
    return NoError;
}

// ================================================================ Teamwork
// The Project Location's lockable set, as ACAPI_Teamwork_* document it and
// Environment_Control and Teamwork_Control use it.

namespace {

// The set's GUID: fixed, as a set's id is the same in every project.
constexpr API_Guid kGeoLocationSet = {0x6E0C4A11, 0x2B7D, 0x4F3A,
                                      0x9C,       0x51,   {0x0D, 0x7E, 0x3A, 0x44, 0x8B, 0x21}};

bool IsGeoLocationSet(const API_Guid& id) {
    return id == kGeoLocationSet;
}

void Conflicts(const sim::Teamwork& tw, GS::PagedArray<short>* conflicts) {
    if (conflicts == nullptr)
        return;
    conflicts->Clear();
    if (tw.holder != 0 && tw.holder != sim::kThisMember)
        conflicts->Push(tw.holder);
}

}  // namespace

bool ACAPI_Teamwork_HasConnection(void) {
    (void)H().Enter("ACAPI_Teamwork_HasConnection");
    return H().project && H().project->teamwork.shared;
}

bool ACAPI_Teamwork_HasDeleteModifyRight(const API_Guid& objectId) {
    (void)H().Enter("ACAPI_Teamwork_HasDeleteModifyRight");
    const Host::Impl& s = H();
    // A solo project's user may change everything.
    if (!s.project || !s.project->teamwork.shared)
        return true;
    return !IsGeoLocationSet(objectId) || s.project->teamwork.modifyRight;
}

API_LockableStatus ACAPI_Teamwork_GetLockableStatus(const API_Guid& objectId,
                                                    GS::PagedArray<short>* conflicts) {
    (void)H().Enter("ACAPI_Teamwork_GetLockableStatus");
    if (conflicts != nullptr)
        conflicts->Clear();
    const Host::Impl& s = H();
    if (!s.project || !s.project->teamwork.shared || !IsGeoLocationSet(objectId))
        return APILockableStatus_NotExist;
    const sim::Teamwork& tw = s.project->teamwork;
    if (tw.holder == sim::kThisMember)
        return APILockableStatus_Editable;
    if (!tw.serverAvailable)
        return APILockableStatus_NotAvailable;
    if (tw.holder != 0) {
        Conflicts(tw, conflicts);
        return APILockableStatus_Locked;
    }
    return APILockableStatus_Free;
}

API_Guid ACAPI_Teamwork_FindLockableObjectSet(const GS::UniString& objectSetName) {
    (void)H().Enter("ACAPI_Teamwork_FindLockableObjectSet");
    return objectSetName.ToUtf8() == "GeoLocation" ? kGeoLocationSet : APINULLGuid;
}

GSErrCode ACAPI_Teamwork_ReserveLockable(const API_Guid& objectId, GS::PagedArray<short>* conflicts,
                                         bool enableDialogs) {
    AZM_ENTER("ACAPI_Teamwork_ReserveLockable");
    Host::Impl& s = H();
    if (!s.project)
        return APIERR_NOPLAN;
    sim::Teamwork& tw = s.project->teamwork;
    if (!tw.shared)
        return APIERR_NOTEAMWORKPROJECT;
    if (!IsGeoLocationSet(objectId))
        return APIERR_BADID;
    if (tw.holder == sim::kThisMember)
        return NoError;
    if (!tw.serverAvailable || !tw.modifyRight || tw.holder != 0) {
        Conflicts(tw, conflicts);
        if (enableDialogs)
            s.HostSays("Umístění projektu se nepodařilo rezervovat.");
        return APIERR_SERVICEFAILED;
    }
    tw.holder = sim::kThisMember;
    // "Once the user gains the lock, the object set is synchronised from the
    // server project" (GetLockableStatus's header).
    if (tw.serverNorth) {
        const double old = s.project->place.north;
        s.project->place.north = *tw.serverNorth;
        tw.serverNorth.reset();
        s.NorthChanged(old);
    }
    return NoError;
}

GSErrCode ACAPI_Teamwork_ReleaseLockable(const API_Guid& objectId, bool enableDialogs) {
    AZM_ENTER("ACAPI_Teamwork_ReleaseLockable");
    Host::Impl& s = H();
    if (!s.project)
        return APIERR_NOPLAN;
    sim::Teamwork& tw = s.project->teamwork;
    if (!tw.shared)
        return APIERR_NOTEAMWORKPROJECT;
    if (!IsGeoLocationSet(objectId))
        return APIERR_BADID;
    // A set reserved offline cannot be released until the connection is back
    // (GetLockableStatus's header).
    if (tw.holder != sim::kThisMember || !tw.serverAvailable) {
        if (enableDialogs)
            s.HostSays("Umístění projektu se nepodařilo uvolnit.");
        return APIERR_SERVICEFAILED;
    }
    tw.holder = 0;
    return NoError;
}

GSErrCode ACAPI_Teamwork_GetUsernameFromId(short userId, GS::UniString* username) {
    AZM_ENTER("ACAPI_Teamwork_GetUsernameFromId");
    if (username == nullptr)
        return APIERR_BADPARS;
    const Host::Impl& s = H();
    if (!s.project)
        return APIERR_NOPLAN;
    if (!s.project->teamwork.shared)
        return APIERR_NOTEAMWORKPROJECT;
    const auto found = sim::TeamMembers().find(userId);
    if (found == sim::TeamMembers().end())
        return APIERR_BADID;
    *username = GS::UniString(found->second.c_str(), CC_UTF8);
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
    AZM_WRITE("ACAPI_View_Change3DProjectionSets", Projection);
    const API_3DProjectionInfo before = s.project->projection;
    s.project->projection = *projectionInfo;
    if (s.Has(sim::Quirk::IgnoreSunWrite))
        sim::SunOf(s.project->projection) = sim::SunOf(before);
    s.RefreshSun3D();  // a sun of mode 1 is the host's to derive
    if (changed != nullptr)
        *changed = std::memcmp(&before, &s.project->projection, sizeof before) != 0;
    return NoError;
}

// ========================================================== report window

void ACAPI_WriteReport(const GS::UniString& format, bool withDial, ...) {
    if (H().Enter("ACAPI_WriteReport"))
        return;  // a failing report window loses the line
    // The header: `format` is a format string that the arguments after
    // withDial supply; a stray '%' in it reads an argument never passed, as
    // it would in Archicad.
    std::va_list args;
    va_start(args, withDial);
    sim::ReportLine line{sim::FormatPrintf(format.ToUtf8(), args), withDial};
    va_end(args);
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

GSErrCode ACAPI_AddOnIntegration_RegisterModulDataHandler(void) {
    AZM_ENTER("ACAPI_AddOnIntegration_RegisterModulDataHandler");
    H().modulDataHandlerRegistered = true;
    return NoError;
}

GSErrCode ACAPI_AddOnIntegration_InstallModulDataMergeHandler(
    APIModulDataMergeHandlerProc* mergeHandlerProc) {
    AZM_ENTER("ACAPI_AddOnIntegration_InstallModulDataMergeHandler");
    H().mergeHandler = mergeHandlerProc;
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
