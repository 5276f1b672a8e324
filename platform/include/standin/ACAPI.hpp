// Stand-in for the records and calls of Archicad's add-on API (API version
// 27000) that the add-on uses, in the documented call forms. Record fields
// beyond those the add-on relies on are this project's own choice.
#pragma once

#include <cstring>
#include <functional>

#include "standin/GSRoot.hpp"

// ---------------------------------------------------------------- error codes
// The API's codes are offsets from the API module's error base, as in the kit.
constexpr Int32 API_ModuleId = 262;
constexpr Int32 APIErrorStart = GS::ErrorFlagMask | (API_ModuleId << 16);

enum APIErrCodes : Int32 {
    APIERR_GENERAL = APIErrorStart + 1,                     // unspecified failure
    APIERR_MEMFULL = APIErrorStart + 2,                     // out of memory
    APIERR_CANCEL = APIErrorStart + 3,                      // the user cancelled
    APIERR_BADID = APIErrorStart + 101,                     // unknown identifier / record
    APIERR_BADPARS = APIErrorStart + 104,                   // bad parameters
    APIERR_NOPLAN = APIErrorStart + 203,                    // no project open
    APIERR_NOTEDITABLE = APIErrorStart + 207,               // may not be changed now
    APIERR_UNDOEMPTY = APIErrorStart + 226,                 // the action is not undoable
    APIERR_NOTEAMWORKPROJECT = APIErrorStart + 211,         // not a Teamwork project
    APIERR_NOTMINE = APIErrorStart + 306,                   // another add-on's command is open
    APIERR_NOACCESSRIGHT = APIErrorStart + 307,             // not reserved in Teamwork
    APIERR_MODULNOTINSTALLED = APIErrorStart + 401,         // no add-on with that module id
    APIERR_MODULCMDNOTSUPPORTED = APIErrorStart + 403,      // command not served
    APIERR_MODULCMDVERSNOTSUPPORTED = APIErrorStart + 404,  // command version not served
    APIERR_NOMODULEDATA = APIErrorStart + 405,              // no add-on data record of that name
    APIERR_REFUSEDCMD = APIErrorStart + 904,                // refused in this situation
    APIERR_SERVICEFAILED = APIErrorStart + 907,             // the server or the operation failed
    APIERR_COMMANDFAILED = APIErrorStart + 908,             // the command threw an exception
    APIERR_NEEDSUNDOSCOPE = APIErrorStart + 909,            // a write outside an undoable command
};

// ---------------------------------------------------------------------- GUIDs
struct API_Guid {
    UInt32 time_low;
    UInt16 time_mid;
    UInt16 time_hi_and_version;
    UInt8 clock_seq_hi_and_reserved;
    UInt8 clock_seq_low;
    UInt8 node[6];
};
static_assert(sizeof(API_Guid) == 16, "API_Guid is the 16 bytes of GS::Guid");

inline API_Guid GSGuid2APIGuid(const GS::Guid& guid) {
    API_Guid g;
    std::memcpy(&g, guid.bytes, 16);
    return g;
}
inline GS::Guid APIGuid2GSGuid(const API_Guid& guid) {
    GS::Guid g;
    std::memcpy(g.bytes, &guid, 16);
    return g;
}
inline GS::UniString APIGuidToString(const API_Guid& guid) {
    return APIGuid2GSGuid(guid).ToUniString();
}
inline API_Guid APIGuidFromString(const char* text) {
    return GSGuid2APIGuid(GS::Guid(text));
}
inline bool operator==(const API_Guid& a, const API_Guid& b) {
    return std::memcmp(&a, &b, 16) == 0;
}
inline bool operator!=(const API_Guid& a, const API_Guid& b) {
    return !(a == b);
}

inline constexpr API_Guid APINULLGuid = {0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}};

constexpr Int32 API_UniLongNameLen = 256;

// ------------------------------------------------------------ life cycle
enum API_AddonType : Int32 {
    APIAddon_DontRegister = 0,
    APIAddon_Normal = 1,
    APIAddon_Preload = 2,
    APIAddon_Unknown = 9999,
};

struct API_AddOnInfo {
    GS::UniString name;
    GS::UniString description;
};

struct API_ServerApplicationInfo {
    Int32 mainVersion;
    Int32 releaseVersion;
    Int32 buildNum;
};

struct API_EnvirParams {
    API_ServerApplicationInfo serverInfo;
    API_AddOnInfo addOnInfo;
};

// The four entry functions every add-on defines; the host reaches them
// through the export table of the add-on's static library (GetExportedFuncAddrs).
API_AddonType CheckEnvironment(API_EnvirParams* envir);
GSErrCode RegisterInterface(void);
GSErrCode Initialize(void);
GSErrCode FreeData(void);

