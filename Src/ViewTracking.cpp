// Follows which View Map view is open in the front window and applies its
// remembered north mode when it is opened and when its window becomes current
// again. A view-opened event names a navigator item, a window change only the
// window; the database the window shows joins the two (DbKey, gViewByDb).
#include <string>

#include "Src/Glue.hpp"
#include "palette/Palette.hpp"

namespace {

std::string GuidText(const API_Guid& guid) {
    return APIGuidToString(guid).ToCStr().Get();
}

void CurrentWindowChanged() {
    API_WindowInfo window{};
    if (ACAPI_Window_GetCurrentWindow(&window) != NoError)
        return;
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
    return std::to_string(static_cast<Int32>(window.typeID)) + " " + GuidText(window.databaseUnId);
}

GSErrCode ViewEventHandler(const API_NotifyViewEventType* viewEvent) {
    if (viewEvent == nullptr || viewEvent->notifID != APINotifyView_Opened)
        return NoError;
    API_NavigatorItem item{};
    if (ACAPI_Navigator_GetNavigatorItem(&viewEvent->itemGuid, &item) != NoError)
        return NoError;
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
        case APINotify_TeamworkChangesReceived:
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
    const azm::State st = LoadState();
    const azm::ViewModeMap views = LoadViews();
    if (azm::NeedsToggle(st, azm::ModeOf(views, gView.id)))
        Toggle(false);
}

void SetViewMode(azm::ViewMode mode) {
    if (gView.id.empty())
        return;
    azm::ViewModeMap views = LoadViews();
    azm::SetMode(views, gView.id, mode);
    StoreViews(views);
    if (azm::NeedsToggle(LoadState(), mode))
        Toggle(true);
}
