// Control side of the simulated Archicad host: what the runner and the tests
// use to set the scene, play the user and look at what the add-on did. The
// add-on itself never includes this; it sees only standin/ACAPI.hpp.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/Quirks.hpp"
#include "standin/ACAPI.hpp"
#include "standin/AddOnTables.hpp"

namespace sim {

// One line the add-on wrote to the report window.
struct ReportLine {
    std::string text;  // UTF-8
    bool alert = false;
};

// A record of the add-on data store, as the host keeps it.
struct StoredRecord {
    Int32 dataVersion = 0;
    unsigned short platformSign = 0;
    std::string bytes;  // may hold NULs
};

// The 3D sun of a projection: in the parameters of its kind, as the kit has
// it. The host has one sun; switching the kind carries it over.
inline API_SunAngleSettings& SunOf(API_3DProjectionInfo& p) {
    return p.isPersp ? p.u.persp.sunAngSets : p.u.axono.sunAngSets;
}
inline const API_SunAngleSettings& SunOf(const API_3DProjectionInfo& p) {
    return p.isPersp ? p.u.persp.sunAngSets : p.u.axono.sunAngSets;
}
inline void SetProjectionKind(API_3DProjectionInfo& p, bool persp) {
    const API_SunAngleSettings sun = SunOf(p);
    p.isPersp = persp;
    SunOf(p) = sun;
}

// A View Map item.
struct View {
    std::string name;         // UTF-8
    std::string guid;         // APIGuidToString text of the item
    API_WindowInfo window{};  // the window it opens: type and database GUID
};

// The entry functions of a loaded add-on.
struct Entries {
    API_AddonType (*checkEnvironment)(API_EnvirParams*) = nullptr;
    GSErrCode (*registerInterface)() = nullptr;
    GSErrCode (*initialize)() = nullptr;
    GSErrCode (*freeData)() = nullptr;
    // Told the add-on's own resource module before CheckEnvironment; may be
    // null for an add-on that never asks for it.
    AzmSetImportedFuncAddrsProc* setImportedFuncAddrs = nullptr;
};

// The add-on's preferences record as the host keeps it.
struct Preferences {
    Int32 version = 0;
    std::string bytes;
};

// The simulated host. There is one per process (Instance()). Each section
// below is implemented in the source file of platform/sim/src/ it names; the
// API side (every ACAPI_ call) is Api.cpp.
class Host {
  public:
    // ---- the host itself (Host.cpp)
    static Host& Instance();

    // Back to a fresh host: no project, nothing registered, no add-on, no
    // switches; preferences kept unless `keepPreferences` is false.
    void Reset(bool keepPreferences = true);

    // ---- the add-on (AddOn.cpp)
    // Loads a module (dlopen), takes its entry functions from its export table
    // and its resources from beside it. False with a message on failure.
    bool LoadModule(const std::string& path, std::string* error);
    // The same cycle for an add-on linked into this process (tests).
    void AttachInProcess(const Entries& entries, const std::string& resourceDir);
    // Calls CheckEnvironment, RegisterInterface and Initialize in the host's
    // order, stopping at the first failure; returns their results.
    struct StartResult {
        API_AddonType type = APIAddon_Unknown;
        GSErrCode registerResult = 0;
        GSErrCode initializeResult = 0;
        bool initializeCalled = false;
    };
    // `afterEach` (if given) hears of each entry function as soon as it has
    // returned: its name and result (CheckEnvironment: the add-on type).
    StartResult Start(
        const std::function<void(const std::string& entry, Int32 result)>& afterEach = {});
    // FreeData, then unloads a module (dlclose). Returns FreeData's result.
    // `afterFreeData` (if given) hears FreeData's result before the module goes.
    GSErrCode Stop(const std::function<void(GSErrCode)>& afterFreeData = {});
    bool AddOnLoaded() const;
    std::string AddOnName() const;  // what CheckEnvironment filled in
    std::string AddOnDescription() const;
    bool KeptInMemory() const;
    GSResModule AddOnResModule() const;  // 0 when no add-on is attached
    API_ModulID AddOnModuleId() const;   // from its RFIX moduleId; {0, 0} if none
    // What the last Start() did, for the runner's `load` lines.
    bool Started() const;
    // The language of this Archicad (GSLocalization.h's code, "CZE" unless
    // set), in which the next add-on loaded gets its resources. Kept by Reset,
    // as an installation keeps its language.
    void SetLanguage(const std::string& language);
    std::string Language() const;