// The add-on's own resource module (string lists, dialogs, icons).
GSResModule ACAPI_GetOwnResModule(void);
void ACAPI_KeepInMemory(bool keepIt);

// ---------------------------------------------------------------------- menus
// Where the host places a menu command.
enum APIMenuCodeID : Int32 {
    MenuCode_UserDef = 0,
    MenuCode_File = 1,
    MenuCode_Edit1 = 2,
    MenuCode_Edit2 = 3,
    MenuCode_Edit3 = 4,
    MenuCode_Tools = 5,  // the Options menu
    MenuCode_Options1 = 6,
    MenuCode_Options2 = 7,
    MenuCode_Image = 8,
    MenuCode_Calculate = 9,
    MenuCode_TeamWork = 10,
    MenuCode_Display = 11,
    MenuCode_Palettes = 12,  // Window › Palettes
    MenuCode_Extras = 13,
    MenuCode_Hotlink = 14,
    MenuCode_GDLObjects = 15,
    MenuCode_3DView = 16,
    MenuCode_DocExtras = 17,
    MenuCode_Interoperability = 18,
    MenuCode_ModelCheck = 19,
};

struct API_MenuItemRef {
    short menuResID;
    short filler_1;
    Int32 itemIndex;
    Int32 filler_2[2];
};

struct API_MenuParams {
    API_MenuItemRef menuItemRef;
};

constexpr GSFlags API_MenuItemDisabled = 0x00000001;
constexpr GSFlags API_MenuItemChecked = 0x00000002;

using APIMenuCommandProc = GSErrCode(const API_MenuParams* menuParams);

GSErrCode ACAPI_MenuItem_RegisterMenu(short menuStrResID, short promptStrResID,
                                      APIMenuCodeID menuPosCode, GSFlags menuFlags);
GSErrCode ACAPI_MenuItem_InstallMenuHandler(short menuStrResID, APIMenuCommandProc* handlerProc);
GSErrCode ACAPI_MenuItem_GetMenuItemFlags(const API_MenuItemRef* menuItemRef, GSFlags* itemFlags,
                                          GS::UniString* itemText = nullptr);
GSErrCode ACAPI_MenuItem_SetMenuItemFlags(const API_MenuItemRef* menuItemRef, GSFlags* itemFlags,
                                          GS::UniString* itemText = nullptr);

// ------------------------------------------------------ project notifications
enum API_NotifyEventID : Int32 {
    APINotify_New = 0x00000001,
    APINotify_NewAndReset = 0x00000002,
    APINotify_Open = 0x00000004,
    APINotify_PreSave = 0x00000008,
    APINotify_Save = 0x00000010,
    APINotify_Close = 0x00000020,
    APINotify_Quit = 0x00000040,
    APINotify_ReceiveChanges = 0x00010000,
    APINotify_ChangeWindow = 0x00080000,
};

using APIProjectEventHandlerProc = GSErrCode(API_NotifyEventID notifID, Int32 param);

GSErrCode ACAPI_ProjectOperation_CatchProjectEvent(GSFlags eventTypes,
                                                   APIProjectEventHandlerProc* handlerProc);

// ------------------------------------------------- windows and the View Map
enum API_WindowTypeID : Int32 {
    API_ZombieWindowID = 0,
    APIWind_FloorPlanID = 1,
    APIWind_SectionID = 2,
    APIWind_DetailID = 3,
    APIWind_3DModelID = 4,
    APIWind_LayoutID = 5,
    APIWind_DrawingID = 6,
    APIWind_MyTextID = 7,
    APIWind_MyDrawID = 8,
    APIWind_MasterLayoutID = 9,
    APIWind_ElevationID = 10,
    APIWind_InteriorElevationID = 11,
    APIWind_WorksheetID = 12,
    APIWind_ReportID = 13,
    APIWind_DocumentFrom3DID = 14,
};

// A database by its unique id. The floor plan and the 3D model are told by
// the window type alone; every other database by this id.
struct API_DatabaseUnId {
    API_Guid elemSetId;
};
inline bool operator==(const API_DatabaseUnId& a, const API_DatabaseUnId& b) {
    return a.elemSetId == b.elemSetId;
}
inline bool operator!=(const API_DatabaseUnId& a, const API_DatabaseUnId& b) {
    return !(a == b);
}

