// Follows which View Map view is open in the front window and applies its
// remembered north mode when it is opened and when its window becomes current
// again. A view-opened event names a navigator item, a window change only the
// window; the database the window shows joins the two (DbKey, gViewByDb).
#include "Src/ViewTracking.hpp"

#include <string>
#include <vector>

#include "Src/AddOnMain.hpp"
#include "Src/Command.hpp"
#include "Src/NorthCommands.hpp"
#include "Src/ProjectData.hpp"
#include "Src/Report.hpp"
#include "Src/Shown.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Texts.hpp"

namespace azm::glue {

namespace {

// The tracker's own: the view open in the front window, and the view last
// opened in each window, by DbKey.
OpenView gView;
std::map<std::string, OpenView> gViewByDb;

std::string GuidText(const API_Guid& guid) {
    return APIGuidToString(guid).ToCStr().Get();
}

// Both records a view's mode is judged by; false, with the line that says
// why in `why`, when either cannot be gone by.
bool LoadRecords(State& st, ViewModeMap& views, std::string& why) {
    return LoadState(st, &why) && LoadViews(views, &why);
}

// Whether one of the views `ids` would have turned the north had the host
// said which one it is; also when the records that tell cannot be read.
bool ViewMightTurn(const std::vector<std::string>& ids) {
    State st;
    ViewModeMap views;
    std::string why;
    if (!LoadRecords(st, views, why))
        return true;
    for (const std::string& id : ids)
        if (azm::NeedsToggle(st, azm::ModeOf(views, id)))
            return true;
    return false;
}

// The window whose change turned the north for the view last opened in it,
// until the next notification. The host may announce the window before the
// view opened in it: that view, not the one before it, decides the north.
std::string gTurnedForWindow;

bool TrueNorthOn() {
    State st;
    return LoadState(st) && st.trueNorthOn;
}

// Whether the view keeps the north as it finds it; false also when the view
// modes cannot be read.
bool KeepsTheNorth(const std::string& id) {
    ViewModeMap views;
    return LoadViews(views) && azm::ModeOf(views, id) == azm::KeepNorth;
}

// Toggles when the open view's mode asks for the other north.
void ApplyViewMode() {
    if (gView.id.empty())
        return;
    State st;
    ViewModeMap views;
    std::string why;
    if (!LoadRecords(st, views, why)) {
        Say(why, Voice::Quiet);
        return;
    }
    if (azm::NeedsToggle(st, azm::ModeOf(views, gView.id)))
        ToggleNorth(false);
}

void CurrentWindowChanged() {
    API_WindowInfo window{};
    if (ACAPI_Window_GetCurrentWindow(&window) != NoError) {
        // The window could be one of the views opened before.
        std::vector<std::string> known;
        for (const auto& entry : gViewByDb) known.push_back(entry.second.id);
        if (!known.empty() && ViewMightTurn(known))
            Say(res::northLine::kViewNotApplied, Voice::Quiet);
        return;
    }
    const std::string key = DbKey(window);
    const auto found = gViewByDb.find(key);
    const OpenView candidate = found != gViewByDb.end() ? found->second : OpenView();
    // Still the same view: a manual toggle made meanwhile stays in force.
    if (candidate.id == gView.id)
        return;
    gView = candidate;
    const bool wasOn = TrueNorthOn();
    AsOneCommand(Action::ViewNorth, false, ApplyViewMode);
    if (TrueNorthOn() != wasOn)
        gTurnedForWindow = key;
    TellShownChanged();
}

}  // namespace

const OpenView& CurrentView() {
    return gView;
}

const std::map<std::string, OpenView>& ViewsByWindow() {
    return gViewByDb;
}

void ForgetViews() {
    gView = OpenView();
    gViewByDb.clear();
}

std::string DbKey(const API_WindowInfo& window) {
    const std::string type = std::to_string(static_cast<Int32>(window.typeID));
    // The host tells its floor plan and its 3D window by their type alone;
    // what their database id holds is not theirs to be known by.
    if (window.typeID == APIWind_FloorPlanID || window.typeID == APIWind_3DModelID)
        return type;
    return type + " " + GuidText(window.databaseUnId.elemSetId);
}

GSErrCode ViewEventHandler(const API_NotifyViewEventType* viewEvent) {
    const std::string turnedFor = gTurnedForWindow;
    gTurnedForWindow.clear();
    if (viewEvent == nullptr || viewEvent->notifID != APINotifyView_Opened)
        return NoError;
    API_NavigatorItem item{};
    if (ACAPI_Navigator_GetNavigatorItem(&viewEvent->itemGuid, &item) != NoError) {
        // Without the item the view cannot be tracked; its mode is known by
        // its GUID all the same, so the user hears of a north not applied.
        if (ViewMightTurn({GuidText(viewEvent->itemGuid)}))
            Say(res::northLine::kViewNotApplied, Voice::Quiet);
        return NoError;
    }
    // The name is read up to its NUL; make sure there is one.
    item.uName[API_UniLongNameLen - 1] = 0;
    OpenView view;
    view.id = GuidText(viewEvent->itemGuid);
    view.name = GS::UniString(item.uName);
    const std::string key = DbKey(item.db);
    // The window change just before turned the north for another view of
    // this window. A view that keeps the north keeps the one it was opened
    // with, as when the view is announced first: the turn is undone. (A view
    // with a mode of its own sets its north either way.)
    const bool undo = turnedFor == key && view.id != gView.id && KeepsTheNorth(view.id);
    gViewByDb[key] = view;
    gView = view;
    // The view opening is one step of Undo, however often it turns the north.
    AsOneCommand(Action::ViewNorth, false, [undo] {
        if (undo)
            ToggleNorth(false);
        ApplyViewMode();
    });
    TellShownChanged();
    return NoError;
}

GSErrCode ProjectEventHandler(API_NotifyEventID notifID, Int32 /*param*/) {
    gTurnedForWindow.clear();
    switch (notifID) {
        case APINotify_New:
        case APINotify_NewAndReset:
        case APINotify_Open:
        case APINotify_ReceiveChanges:
            // The store may hold another project's records now.
            UpdateMenuCheck();
            TellShownChanged();
            break;
        case APINotify_Close:
            vexal::SetMenuCheck(res::kToggleMenu, false, res::kMenuItem);
            ForgetViews();
            // The next project's north is not the add-on's to take back.
            ForgetLastChange();
            break;
        case APINotify_ChangeWindow:
            CurrentWindowChanged();
            break;
        default:
            break;
    }
    return NoError;
}

namespace {

void SetViewModeNow(ViewMode mode) {
    // Taken for an empty map, an unreadable record would be stored back with
    // this view alone; both records are read before anything is stored.
    State st;
    ViewModeMap views;
    std::string why;
    if (!LoadRecords(st, views, why)) {
        Refuse(why, Voice::Alert);
        return;
    }
    azm::SetMode(views, gView.id, mode);
    if (!StoreViews(views)) {
        Refuse(res::northLine::kModeNotStored, Voice::Alert);
        return;
    }
    if (azm::NeedsToggle(st, mode))
        ToggleNorth(true);
}

}  // namespace

void SetViewMode(ViewMode mode) {
    if (gView.id.empty())
        return;
    AsOneCommand(Action::ViewMode, true, [mode] { SetViewModeNow(mode); });
}

}  // namespace azm::glue
