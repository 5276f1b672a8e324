// The simulated host's state, shared by its sources (control side, API side,
// project files). Not part of the host's interface. Each helper below is
// defined in the source file of its room, named beside it.
#pragma once

#include <atomic>
#include <cstdarg>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/Host.hpp"

namespace sim {

constexpr double kDegToRad = 0.017453292519943295;

// The Project Location's lockable set in a shared project, as the kit's
// Teamwork calls and its example Teamwork_Control see it.
struct Teamwork {
    bool shared = false;          // ACAPI_Teamwork_HasConnection
    bool serverAvailable = true;  // else every status is NotAvailable, every reservation fails
    bool modifyRight = true;      // ACAPI_Teamwork_HasDeleteModifyRight
    short holder = 0;             // 0 nobody, kThisMember, or another member's id
    // A north (radians) another member left on the server: a reservation
    // synchronises the set from the server, so it arrives with it.
    std::optional<double> serverNorth;
};
// The member id of the user at this host; the other members of the team.
constexpr short kThisMember = 1;
constexpr short kOtherMember = 2;
const std::map<short, std::string>& TeamMembers();
short MemberByName(const std::string& name);  // 0 when the team has no such member

// One step of Edit > Undo: an undoable command the add-on ran, or the user's
// own change of the place settings. The place settings and the 3D projection
// settings are undoable here (their headers are silent; the host takes the
// form that asks the most of the add-on: Undo takes back a north while the
// geo-location's survey point and the add-on's records, which their headers
// call non-undoable, stay as they are).
struct UndoStep {
    std::string name;
    bool place = false;       // the place settings were written in it
    bool projection = false;  // the 3D projection settings were written in it
    API_PlaceInfo placeBefore{}, placeAfter{};
    API_3DProjectionInfo projectionBefore{}, projectionAfter{};
};

// One open project.
struct Project {
    std::string name;
    API_PlaceInfo place{};  // the one north lives here (radians)
    API_Coord3D survey{};
    API_GeoReferenceData geoReference{};
    API_3DProjectionInfo projection{};
    std::map<std::string, StoredRecord> records;
    std::vector<View> views;
    API_WindowInfo planWindow{};   // the floor plan, open and current when the project opens
    API_WindowInfo otherWindow{};  // a window not reached from the View Map (`window other`)
    API_WindowInfo current{};
    std::vector<API_WindowInfo> openWindows;
    Teamwork teamwork;
    // The survey point's lock (ACAPI_SurveyPoint_IsSurveyPointLocked): kept
    // with the project.
    bool surveyLocked = false;
    std::vector<UndoStep> undoSteps, redoSteps;  // the last step at the back
    // Records another member sent (nullopt: deleted), which the next
    // Teamwork receive brings.
    std::map<std::string, std::optional<StoredRecord>> serverRecords;
    bool ReservedByOther() const {
        return teamwork.shared && teamwork.holder != 0 && teamwork.holder != kThisMember;
    }
    // In a shared project only a Project Location this user holds may be
    // written (SetGeoLocation's header), also offline (GetLockableStatus's).
    bool LocationWritable() const { return !teamwork.shared || teamwork.holder == kThisMember; }
};

// Reads and writes the project file format (ProjectFile.cpp). `newGuid`
// gives GUIDs for items the file leaves without one.
bool ReadProjectFile(const std::string& file, Project* project, std::string* error,
                     const std::function<API_Guid()>& newGuid);
bool WriteProjectFile(const std::string& file, const Project& project, std::string* error);
// A project as `new` makes it.
Project NewProjectAt(double latitude, double longitude, double northRad,
                     const std::function<API_Guid()>& newGuid);

// The host tells the floor plan and the 3D window by their type alone, every
// other window by its database's id.
bool TypeAloneIdentifies(API_WindowTypeID type);
bool SameWindow(const API_WindowInfo& a, const API_WindowInfo& b);

// The sun at the place's own date and time, in the plan's terms (SunOnPlan).
bool SunOverPlace(const API_PlaceInfo& place, double* planAzimuthRad, double* altitudeRad);

// What printf makes of `format` and `args` (Format.cpp), with the base
// library's `%T`, which takes a GS::UniString's ToPrintf().
std::string FormatPrintf(const std::string& format, std::va_list args);

// Bytes as lower-case hex, two digits a byte: how the project and the
// preferences files keep bytes that are not text.
std::string ToHex(const std::string& bytes);
// The reverse of ToHex (either case); false for an odd length or a non-hex digit.
bool FromHex(const std::string& hex, std::string* bytes);

// What a memory handle points at: the handle is the address of `data`.
struct HandleBlock {
    char* data;
    GSSize size;
};

struct Host::Impl {
    std::thread::id mainThread = std::this_thread::get_id();

    // ---- add-on
    void* module = nullptr;  // dlopen handle
    std::string modulePath;
    bool attached = false;
    bool started = false;
    bool initializeCalled = false;
    Entries entries;
    GSResModule resModule = 0;
    std::string language = "CZE";
    API_ModulID moduleId{0, 0};
    std::string addOnName, addOnDescription;
    bool keepInMemory = false;

    // ---- project
    std::optional<Project> project;
    std::uint64_t guidState = 0x5EEDA21A0A21ull;