struct API_WindowInfo {
    API_WindowTypeID typeID;
    Int32 index;
    API_DatabaseUnId databaseUnId;  // the database the window shows
    API_DatabaseUnId masterLayoutUnId;
    GS::uchar_t title[API_UniLongNameLen];
    GS::uchar_t name[API_UniLongNameLen];
    GS::uchar_t ref[API_UniLongNameLen];
    API_Guid linkedElement;
    API_DatabaseUnId linkedDatabaseUnId;
    Int32 linkedSegmentMemoIndex;
    Int32 filler_1[3];
};
using API_DatabaseInfo = API_WindowInfo;

enum API_NavigatorMapID : Int32 {
    API_UndefinedMap = 0,
    API_ProjectMap = 1,
    API_PublicViewMap = 2,
    API_MyViewMap = 3,
    API_LayoutMap = 4,
    API_PublisherSets = 5,
};

struct API_NavigatorItem {
    GS::uchar_t uName[API_UniLongNameLen];  // the name as the View Map shows it
    GS::uchar_t uAutoTextedName[API_UniLongNameLen];
    char uiId[128];
    API_Guid guid;
    API_DatabaseInfo db;  // the database (window) the item opens
    API_NavigatorMapID mapId;
};

enum API_NotifyViewEventID : Int32 {
    APINotifyView_Inserted = 0x0001,
    APINotifyView_Modified = 0x0002,
    APINotifyView_Deleted = 0x0004,
    APINotifyView_Opened = 0x0008,
    APINotifyView_Begin = 0x0010,
    APINotifyView_End = 0x0020,
};

struct API_NotifyViewEventType {
    API_NotifyViewEventID notifID;
    API_NavigatorMapID mapId;
    API_Guid itemGuid;
};

using APIViewEventHandlerProc = GSErrCode(const API_NotifyViewEventType* viewEvent);

GSErrCode ACAPI_Notification_CatchViewEvent(GSFlags eventTypes, API_NavigatorMapID mapId,
                                            APIViewEventHandlerProc* handlerProc);
GSErrCode ACAPI_Window_GetCurrentWindow(API_WindowInfo* windowInfo);
GSErrCode ACAPI_Navigator_GetNavigatorItem(const API_Guid* guid, API_NavigatorItem* navigatorItem);

// ------------------------------------------------------ palette registration
enum API_PaletteMessageID : Int32 {
    APIPalMsg_ClosePalette = 1,
    APIPalMsg_HidePalette_Begin = 2,
    APIPalMsg_HidePalette_End = 3,
    APIPalMsg_DisableItems_Begin = 4,
    APIPalMsg_DisableItems_End = 5,
    APIPalMsg_OpenPalette = 6,
    APIPalMsg_IsPaletteVisible = 7,
};

// Where a palette may be used (ACAPI_RegisterModelessWindow's control flags).
constexpr GSFlags API_PalEnabled_FloorPlan = 0x00000001;
constexpr GSFlags API_PalEnabled_Section = 0x00000002;
constexpr GSFlags API_PalEnabled_3D = 0x00000004;
constexpr GSFlags API_PalEnabled_SelOnly = 0x00000008;
constexpr GSFlags API_PalEnabled_Detail = 0x00000010;
constexpr GSFlags API_PalEnabled_Layout = 0x00000020;
constexpr GSFlags API_PalEnabled_Worksheet = 0x00000040;
constexpr GSFlags API_PalEnabled_Elevation = 0x00000080;
constexpr GSFlags API_PalEnabled_InteriorElevation = 0x00000100;
constexpr GSFlags API_PalEnabled_DocumentFrom3D = 0x00000200;
constexpr GSFlags API_PalEnabled_ModelCompare = 0x00000400;

using APIPaletteControlCallBackProc = GSErrCode(Int32 referenceID, API_PaletteMessageID messageID,
                                                GS::IntPtr param);

GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceID,
                                       APIPaletteControlCallBackProc* callBackProc,
                                       GSFlags controlFlags,
                                       const API_Guid& paletteGuid = APINULLGuid);
GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceID);

// ------------------------------------------------------------ add-on data store
struct API_ModulData {
    Int32 dataVersion;
    unsigned short platformSign;
    short filler_1;
    GSHandle dataHdl;
    Int32 filler_2[11];
};

// Why the host asks the add-on to merge two versions of one record.
typedef enum {
    APIMDSetMerge_TW = 11,  // Teamwork: Send Changes, Receive Changes
    APIMDSetMerge_HLM = 12,
    APIMDSetMerge_Merge = 13
} API_MDSetCmd;

// Fills destInfo (dataHdl allocated with BMAllocateHandle) with the merge of
// the project's record (originalInfo) and the incoming one (toMergeInfo).
using APIModulDataMergeHandlerProc = GSErrCode(API_MDSetCmd mode, const GS::UniString& modulName,
                                               const API_ModulData* originalInfo,
                                               const API_ModulData* toMergeInfo,
                                               API_ModulData* destInfo);