    // ---- projects (Project.cpp)
    void NewProject(double latitude, double longitude, double northDeg);
    bool OpenProject(const std::string& file, std::string* error);
    bool SaveProject(const std::string& file, std::string* error);
    void CloseProject();
    bool ProjectOpen() const;
    // Replaces the data store's records by those of another project file and
    // sends the Teamwork-changes-received event.
    bool ReceiveChanges(const std::string& file, std::string* error);

    // ---- the user changes the location in the host, outside the add-on (Project.cpp)
    void SetLocation(double latitude, double longitude);
    void SetNorthDeg(double northDeg);  // NaN allowed (a broken project)
    void SetReserved(bool reservedByOther);
    double NorthDeg() const;  // the one north, in degrees
    API_PlaceInfo Place() const;
    API_GeoLocation GeoLocation() const;
    void SetSurveyPoint(double x, double y, double z);
    std::string ProjectName() const;

    // ---- the survey point's lock and the project's team (Teamwork.cpp)
    // The user locks or unlocks the survey point in the host.
    void SetSurveyLocked(bool locked);
    bool SurveyLocked() const;
    // Who holds the Project Location in a shared project.
    enum class Holder { Nobody, ThisUser, OtherMember };
    struct TeamworkState {
        bool shared = false;
        Holder holder = Holder::Nobody;
        std::string holderName;  // the member's name, empty for nobody
        bool modifyRight = true;
        bool serverAvailable = true;
    };
    TeamworkState Teamwork() const;
    // A solo project (false), or a shared one whose location nobody holds.
    void SetShared(bool shared);
    // Makes the project a shared one. `member`: "me", "nobody", or a
    // member's name (TeamMemberNames); false for anyone else.
    bool SetLocationHolder(const std::string& member);
    void SetModifyRight(bool right);
    void SetServerAvailable(bool available);
    // A north another member left on the server; the next reservation
    // brings it (NaN: none).
    void SetServerNorthDeg(double northDeg);
    // A record another member sent (nullopt: the member deleted it); the
    // next Teamwork receive brings it.
    void SendRecordFromTeammate(const std::string& name, const std::optional<StoredRecord>& record);
    // Teamwork's Receive: what the other members sent arrives, the records
    // through the add-on's merge handler where it has one, then the
    // Teamwork-changes-received event. False with the reason when there is
    // nothing to receive from (a solo project, the server off).
    bool ReceiveFromTeamwork(std::string* error);
    static std::vector<std::string> TeamMemberNames();

    // ---- the 3D sun (Sun.cpp)
    API_3DProjectionInfo Projection() const;
    void SetSunMode(Int32 mode);
    void SetPerspective(bool on);
    void SetSunDate(unsigned short year, unsigned short month, unsigned short day,
                    unsigned short hour, unsigned short minute, unsigned short second, bool dst);

    // ---- data store (DataStore.cpp)
    std::optional<StoredRecord> Record(const std::string& name) const;
    void PutRecord(const std::string& name, const StoredRecord& record);
    void RemoveRecord(const std::string& name);
    std::vector<std::string> RecordNames() const;  // of the open project, in name order

    // ---- menus (Menus.cpp)
    // Chooses a menu command by its menu string resource number; false when
    // no such command is registered.
    bool ChooseMenu(short menuResID, short itemIndex = 1);
    std::vector<short> MenuResIDs() const;  // registered commands, in order
    std::optional<GSFlags> MenuFlags(short menuResID, short itemIndex = 1) const;
    std::optional<APIMenuCodeID> MenuPosition(short menuResID) const;
    // Item text from the add-on's string resource (or as the add-on set it).
    std::optional<std::string> MenuText(short menuResID, short itemIndex = 1) const;

    // ---- View Map, windows and notifications (ViewMap.cpp)
    // The view added (valid until the next is added); a view with an empty
    // name when no project is open or OTHER does not exist.
    // A view opens in the window of its type: all floor plan views in the one
    // floor plan window, all 3D views in the 3D window; a view of another type
    // shows a database of its own (a section, unless said), or OTHER's.
    const View& AddView(const std::string& name, const std::string* sameDatabaseAs = nullptr,
                        API_WindowTypeID type = APIWind_SectionID);
    bool OpenView(const std::string& name);            // view-opened + window-changed events
    bool ActivateWindow(const std::string& viewName);  // a tab click: window-changed only
    void ActivateOtherWindow();                        // a window not opened from the View Map
    std::vector<View> Views() const;
    // Raw notifications, as the runner's `event` actions send them.
    void SendProjectEvent(API_NotifyEventID id, Int32 param = 0);
    void SendViewEvent(Int32 eventId, const std::string* viewName);  // null: a null event record
    // The current window (nullopt with no project open) and the text form of
    // a window's database key: type in decimal, a space, the database GUID.
    std::optional<API_WindowInfo> CurrentWindow() const;
    static std::string WindowKey(const API_WindowInfo& window);

