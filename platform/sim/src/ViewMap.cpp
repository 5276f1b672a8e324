// The View Map and the windows: views, the current window, and the project
// and view notifications the add-on hears (masked, or raw as `event` sends them).
#include "HostImpl.hpp"

namespace sim {

// ---- View Map and windows

const View& Host::AddView(const std::string& name, const std::string* sameDatabaseAs,
                          API_WindowTypeID type) {
    static const View kNone;
    if (!impl->project)
        return kNone;
    View v;
    v.name = name;
    v.guid = APIGuidToString(impl->NewGuid()).ToUtf8();
    v.window.typeID = type;
    if (sameDatabaseAs != nullptr) {
        const View* other = impl->FindView(*sameDatabaseAs);
        if (other == nullptr)
            return kNone;
        v.window = other->window;
    } else if (type == APIWind_FloorPlanID) {
        v.window = impl->project->planWindow;  // one floor plan window for all its views
    } else if (type == APIWind_3DModelID) {
        v.window = impl->project->otherWindow;
    } else {
        v.window.databaseUnId.elemSetId = impl->NewGuid();
    }
    impl->project->views.push_back(v);
    return impl->project->views.back();
}

bool Host::OpenView(const std::string& name) {
    const View* v = impl->FindView(name);
    if (v == nullptr)
        return false;
    const View view = *v;
    API_NotifyViewEventType event{};
    event.notifID = APINotifyView_Opened;
    event.mapId = API_PublicViewMap;
    event.itemGuid = APIGuidFromString(view.guid.c_str());
    bool changed = false;
    impl->MakeCurrent(view.window, &changed);
    if (impl->Has(Quirk::ChangeWindowFirst)) {
        if (changed)
            impl->DeliverProjectEvent(APINotify_ChangeWindow, 0, false);
        impl->DeliverViewEvent(&event, false);
    } else {
        impl->DeliverViewEvent(&event, false);
        if (changed)
            impl->DeliverProjectEvent(APINotify_ChangeWindow, 0, false);
    }
    return true;
}

bool Host::ActivateWindow(const std::string& viewName) {
    const View* v = impl->FindView(viewName);
    if (v == nullptr)
        return false;
    bool open = false;
    for (const API_WindowInfo& w : impl->project->openWindows)
        open = open || SameWindow(w, v->window);
    if (!open)
        return false;
    bool changed = false;
    impl->MakeCurrent(v->window, &changed);
    if (changed)
        impl->DeliverProjectEvent(APINotify_ChangeWindow, 0, false);
    return true;
}

void Host::ActivateOtherWindow() {
    if (!impl->project)
        return;
    bool changed = false;
    impl->MakeCurrent(impl->project->otherWindow, &changed);
    if (changed)
        impl->DeliverProjectEvent(APINotify_ChangeWindow, 0, false);
}

std::vector<View> Host::Views() const {
    return impl->project ? impl->project->views : std::vector<View>();
}

void Host::SendProjectEvent(API_NotifyEventID id, Int32 param) {
    impl->DeliverProjectEvent(id, param, true);
}

void Host::SendViewEvent(Int32 eventId, const std::string* viewName) {
    if (viewName == nullptr) {
        impl->DeliverViewEvent(nullptr, true);
        return;
    }
    API_NotifyViewEventType event{};
    event.notifID = API_NotifyViewEventID(eventId);
    event.mapId = API_PublicViewMap;
    if (const View* v = impl->FindView(*viewName))
        event.itemGuid = APIGuidFromString(v->guid.c_str());
    impl->DeliverViewEvent(&event, true);
}

std::optional<API_WindowInfo> Host::CurrentWindow() const {
    if (!impl->project)
        return std::nullopt;
    return impl->project->current;
}

std::string Host::WindowKey(const API_WindowInfo& window) {
    const std::string type = std::to_string(Int32(window.typeID));
    if (TypeAloneIdentifies(window.typeID))
        return type;
    return type + " " + APIGuidToString(window.databaseUnId.elemSetId).ToUtf8();
}

void Host::Impl::DeliverProjectEvent(API_NotifyEventID id, Int32 param, bool raw) {
    if (projectHandler == nullptr)
        return;
    if (!raw && (projectMask & GSFlags(id)) == 0)
        return;
    APIProjectEventHandlerProc* handler = projectHandler;
    (void)CallAddOn(
        "project event handler", [&] { return handler(id, param); }, GSErrCode(APIERR_GENERAL));
}

void Host::Impl::DeliverViewEvent(const API_NotifyViewEventType* event, bool raw) {
    if (viewHandler == nullptr)
        return;
    if (!raw && (event == nullptr || (viewMask & GSFlags(event->notifID)) == 0 ||
                 (viewMap != API_UndefinedMap && viewMap != event->mapId)))
        return;
    APIViewEventHandlerProc* handler = viewHandler;
    (void)CallAddOn(
        "view event handler", [&] { return handler(event); }, GSErrCode(APIERR_GENERAL));
}

void Host::Impl::MakeCurrent(const API_WindowInfo& window, bool* changed) {
    *changed = !SameWindow(project->current, window);
    project->current = window;
    bool open = false;
    for (const API_WindowInfo& w : project->openWindows) open = open || SameWindow(w, window);
    if (!open)
        project->openWindows.push_back(window);
}

const View* Host::Impl::FindView(const std::string& name) const {
    if (!project)
        return nullptr;
    for (const View& v : project->views)
        if (v.name == name)
            return &v;
    return nullptr;
}

const View* Host::Impl::FindViewByGuid(const API_Guid& guid) const {
    if (!project)
        return nullptr;
    const std::string text = APIGuidToString(guid).ToUtf8();
    for (const View& v : project->views)
        if (v.guid == text)
            return &v;
    return nullptr;
}

}  // namespace sim