// From RegisterInterface: the add-on merges its records; the handler itself
// is installed from Initialize (nullptr removes it).
GSErrCode ACAPI_AddOnIntegration_RegisterModulDataHandler(void);
GSErrCode ACAPI_AddOnIntegration_InstallModulDataMergeHandler(
    APIModulDataMergeHandlerProc* mergeHandlerProc);

// A record that is not there: APIERR_NOMODULEDATA.
GSErrCode ACAPI_ModulData_Get(API_ModulData* info, const GS::UniString& modulName = "");
GSErrCode ACAPI_ModulData_Store(const API_ModulData* info, const GS::UniString& modulName = "");
GSErrCode ACAPI_ModulData_Delete(const GS::UniString& modulName = "");

// --------------------------------------------------------- location, north, sun
// Angles in radians (north, sun azimuth and altitude), latitude and longitude
// in degrees.
enum API_NorthUnitID : Int32 { API_NorthUnit_Default = 0 };
enum API_AltitudeUnitID : Int32 { API_AltitudeUnit_Default = 0 };
enum API_LongLatUnitID : Int32 { API_LongLatUnit_Default = 0 };

struct API_PlaceInfo {
    short filler_0;
    bool sumTime;  // daylight saving in force
    bool filler_1;
    unsigned short year, month, day, hour, minute, second;
    double longitude;
    double latitude;
    double altitude;
    double north;     // direction of north on the plan, counter-clockwise from +x
    double sunAngXY;  // sun azimuth on the plan, counter-clockwise from +x
    double sunAngZ;   // sun altitude above the horizon
    API_NorthUnitID northUnit;
    API_AltitudeUnitID altitudeUnit;
    API_LongLatUnitID longLatUnit;
    short timeZoneInMinutes;
    short timeZoneOffset;
    Int32 filler_3[2];
};

struct API_Coord3D {
    double x, y, z;
};

struct API_GeoReferenceData {
    GS::UniString name;
    GS::UniString description;
    GS::UniString geodeticDatum;
    GS::UniString verticalDatum;
    GS::UniString mapProjection;
    GS::UniString mapZone;
    double eastings;
    double northings;
    double orthogonalHeight;
    double xAxisAbscissa;
    double xAxisOrdinate;
    double scale;
};

struct API_GeoLocation {
    API_PlaceInfo placeInfo;
    API_Coord3D surveyPointPosition;  // in project coordinates
    API_GeoReferenceData geoReferenceData;
};

GSErrCode ACAPI_GeoLocation_GetPlaceSets(API_PlaceInfo* placeInfo);
GSErrCode ACAPI_GeoLocation_ChangePlaceSets(API_PlaceInfo* placeInfo);
// `withDialog` points to a bool: true when the host may ask the user itself.
// A location that may not be changed: APIERR_NOTEDITABLE.
GSErrCode ACAPI_GeoLocation_CanChangePlaceSets(bool* withDialog);
GSErrCode ACAPI_GeoLocation_CalcSunOnPlace(API_PlaceInfo* placeInfo);
GSErrCode ACAPI_GeoLocation_GetGeoLocation(API_GeoLocation* geoLocation);
// In Teamwork, unless this user holds the Project Location: APIERR_NOTEDITABLE.
GSErrCode ACAPI_GeoLocation_SetGeoLocation(API_GeoLocation* geoLocation);

// --------------------------------------------------------------- survey point
// The lock keeps the north and the survey point's plan position; every other
// part of the geo-location may still change.
GSErrCode ACAPI_SurveyPoint_IsSurveyPointLocked(bool* isSurveyPointLocked);
GSErrCode ACAPI_SurveyPoint_SetSurveyPointLocked(bool* lockedState);

// ------------------------------------------------------------------- Teamwork
typedef enum {
    APILockableStatus_NotExist,
    APILockableStatus_Free,         // free for reservation, not locked
    APILockableStatus_Editable,     // editable, locked by this user
    APILockableStatus_Locked,       // locked by someone else
    APILockableStatus_NotAvailable  // server is offline or not available
} API_LockableStatus;

// A shared project (not necessarily online).
bool ACAPI_Teamwork_HasConnection(void);
bool ACAPI_Teamwork_HasDeleteModifyRight(const API_Guid& objectId);
// `conflicts`: the ids of the members who hold the set.
API_LockableStatus ACAPI_Teamwork_GetLockableStatus(const API_Guid& objectId,
                                                    GS::PagedArray<short>* conflicts = nullptr);
