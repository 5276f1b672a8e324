// Observers, the subjects they attach to, and the events of the simulated
// dialog framework: who hears what, in which order, and what a handler may do
// to the window while it hears it.
#include <algorithm>
#include <set>

#include "Internal.hpp"

namespace DG {
namespace detail {
namespace {

// Holds the addresses of the subjects that exist now: the Subject constructor adds its own and the
// destructor takes it out. A pointer can thus be tested without reading through it. The local
// static is built on first use, so a subject constructed during static initialization already
// finds the set.
std::set<const Subject*>& LiveSubjects() {
    static std::set<const Subject*> live;
    return live;
}

// Observers of one subject, called in attach order. A handler may detach
// observers, destroy the item or the whole window: each call first checks
// that the subject and the attachment still exist.
template <class Handler>
void Dispatch(Subject* subject, ObsKind kind, Handler&& call) {
    // The copy keeps the loop valid while handlers attach or detach, which changes
    // subject->entries. An observer attached during this dispatch is not in the copy and so first
    // hears the next event.
    const std::vector<Subject::Entry> entries = subject->entries;
    for (const Subject::Entry& e : entries) {
        if (!SubjectAlive(subject))
            return;
        // Has asks the current list, so an observer that an earlier handler detached or destroyed
        // is skipped, although the copy still holds its pointer.
        if (e.kind != kind || !subject->Has(e.observer, kind))
            continue;
        call(e.observer);
    }
}

// Every live view of one item of the given kind gets one event, made with
// the view as its source, sent to each of the view's observers of that kind.
template <class View, class Observer, class Event, class... Args>
void NotifyViews(ItemState* st, View* ItemLink::*view, ObsKind kind,
                 void (Observer::*handler)(const Event&), const Args&... args) {
    // A handler can destroy the window and st with it, so the loop works on a copy of the links
    // and does not touch st again.
    const std::vector<ItemLink*> links = st->links;
    for (ItemLink* link : links) {
        // The liveness test has to come first: reading link->*view of a destroyed link would touch
        // freed memory. A null view pointer means that the link belongs to a view of another
        // class.
        if (!SubjectAlive(link) || link->*view == nullptr)
            continue;
        Event ev(link->*view, args...);
        // The downcast holds because the Attach methods register each observer type under its own
        // kind.
        Dispatch(link, kind, [&](EventObserver* o) { (static_cast<Observer*>(o)->*handler)(ev); });
    }
}

}  // namespace

Subject::Subject() {
    LiveSubjects().insert(this);
}

Subject::~Subject() {
    // Takes this subject out of the observers' own lists, so that a later ~EventObserver does not
    // reach a destroyed subject.
    RemoveAll();
    LiveSubjects().erase(this);
}

bool SubjectAlive(const Subject* subject) {
    return LiveSubjects().count(subject) != 0;
}

bool Subject::Has(EventObserver* observer, ObsKind kind) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.observer == observer && e.kind == kind; });
}

// Records the attachment on both sides: the entry here is used for calling, the pointer in the
// observer's links for cleaning up when the observer dies. Attaching the same pair of observer and
// kind twice has no effect, so an event is not delivered twice.
void Subject::Add(EventObserver* observer, ObsKind kind) {
    if (Has(observer, kind))
        return;
    entries.push_back({observer, kind});
    auto& subjects = observer->GetObserverLinks()->subjects;
    // The observer lists a subject once, however many kinds it is attached under.
    if (std::find(subjects.begin(), subjects.end(), this) == subjects.end())
        subjects.push_back(this);
}

void Subject::Remove(EventObserver* observer, ObsKind kind) {
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.observer == observer && e.kind == kind; }),
        entries.end());
    // The back pointer must stay while the observer has an entry of another kind. Attached under
    // two kinds and removed from one, it still needs ~EventObserver to find this subject.
    const bool still = std::any_of(entries.begin(), entries.end(),
                                   [&](const Entry& e) { return e.observer == observer; });
    if (!still) {
        auto& subjects = observer->GetObserverLinks()->subjects;
        subjects.erase(std::remove(subjects.begin(), subjects.end(), this), subjects.end());
    }
}

// An observer attached under two kinds comes up twice here; the second removal finds nothing and
// does no harm.
void Subject::RemoveAll() {
    for (const Entry& e : entries) {
        auto& subjects = e.observer->GetObserverLinks()->subjects;
        subjects.erase(std::remove(subjects.begin(), subjects.end(), this), subjects.end());
    }
    entries.clear();
}

void SendPanelIdle(Window* window) {
    // The serial outlives the window, so the lambda can ask FindWindow whether the window still
    // exists before each handler runs.
    const dgsim::WindowId serial = window->serial;
    PanelIdleEvent ev(window->panel);
    Dispatch(&window->panelSubject, ObsKind::Panel, [&](EventObserver* o) {
        if (FindWindow(serial) != nullptr)
            static_cast<PanelObserver*>(o)->PanelIdle(ev);
    });
}