    // ---- registrations of the add-on
    struct Menu {
        short resID = 0;
        short promptResID = 0;
        APIMenuCodeID position = MenuCode_UserDef;
        GSFlags menuFlags = 0;
        APIMenuCommandProc* handler = nullptr;
        std::map<short, GSFlags> itemFlags;
        std::map<short, std::string> itemTexts;  // set by the add-on
    };
    std::vector<Menu> menus;
    GSFlags projectMask = 0;
    APIProjectEventHandlerProc* projectHandler = nullptr;
    GSFlags viewMask = 0;
    API_NavigatorMapID viewMap = API_UndefinedMap;
    APIViewEventHandlerProc* viewHandler = nullptr;
    struct Palette {
        Int32 referenceID = 0;
        APIPaletteControlCallBackProc* callBack = nullptr;
        GSFlags flags = 0;
        API_Guid guid{};
    };
    std::vector<Palette> palettes;
    std::set<std::pair<GSType, Int32>> services;
    bool modulDataHandlerRegistered = false;  // RegisterModulDataHandler
    APIModulDataMergeHandlerProc* mergeHandler = nullptr;
    std::map<std::pair<GSType, Int32>, APIModulCommandProc*> commandHandlers;

    // ---- event loop (the queue is filled from any thread)
    struct QueuedCall {
        API_ModulID target;
        GSType cmdID;
        Int32 version;
        GSHandle params;
        bool silent;
        APICommandCallBackProc* callBack;
    };
    mutable std::mutex queueMutex;
    std::deque<QueuedCall> queue;
    std::vector<std::function<void()>> idleHooks;

    // ---- report window and the host's own messages
    std::vector<ReportLine> reports;
    std::function<void(const ReportLine&)> reportSink;
    std::vector<std::string> hostMessages;
    std::function<void(const std::string&)> hostSink;

    // ---- preferences, by add-on key
    std::string prefsFile;
    std::map<std::string, Preferences> prefs;
    std::optional<Preferences> pendingPrefs;  // put while no add-on was attached: for the next one

    // ---- switches and the call log (any thread)
    struct FailRule {
        GSErrCode code = APIERR_GENERAL;
        bool throws = false;  // the call throws a GS::GeneralException instead
        int remaining = 0;    // 0: every call fails; n: the nth call from now fails, once
    };
    mutable std::mutex switchMutex;
    std::map<std::string, FailRule> fails;
    std::map<std::string, int> calls;
    std::atomic<std::uint32_t> quirks{0};
    std::set<std::thread::id> offThreadWarned;

    // ---- command scope, Undo and input
    enum class Scope { None, Undoable, NotUndoable };
    Scope scope = Scope::None;
    bool scopeRequired = false;  // writes outside a command are refused
    std::optional<UndoStep> openStep;
    bool openStepWrote = false;
    bool inInput = false;  // between DisableItems_Begin and _End

    // ---- handles handed out by BMAllocateHandle or the host
    mutable std::mutex handleMutex;
    std::set<GSHandle> liveHandles;

    // Whether a database write may go ahead (Commands.cpp): nullopt, or the
    // code that refuses it. Place and Projection need an undoable command.
    enum class Write { NotUndoable, Place, Projection };
    std::optional<GSErrCode> MayWrite(const char* call, Write kind);
    // The user's own change of the place settings, as one step of Undo.
    void UserChangedPlace(const API_PlaceInfo& before, const std::string& name);
    // Calls into the add-on: an exception that leaves it is caught and told
    // (Archicad would not survive it); the result is then `failed`.
    template <class F>
    auto CallAddOn(const char* what, F&& f, decltype(f()) failed) -> decltype(f()) {
        try {
            return f();
        } catch (...) {
            AddOnThrew(what);
            return failed;
        }
    }
    void AddOnThrew(const char* what);  // Report.cpp

    // Logs a call and tells whether a switch makes it fail (and with what).
    std::optional<GSErrCode> Enter(const char* call, bool anyThread = false);  // Switches.cpp
    bool Has(sim::Quirk q) const { return (quirks.load() >> unsigned(q)) & 1u; }
    void HostSays(const std::string& text);  // Report.cpp
    API_Guid NewGuid();                      // Host.cpp
    GSHandle NewHandle(const std::string& bytes);

    // Host-side behaviour shared by API and control.
    void RefreshPlaceSun();  // Sun.cpp
    void RefreshSun3D();
    // After the north changed from `oldRad` (the quirks that hang on it).
    void NorthChanged(double oldRad);
    void SetNorthFromApi(double rad);  // Project.cpp; NorthBelow360ForZero applies here
    void DeliverProjectEvent(API_NotifyEventID id, Int32 param, bool raw);  // ViewMap.cpp
    void DeliverViewEvent(const API_NotifyViewEventType* event, bool raw);
    void MakeCurrent(const API_WindowInfo& window, bool* changed);
    const View* FindView(const std::string& name) const;
    const View* FindViewByGuid(const API_Guid& guid) const;
    Menu* FindMenu(short resID);   // Menus.cpp
    std::string PrefsKey() const;  // Preferences.cpp
    void LoadPrefsFile();
    void SavePrefsFile();
    void DeliverQueued();             // EventLoop.cpp
    void ForgetAddOnRegistrations();  // AddOn.cpp
};

}  // namespace sim
