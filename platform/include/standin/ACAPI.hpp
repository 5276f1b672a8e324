// Stand-in for the records and calls of Archicad's add-on API (API version
// 27000) that the add-on uses, in the documented call forms. Record fields
// beyond those the add-on relies on are this project's own choice.
#pragma once

#include <cstring>

#include "standin/GSRoot.hpp"

// ---------------------------------------------------------------- error codes
constexpr GSErrCode APIERR_GENERAL = -2130313215;                   // unspecified failure
constexpr GSErrCode APIERR_MEMFULL = -2130313214;                   // out of memory
constexpr GSErrCode APIERR_BADPARS = -2130313211;                   // bad parameters
constexpr GSErrCode APIERR_NOPLAN = -2130313200;                    // no project open
constexpr GSErrCode APIERR_BADID = -2130313196;                     // unknown identifier / record
constexpr GSErrCode APIERR_NOACCESSRIGHT = -2130313080;             // not reserved in Teamwork
constexpr GSErrCode APIERR_NOTEDITABLE = -2130313009;               // may not be changed now
constexpr GSErrCode APIERR_NOMODULEDATA = -2130312811;              // no add-on record of that name
constexpr GSErrCode APIERR_REFUSEDCMD = -2130313120;                // refused in this situation
constexpr GSErrCode APIERR_MODULNOTINSTALLED = -2130313104;         // no add-on with that module id
constexpr GSErrCode APIERR_MODULCMDNOTSUPPORTED = -2130313103;      // command not served
constexpr GSErrCode APIERR_MODULCMDVERSNOTSUPPORTED = -2130313102;  // command version not served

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

constexpr Int32 API_UniLongNameLen = 256;

// ------------------------------------------------------------ life cycle
enum API_AddonType : Int32 {
    APIAddon_Unknown = 0,
    APIAddon_Normal = 1,
    APIAddon_Preload = 2,
    APIAddon_DontRegister = 3,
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
using APIMenuCodeID = Int32;  // where the host places a menu command (5, 12, ...)

struct API_MenuItemRef {
    short menuResID;
    short itemIndex;
    Int32 filler;
};

struct API_MenuParams {
    API_MenuItemRef menuItemRef;
    Int32 filler[2];
};

constexpr GSFlags API_MenuItemChecked = 0x0002;
constexpr GSFlags API_MenuItemDisabled = 0x0004;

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
    APINotify_TeamworkChangesReceived = 0x00010000,
    APINotify_ChangeWindow = 0x00080000,
};

using APIProjectEventHandlerProc = GSErrCode(API_NotifyEventID notifID, Int32 param);

GSErrCode ACAPI_ProjectOperation_CatchProjectEvent(GSFlags eventTypes,
                                                   APIProjectEventHandlerProc* handlerProc);

// ------------------------------------------------- windows and the View Map
enum API_WindowTypeID : Int32 {
    APIWind_FloorPlanID = 1,
    APIWind_SectionID = 2,
    APIWind_DetailID = 3,
    APIWind_3DModelID = 4,
    APIWind_LayoutID = 5,
    APIWind_DrawingID = 6,
    APIWind_ElevationID = 7,
    APIWind_InteriorElevationID = 8,
    APIWind_WorksheetID = 9,
    APIWind_DocumentFrom3DID = 10,
};

struct API_WindowInfo {
    API_WindowTypeID typeID;
    Int32 index;
    API_Guid databaseUnId;  // the database the window shows
    GS::IntPtr drawingWindowRef;
};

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
    GS::uchar_t uiId[API_UniLongNameLen];
    API_Guid guid;
    API_NavigatorMapID mapId;
    API_WindowInfo db;  // the window the item opens
};

enum API_NotifyViewEventID : Int32 {
    APINotifyView_Inserted = 0x0001,
    APINotifyView_Modified = 0x0002,
    APINotifyView_Deleted = 0x0004,
    APINotifyView_Opened = 0x0008,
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

using APIPaletteControlCallBackProc = GSErrCode(Int32 referenceID, API_PaletteMessageID messageID,
                                                GS::IntPtr param);

GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceID,
                                       APIPaletteControlCallBackProc* callBackProc,
                                       GSFlags controlFlags, const API_Guid& paletteGuid);
GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceID);

// ------------------------------------------------------------ add-on data store
struct API_ModulData {
    Int32 dataVersion;
    unsigned short platformSign;
    GSHandle dataHdl;
    Int32 filler[8];
};

GSErrCode ACAPI_ModulData_Get(API_ModulData* info, const GS::UniString& modulName);
GSErrCode ACAPI_ModulData_Store(const API_ModulData* info, const GS::UniString& modulName);
GSErrCode ACAPI_ModulData_Delete(const GS::UniString& modulName);

// --------------------------------------------------------- location, north, sun
// Angles in radians (north, sun azimuth and altitude), latitude and longitude
// in degrees.
struct API_PlaceInfo {
    bool sumTime;  // daylight saving in force
    bool filler_1[3];
    short year, month, day, hour, minute, second;
    Int32 timeZoneInMinutes;
    Int32 timeZoneOffset;
    double longitude;
    double latitude;
    double altitude;
    double north;     // direction of north on the plan, counter-clockwise from +x
    double sunAngZ;   // sun altitude above the horizon
    double sunAngXY;  // sun azimuth on the plan, counter-clockwise from +x
    Int32 filler_2[4];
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
// `interactive` points to a bool: true when the host may ask the user itself.
GSErrCode ACAPI_GeoLocation_CanChangePlaceSets(bool* interactive);
GSErrCode ACAPI_GeoLocation_CalcSunOnPlace(API_PlaceInfo* placeInfo);
GSErrCode ACAPI_GeoLocation_GetGeoLocation(API_GeoLocation* geoLocation);
GSErrCode ACAPI_GeoLocation_SetGeoLocation(API_GeoLocation* geoLocation);

// ------------------------------------------------------------ 3D view settings
struct API_SunAngleSettings {
    double sunAngXY;  // azimuth
    double sunAngZ;   // altitude
    Int32 sunMode;    // 1: the host derives the sun from location, date and time
    short year, month, day, hour, minute, second;
    bool sumTime;
};

struct API_3DProjectionParams {
    double viewConeAngle;
    double cameraAzimuth;
    API_SunAngleSettings sunAngSets;
};

struct API_3DProjectionInfo {
    bool isPersp;  // perspective (true) or parallel projection
    bool filler_1[7];
    API_3DProjectionParams u;
};

GSErrCode ACAPI_View_Get3DProjectionSets(API_3DProjectionInfo* projectionInfo);
GSErrCode ACAPI_View_Change3DProjectionSets(API_3DProjectionInfo* projectionInfo,
                                            bool* changed = nullptr);

// ------------------------------------------------------------- report window
// Writes a line to the report window; withDial also brings it up in an alert.
void ACAPI_WriteReport(const GS::UniString& format, bool withDial, ...);

// ------------------------------------------------------- add-on communication
struct API_ModulID {
    UInt32 developerID;
    UInt32 localID;
};

using APIModulCommandProc = GSErrCode(GSHandle params, GSPtr resultData, bool silentMode);
using APICommandCallBackProc = void(GSHandle* params, GSErrCode returnCode);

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