    // ---- palette windows and messages (Palettes.cpp)
    bool PaletteRegistered(Int32 referenceID) const;
    // To the first registered palette; nullopt when none is registered.
    std::optional<GSErrCode> SendPaletteMessage(API_PaletteMessageID id, GS::IntPtr param);
    std::optional<GSErrCode> SendPaletteMessage(Int32 referenceID, API_PaletteMessageID id,
                                                GS::IntPtr param);
    // To the palette registered as `referenceID`, its callback told
    // `toldReferenceID` (another one shows whether it checks).
    std::optional<GSErrCode> SendPaletteMessageAs(Int32 referenceID, Int32 toldReferenceID,
                                                  API_PaletteMessageID id, GS::IntPtr param);
    std::vector<Int32> PaletteReferenceIDs() const;
    std::optional<GSFlags> PaletteFlags(Int32 referenceID) const;

    // ---- report window (Report.cpp)
    const std::vector<ReportLine>& Reports() const;
    void ClearReports();
    // Called for each line as it is written (the runner prints it at once).
    void OnReport(std::function<void(const ReportLine&)> sink);
    // Where the host talks to the user itself ("host: ..." lines).
    void OnHostMessage(std::function<void(const std::string&)> sink);
    // Every host message so far (also those given to the sink).
    const std::vector<std::string>& HostMessages() const;

    // ---- add-on communication and the event loop (EventLoop.cpp)
    // Delivers a module command to the add-on as another add-on would.
    GSErrCode PostModuleCommand(GSType cmdID, Int32 version);
    // Runs the event loop: queued calls from any thread, then idle events,
    // for `seconds` of real time (0: one pass).
    void Idle(double seconds = 0);
    void OnIdle(std::function<void()> idleHook);  // the dialog framework's idle events
    bool ServiceSupported(GSType cmdID, Int32 version) const;
    std::size_t QueuedCalls() const;  // CallFromEventLoop calls not yet delivered

    // ---- preferences of the add-on, kept across runs in a file (Preferences.cpp)
    void SetPreferencesFile(const std::string& file);
    // The loaded add-on's record; nullopt when it never stored one.
    std::optional<Preferences> StoredPreferences() const;
    void PutPreferences(const Preferences& prefs);  // as if a former run had stored it

    // ---- command scopes, Undo and Redo (Commands.cpp)
    // Database writes outside ACAPI_CallUndoableCommand (or ACAPI_CallCommand
    // for the non-undoable ones) are refused with APIERR_NEEDSUNDOSCOPE.
    void RequireCommandScope(bool required);
    bool CommandScopeRequired() const;
    // Edit > Undo and Edit > Redo: the step taken back or done again, by its
    // name; nullopt when there is none (or a command is running).
    std::optional<std::string> Undo();
    std::optional<std::string> Redo();
    // The names of the steps Undo (Redo) would take, the next one first.
    std::vector<std::string> UndoSteps() const;
    std::vector<std::string> RedoSteps() const;
    // Between the palettes' DisableItems_Begin and DisableItems_End.
    bool InInput() const;

    // ---- switches (Switches.cpp) and quirks (Quirks.cpp)
    // Makes the named ACAPI_/BM call fail with `code`: always, once, or on its
    // nth call from now (1-based). `throws`: it throws a GS::GeneralException
    // instead of returning.
    void Fail(const std::string& call, GSErrCode code = APIERR_GENERAL, bool once = false,
              int nth = 0, bool throws = false);
    void Heal(const std::string& call);
    void SetQuirk(Quirk quirk, bool on);
    static std::optional<Quirk> QuirkByName(const std::string& name);
    static std::string QuirkName(Quirk quirk);
    static std::vector<Quirk> AllQuirks();
    static std::string QuirkHelp(Quirk quirk);  // the one-line description
    bool QuirkOn(Quirk quirk) const;
    // Names of every call a switch can make fail.
    static const std::vector<std::string>& SwitchableCalls();

    // ---- call log: host calls by name and count since the last TakeCalls() (Switches.cpp)
    std::map<std::string, int> TakeCalls();

    // ---- memory handles: how many the host has handed out and not seen freed (Host.cpp)
    std::size_t LiveHandles() const;

    // Symbolic name of an error code (Switches.cpp) ("APIERR_GENERAL"), or its number.
    static std::string ErrorName(GSErrCode code);
    static std::optional<GSErrCode> ErrorByName(const std::string& text);

    struct Impl;  // shared by the host's own sources
    Impl& Internal() { return *impl; }

  private:
    Host();
    Impl* impl;
};

}  // namespace sim
