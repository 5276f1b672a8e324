// Follows which View Map view is open in the front window and applies its
// remembered north mode when it is opened and when its window becomes current
// again. A view-opened event names a navigator item, a window change only the
// window; the database the window shows joins the two (DbKey, gViewByDb).
#include <string>
#include <vector>

#include "Src/Glue.hpp"
#include "palette/Palette.hpp"

namespace {

const std::string kPrefix = "vexal. Azimora: ";
const std::string kNotApplied =
    "sever podle zobrazení se nepodařilo použít, sever zůstal beze změny.";
const std::string kViewsUnreadable =
    "režimy zobrazení se nepodařilo přečíst z projektu, nic se nezměnilo.";
const std::string kStateUnreadable =
    "stav doplňku se nepodařilo přečíst z projektu, sever zůstal beze změny.";

std::string GuidText(const API_Guid& guid) {
    return APIGuidToString(guid).ToCStr().Get();
}

// Whether one of the views `ids` would have turned the north had the host
// said which one it is; also when the records that tell cannot be read.
bool ViewMightTurn(const std::vector<std::string>& ids) {
    azm::State st;
    azm::ViewModeMap views;
    if (!LoadState(st) || !LoadViews(views))
        return true;
    for (const std::string& id : ids)
        if (azm::NeedsToggle(st, azm::ModeOf(views, id)))
            return true;
    return false;
}

void CurrentWindowChanged() {
    API_WindowInfo window{};
    if (ACAPI_Window_GetCurrentWindow(&window) != NoError) {
        // The window could be one of the views opened before.
        std::vector<std::string> known;
        for (const auto& entry : gViewByDb) known.push_back(entry.second.id);
        if (!known.empty() && ViewMightTurn(known))
            Report(kPrefix + kNotApplied, false);
        return;
    }
    const auto found = gViewByDb.find(DbKey(window));
    const OpenView candidate = found != gViewByDb.end() ? found->second : OpenView();
    // Still the same view: a manual toggle made meanwhile stays in force.
    if (candidate.id == gView.id)
        return;
    gView = candidate;
    ApplyViewMode();
    RefreshPalette();
}

}  // namespace

std::string DbKey(const API_WindowInfo& window) {
    const std::string type = std::to_string(static_cast<Int32>(window.typeID));
    // The host tells its floor plan and its 3D window by their type alone;
    // what their database id holds is not theirs to be known by.
    if (window.typeID == APIWind_FloorPlanID || window.typeID == APIWind_3DModelID)
        return type;
    return type + " " + GuidText(window.databaseUnId.elemSetId);
}

GSErrCode ViewEventHandler(const API_NotifyViewEventType* viewEvent) {
    if (viewEvent == nullptr || viewEvent->notifID != APINotifyView_Opened)
        return NoError;
    API_NavigatorItem item{};
    if (ACAPI_Navigator_GetNavigatorItem(&viewEvent->itemGuid, &item) != NoError) {
        // Without the item the view cannot be tracked; its mode is known by
        // its GUID all the same, so the user hears of a north not applied.
        if (ViewMightTurn({GuidText(viewEvent->itemGuid)}))
            Report(kPrefix + kNotApplied, false);
        return NoError;
    }
    // The name is read up to its NUL; make sure there is one.
    item.uName[API_UniLongNameLen - 1] = 0;
    OpenView view;
    view.id = GuidText(viewEvent->itemGuid);
    view.name = GS::UniString(item.uName);
    gViewByDb[DbKey(item.db)] = view;
    gView = view;
    ApplyViewMode();
    RefreshPalette();
    return NoError;
}

GSErrCode ProjectEventHandler(API_NotifyEventID notifID, Int32 /*param*/) {
    switch (notifID) {
        case APINotify_New:
        case APINotify_NewAndReset:
        case APINotify_Open:
        case APINotify_ReceiveChanges:
            // The store may hold another project's records now.
            UpdateMenuCheck();
            RefreshPalette();
            break;
        case APINotify_Close:
            vexal::SetMenuCheck(kToggleMenuResID, false, 1);
            gView = OpenView();
            gViewByDb.clear();
            break;
        case APINotify_ChangeWindow:
            CurrentWindowChanged();
            break;
        default:
            break;
    }
    return NoError;
}

void ApplyViewMode() {
    if (gView.id.empty())
        return;
    azm::State st;
    if (!LoadState(st)) {
        Report(kPrefix + kStateUnreadable, false);
        return;
    }
    azm::ViewModeMap views;
    if (!LoadViews(views)) {
        Report(kPrefix + kViewsUnreadable, false);
        return;
    }
    if (azm::NeedsToggle(st, azm::ModeOf(views, gView.id)))
        Toggle(false);
}

void SetViewMode(azm::ViewMode mode) {
    if (gView.id.empty())
        return;
    // Taken for an empty map, an unreadable record would be stored back with
    // this view alone; both records are read before anything is stored.
    azm::ViewModeMap views;
    if (!LoadViews(views)) {
        Report(kPrefix + kViewsUnreadable, true);
        RefreshPalette();
        return;
    }
    azm::State st;
    if (!LoadState(st)) {
        Report(kPrefix + kStateUnreadable, true);
        RefreshPalette();
        return;
    }
    azm::SetMode(views, gView.id, mode);
    if (!StoreViews(views)) {
        Report(kPrefix + "režim zobrazení se nepodařilo uložit do projektu, nic se nezměnilo.",
               true);
        RefreshPalette();
        return;
    }
    if (azm::NeedsToggle(st, mode))
        Toggle(true);
}