bool SendPanelCloseRequest(Window* window) {
    const dgsim::WindowId serial = window->serial;
    // The handlers share this flag. It stays false if none of them sets it, and a later handler
    // can overwrite an earlier answer.
    bool accepted = false;
    PanelCloseRequestEvent ev(window->panel);
    Dispatch(&window->panelSubject, ObsKind::Panel, [&](EventObserver* o) {
        if (FindWindow(serial) != nullptr)
            static_cast<PanelObserver*>(o)->PanelCloseRequested(ev, &accepted);
    });
    return accepted;
}

void SendUserItemUpdate(Window* window, short item, cairo_t* cr) {
    auto it = window->items.find(item);
    if (it == window->items.end() || it->second.kind != "UserItem")
        return;
    const dgsim::WindowId serial = window->serial;
    DrawTarget target;
    target.cr = cr;
    target.drawing.width = it->second.width;
    target.drawing.height = it->second.height;
    // The views of the item draw into the same target, so the shapes of several observers collect
    // in one drawing, in the order of the calls.
    NotifyViews(&it->second, &ItemLink::userItem, ObsKind::UserItem,
                &UserItemObserver::UserItemUpdate, &target);
    target.FlushStroke();
    // A handler may have destroyed the window, which would leave both window and it dangling. The
    // window and the item are therefore looked up again before anything is stored.
    Window* w = FindWindow(serial);
    if (w == nullptr)
        return;
    auto again = w->items.find(item);
    if (again == w->items.end())
        return;
    if (again->second.keepDrawing && again->second.lastDrawing) {
        // Not erased: the old shapes are still there, under the new ones.
        std::vector<dgsim::Shape> shapes = std::move(again->second.lastDrawing->shapes);
        // With old shapes A and B and a new shape C the item ends up with A, B, C, so C lies on
        // top.
        shapes.insert(shapes.end(), target.drawing.shapes.begin(), target.drawing.shapes.end());
        target.drawing.shapes = std::move(shapes);
    }
    // Keeping the old shapes holds for one update; the next one replaces the drawing unless it is
    // asked for again.
    again->second.keepDrawing = false;
    again->second.lastDrawing = std::move(target.drawing);
    again->second.updates++;
    again->second.dirty = false;
}

// Sends the change events that both the user and the add-on's own writes
// cause, while the window processes events.
bool Processing(const Window* w) {
    // The processing flag serves modeless windows, the running flag a modal dialog inside Invoke.
    // A null window counts as not processing, which covers links whose window is gone.
    return w != nullptr && (w->processing || w->running);
}

namespace {

// The item whose views get a change event, or null while its window does not
// process events.
ItemState* ProcessingState(ItemLink* origin) {
    return Processing(origin->window) ? origin->State() : nullptr;
}

}  // namespace

// The origin serves to find the item. Every live edit view of that item is told, not just the one
// that made the change.
void NotifyEditChanged(ItemLink* origin, double previous) {
    if (ItemState* st = ProcessingState(origin))
        NotifyViews(st, &ItemLink::edit, ObsKind::RealEdit, &RealEditObserver::RealEditChanged,
                    previous);
}

void NotifyCheckChanged(ItemLink* origin) {
    if (ItemState* st = ProcessingState(origin))
        NotifyViews(st, &ItemLink::check, ObsKind::Check, &CheckItemObserver::CheckItemChanged);
}

// The caller has already stored the new selection, so the old one travels in the event.
void NotifyPopUpChanged(ItemLink* origin, short previous) {
    if (ItemState* st = ProcessingState(origin))
        NotifyViews(st, &ItemLink::popUp, ObsKind::PopUp, &PopUpObserver::PopUpChanged, previous);
}

// Takes the item state directly and does not test whether the window processes events; that is
// left to the caller.
void NotifyButtonClicked(ItemState* st) {
    NotifyViews(st, &ItemLink::button, ObsKind::Button, &ButtonItemObserver::ButtonClicked);
}

void NotifyTextClicked(ItemState* st) {
    NotifyViews(st, &ItemLink::staticText, ObsKind::StaticText,
                &StaticTextObserver::StaticTextClicked);
}