// APINULLGuid for a name that names no set; "GeoLocation" is the Project Location.
API_Guid ACAPI_Teamwork_FindLockableObjectSet(const GS::UniString& objectSetName);
GSErrCode ACAPI_Teamwork_ReserveLockable(const API_Guid& objectId,
                                         GS::PagedArray<short>* conflicts = nullptr,
                                         bool enableDialogs = true);
GSErrCode ACAPI_Teamwork_ReleaseLockable(const API_Guid& objectId, bool enableDialogs = true);
GSErrCode ACAPI_Teamwork_GetUsernameFromId(short userId, GS::UniString* username);

// ------------------------------------------------------------ 3D view settings
enum API_SunAngleSettings_SunPositionOption : Int32 {
    API_SunPosition_GivenByAngles = 0,
    // the host derives the sun from the project's location, date and time
    API_SunPosition_GivenByDate = 1,
};

struct API_SunAngleSettings {
    double sunAzimuth;
    double sunAltitude;
    API_SunAngleSettings_SunPositionOption sunPosOpt;
    unsigned short year, month, day, hour, minute, second;
    bool summerTime;
    bool filler;
};

struct API_Coord {
    double x, y;
};

struct API_AxonoPars {
    double azimuth;
    API_SunAngleSettings sunAngSets;
    short projMod;
    short filler_1;
    Int32 filler_2;
    double tranmat[12];
    double invtranmat[12];
    double filler_3[8];
};

struct API_PerspPars {
    double azimuth;
    API_SunAngleSettings sunAngSets;
    double viewCone;
    double rollAngle;
    double distance;
    double cameraZ;
    double targetZ;
    bool isTwoPointPersp;
    bool filler_0[7];
    double filler_1[7];
    API_Coord pos;
    API_Coord target;
    double filler_2[8];
};

// The sun is in the parameters of the projection in force: u.persp when
// isPersp, else u.axono.
struct API_3DProjectionInfo {
    bool isPersp;  // perspective (true) or parallel projection
    char filler_1[7];
    API_Guid camGuid;
    API_Guid actCamSet;
    union {
        API_PerspPars persp;
        API_AxonoPars axono;
    } u;
};

GSErrCode ACAPI_View_Get3DProjectionSets(API_3DProjectionInfo* projectionInfo);
GSErrCode ACAPI_View_Change3DProjectionSets(API_3DProjectionInfo* projectionInfo,
                                            bool* switchOnlyAxonoOrPersp = nullptr);

// ------------------------------------------------------------- report window
// Writes a line to the report window; withDial also brings it up in an alert.
// `format` is a printf format read with the arguments that follow it (`%T`
// takes a UniString's ToPrintf()).
void ACAPI_WriteReport(const GS::UniString& format, bool withDial, ...);

// ------------------------------------------------------------------- commands
// The database writes run inside one of these. An undoable command is one
// step of Edit > Undo, named by undoString; ACAPI_CallCommand runs the
// non-undoable modifiers (its name appears nowhere). A command that throws
// returns APIERR_COMMANDFAILED.
GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& undoString,
                                    const std::function<GSErrCode()>& command);
GSErrCode ACAPI_CallCommand(const GS::UniString& commandName,
                            const std::function<GSErrCode()>& command);

// ------------------------------------------------------- add-on communication
struct API_ModulID {
    GSType developerID;
    GSType localID;
};

using APIModulCommandProc = GSErrCode(GSHandle params, GSPtr resultData, bool silentMode);
using APICommandCallBackProc = void(GSHandle* paramsHandle, GSPtr resultData, GSErrCode returnCode);

GSErrCode ACAPI_AddOnAddOnCommunication_RegisterSupportedService(GSType cmdID, Int32 cmdVersion);
GSErrCode ACAPI_AddOnIntegration_InstallModulCommandHandler(GSType cmdID, Int32 cmdVersion,
                                                            APIModulCommandProc* handlerProc);
// Callable from any thread; the host calls the module command on its main
// thread from its event loop.
GSErrCode ACAPI_AddOnAddOnCommunication_CallFromEventLoop(const API_ModulID* mdid, GSType cmdID,
                                                          Int32 cmdVersion, GSHandle params,
                                                          bool silentMode,
                                                          APICommandCallBackProc* handlerProc);

// ----------------------------------------------------------------- preferences
// With data null, reports the stored record's version and size.
GSErrCode ACAPI_GetPreferences(Int32* version, GSSize* nByte, void* data);
GSErrCode ACAPI_SetPreferences(Int32 version, GSSize nByte, const void* data);