// kind: 0 down, 1 move, 2 up, 3 exit. Returns whether any handler reported
// the event as handled.
bool NotifyMouse(ItemState* st, int kind, Point at) {
    // One flag is passed to the handlers in turn, so a later one sees what an earlier one set and
    // can change it.
    bool processed = false;
    const std::vector<ItemLink*> links = st->links;
    for (ItemLink* link : links) {
        if (!SubjectAlive(link) || link->userItem == nullptr)
            continue;
        UserItem* u = link->userItem;
        Dispatch(link, ObsKind::UserItem, [&](EventObserver* o) {
            auto* obs = static_cast<UserItemObserver*>(o);
            switch (kind) {
                case 0:
                    obs->UserItemMouseDown(UserItemMouseDownEvent(u, at), &processed);
                    break;
                case 1:
                    obs->UserItemMouseMoved(UserItemMouseMoveEvent(u, at), &processed);
                    break;
                case 2:
                    obs->UserItemMouseUp(UserItemMouseUpEvent(u, at), &processed);
                    break;
                default:
                    // Any kind outside 0 to 2 lands here. Exit handlers get no flag, so the result
                    // for an exit is false.
                    obs->UserItemMouseExited(UserItemMouseMoveEvent(u, at));
                    break;
            }
        });
    }
    return processed;
}

}  // namespace detail

using namespace detail;

PanelEvent::~PanelEvent() = default;
ItemEvent::~ItemEvent() = default;

ButtonClickEvent::ButtonClickEvent(ButtonItem* sourceItem)
    : ItemEvent(sourceItem), button(sourceItem) {}
CheckItemChangeEvent::CheckItemChangeEvent(CheckItem* sourceItem)
    : ItemEvent(sourceItem), check(sourceItem) {}
PopUpChangeEvent::PopUpChangeEvent(PopUp* sourceItem, short previousSelection)
    : ItemEvent(sourceItem), popUp(sourceItem), previous(previousSelection) {}
RealEditChangeEvent::RealEditChangeEvent(RealEdit* sourceItem, double previousValue)
    : ItemEvent(sourceItem), edit(sourceItem), previous(previousValue) {}
StaticTextClickEvent::StaticTextClickEvent(StaticText* sourceItem)
    : ItemEvent(sourceItem), text(sourceItem) {}
UserItemMouseDownEvent::UserItemMouseDownEvent(UserItem* sourceItem, const Point& mouseOffset)
    : ItemEvent(sourceItem), UserItemEventProperty(mouseOffset), userItem(sourceItem) {}
UserItemMouseMoveEvent::UserItemMouseMoveEvent(UserItem* sourceItem, const Point& mouseOffset)
    : ItemEvent(sourceItem), UserItemEventProperty(mouseOffset), userItem(sourceItem) {}
UserItemMouseUpEvent::UserItemMouseUpEvent(UserItem* sourceItem, const Point& mouseOffset)
    : ItemEvent(sourceItem), UserItemEventProperty(mouseOffset), userItem(sourceItem) {}
UserItemUpdateEvent::UserItemUpdateEvent(UserItem* sourceItem, detail::DrawTarget* drawTarget)
    : ItemEvent(sourceItem), userItem(sourceItem), target(drawTarget) {}

// -------------------------------------------------------------- observers

EventObserver::EventObserver() : links(new ObserverLinks) {}

// Removes the observer from the subjects that still list it, whatever kinds it was attached under.
// A dispatch in progress then finds no attachment and skips it.
EventObserver::~EventObserver() {
    const std::vector<Subject*> subjects = links->subjects;
    for (Subject* s : subjects) {
        // Edits the entries directly: Subject::Remove handles one kind at a time and would also
        // change the list in links, which is deleted below anyway.
        s->entries.erase(
            std::remove_if(s->entries.begin(), s->entries.end(),
                           [&](const Subject::Entry& e) { return e.observer == this; }),
            s->entries.end());
    }
    delete links;
}

PanelObserver::~PanelObserver() = default;
void PanelObserver::PanelIdle(const PanelIdleEvent&) {}
// The default leaves the flag alone, so a panel whose observers do not override this refuses to
// close.
void PanelObserver::PanelCloseRequested(const PanelCloseRequestEvent&, bool*) {}
ButtonItemObserver::~ButtonItemObserver() = default;
void ButtonItemObserver::ButtonClicked(const ButtonClickEvent&) {}
CheckItemObserver::~CheckItemObserver() = default;
void CheckItemObserver::CheckItemChanged(const CheckItemChangeEvent&) {}
PopUpObserver::~PopUpObserver() = default;
void PopUpObserver::PopUpChanged(const PopUpChangeEvent&) {}
RealEditObserver::~RealEditObserver() = default;
void RealEditObserver::RealEditChanged(const RealEditChangeEvent&) {}
StaticTextObserver::~StaticTextObserver() = default;
void StaticTextObserver::StaticTextClicked(const StaticTextClickEvent&) {}
UserItemObserver::~UserItemObserver() = default;
void UserItemObserver::UserItemMouseDown(const UserItemMouseDownEvent&, bool*) {}
void UserItemObserver::UserItemMouseMoved(const UserItemMouseMoveEvent&, bool*) {}
void UserItemObserver::UserItemMouseUp(const UserItemMouseUpEvent&, bool*) {}
void UserItemObserver::UserItemMouseExited(const UserItemMouseMoveEvent&) {}
void UserItemObserver::UserItemUpdate(const UserItemUpdateEvent&) {}

}  // namespace DG
