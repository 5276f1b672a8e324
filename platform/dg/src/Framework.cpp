// Windows, items, observers and events of the simulated dialog framework.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>
#include <optional>

#include "Internal.hpp"
#include "sim/Resources.hpp"

namespace DG {
namespace detail {

namespace {

// Backs SubjectAlive. Panel subjects and item links register here through the Subject base, so one
// test serves both when a handler may have destroyed them.
std::set<const Subject*>& LiveSubjects() {
    static std::set<const Subject*> live;
    return live;
}

// Maps the serial of each existing window to the window. CreateWindow adds entries and
// DestroyWindow removes them; the map itself owns nothing.
std::map<dgsim::WindowId, Window*>& Registry() {
    static std::map<dgsim::WindowId, Window*> windows;
    return windows;
}

// Advances only when CreateWindow succeeds, so a failed attempt uses up no number. Serials are not
// handed out twice, and an old one cannot lead to a newer window.
dgsim::WindowId gNextSerial = 1;
// Last stacking number given out by NextZ. The window shown or brought to front most recently
// holds the highest one.
int gZCounter = 0;

// A failure to simulate once, at the next matching CreateWindow. A resId of 0 matches any dialog.
// An atItem of 0 makes the window itself fail; another number lets the window open and makes the
// first binding of that item fail.
struct PendingFailure {
    bool armed = false;
    short resId = 0;
    short atItem = 0;
};
PendingFailure gFailure;

// Observers of one subject, called in attach order. A handler may detach
// observers, destroy the item or the whole window: each call first checks
// that the subject and the attachment still exist.
template <class Handler>
void Dispatch(Subject* subject, ObsKind kind, Handler&& call) {
    // Handlers may change the entry list while it is being walked, so the walk goes over a copy
    // and checks each entry against the current list before the call.
    const std::vector<Subject::Entry> entries = subject->entries;
    for (const Subject::Entry& e : entries) {
        if (!SubjectAlive(subject))
            return;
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
    // Copied because a handler may add or destroy items bound to this state, or remove the state
    // altogether.
    const std::vector<ItemLink*> links = st->links;
    for (ItemLink* link : links) {
        if (!SubjectAlive(link) || link->*view == nullptr)
            continue;
        // One event object serves the observers of this view; the next view gets a new event with
        // itself as the source.
        Event ev(link->*view, args...);
        Dispatch(link, kind, [&](EventObserver* o) { (static_cast<Observer*>(o)->*handler)(ev); });
    }
}

// The framework's class for a control type of the dialog resource format;
// the other types are named as their classes are.
std::string ItemKind(const std::string& type) {
    // The result is what the item classes compare against when they bind, so a PopupControl in the
    // resource can be bound by PopUp.
    if (type == "PopupControl")
        return "PopUp";
    if (type == "Icon")
        return "IconItem";
    return type;
}

struct ResourceFont {
    std::string size;
    UInt16 style;
};

// The format's fonts: "largePlain" is the dialog's standard font, the
// "small…" and "extraSmall" ones its small font; the rest of the name is the style.
ResourceFont FontOf(const std::string& name) {
    // Both "large" and "small" have five letters, so the style starts at index 5: "smallBold"
    // gives the small size and Bold. For "extraSmall" the rest is "Small", which matches no style
    // and leaves Plain, as does a name of five letters or fewer.
    const bool small = name.rfind("small", 0) == 0 || name == "extraSmall";
    const std::string style = name.size() > 5 ? name.substr(5) : std::string();
    UInt16 s = Font::Plain;
    if (style == "Bold")
        s = Font::Bold;
    else if (style == "Italic")
        s = Font::Italic;
    else if (style == "Underline")
        s = Font::Underline;
    return {small ? "small" : "standard", s};
}

// The resource format gives a RealEdit no display format, and Archicad
// shows one of its own, which is not known here. The stand-in shows two
// decimals, and the unit sign that the control's comment ends in
// ("…; unit °"), if any.
std::string EditUnit(const std::string& comment) {
    const std::string key = "; unit ";
    // The last marker counts, and everything after it is the unit: "Angle; unit °" gives "°".
    // Without a marker the unit is empty.
    const std::size_t at = comment.rfind(key);
    return at == std::string::npos ? std::string() : comment.substr(at + key.size());
}

// An icon of a control: a resource number, or none ("-1", "DGNoIcon").
std::optional<Int32> IconNumber(const std::string& id) {
    // At most nine digits are accepted, so the largest value, 999999999, fits an Int32 and
    // std::stol cannot overflow. The minus of "-1" and the letters of "DGNoIcon" fail the digit
    // test.
    if (id.empty() || id.size() > 9 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return Int32(std::stol(id));
}

std::string FormatEditValue(double value, int decimals) {
    // NaN and infinity show as an empty field; SetEditValue then leaves out the unit as well.
    if (!std::isfinite(value))
        return std::string();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // The field shows a decimal comma: 12.5 with two decimals becomes "12,50". ParseEditText turns
    // the comma back into a point.
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

}  // namespace

// Looks for kind among names separated by '|'. Whole names are compared: in "IconButton|CheckBox"
// the kind "Button" is not found, since the first piece compared is all of "IconButton".
bool KindIn(const std::string& kind, const char* kinds) {
    std::string list = kinds;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t bar = list.find('|', start);
        if (bar == std::string::npos)
            bar = list.size();
        if (list.compare(start, bar - start, kind) == 0)
            return true;
        // After the last name bar equals list.size(), so start passes the end and the loop stops.
        start = bar + 1;
    }
    return false;
}

std::string Utf8(const GS::UniString& text) {
    return text.ToUtf8();
}

// Registers the address before anyone can attach, so the liveness test holds from the start.
Subject::Subject() {
    LiveSubjects().insert(this);
}

// Cuts the ties to the observers first, then takes the address out of the live set. A dispatch
// that is still running over this subject stops at its next check.
Subject::~Subject() {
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

// Keeps two lists in step: entries decides who is called, and the subject list of the observer
// tells its destructor where to clean up. A change to one needs the matching change to the other.
void Subject::Add(EventObserver* observer, ObsKind kind) {
    if (Has(observer, kind))
        return;
    entries.push_back({observer, kind});
    auto& subjects = observer->GetObserverLinks()->subjects;
    if (std::find(subjects.begin(), subjects.end(), this) == subjects.end())
        subjects.push_back(this);
}

void Subject::Remove(EventObserver* observer, ObsKind kind) {
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.observer == observer && e.kind == kind; }),
        entries.end());
    // Looks at the entries left after the removal; the back pointer goes only with the last of
    // them.
    const bool still = std::any_of(entries.begin(), entries.end(),
                                   [&](const Entry& e) { return e.observer == observer; });
    if (!still) {
        auto& subjects = observer->GetObserverLinks()->subjects;
        subjects.erase(std::remove(subjects.begin(), subjects.end(), this), subjects.end());
    }
}

void Subject::RemoveAll() {
    for (const Entry& e : entries) {
        auto& subjects = e.observer->GetObserverLinks()->subjects;
        subjects.erase(std::remove(subjects.begin(), subjects.end(), this), subjects.end());
    }
    entries.clear();
}

// Finds the state anew on each call, so a view does not hold a pointer into the window. Gives null
// once DestroyWindow has cleared the link's window, and the item methods then do nothing or answer
// with a default.
ItemState* ItemLink::State() const {
    if (window == nullptr)
        return nullptr;
    auto it = window->items.find(id);
    return it == window->items.end() ? nullptr : &it->second;
}

// Code that calls handlers keeps the serial and asks here afterwards, as a kept Window pointer may
// have become invalid. Null means that the window was destroyed.
Window* FindWindow(dgsim::WindowId id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

// Returns a copy in order of creation, since the map is sorted by serial. The caller can open or
// destroy windows while walking it, but a destroyed window's pointer in the copy is then no longer
// valid.
std::vector<Window*> AllWindows() {
    std::vector<Window*> out;
    for (auto& [id, w] : Registry()) out.push_back(w);
    return out;
}

// Builds a window from its dialog resource and registers it under a new serial. Returns null when
// a simulated failure applies, the resource is not found or its JSON lacks a required part. On
// success the calling Panel owns the window and gives it back through DestroyWindow.
Window* CreateWindow(Panel* panel, GSResModule module, short resId, GSResModule iconModule,
                     const char* kind) {
    short failAtItem = 0;
    if (gFailure.armed && (gFailure.resId == 0 || gFailure.resId == resId)) {
        // Disarmed before anything else is tried, so the failure is used up by this attempt even
        // if the resource turns out to be missing.
        gFailure.armed = false;
        if (gFailure.atItem == 0)
            return nullptr;  // the resource could not be opened
        failAtItem = gFailure.atItem;
    }
    const auto* res = static_cast<const nlohmann::json*>(DialogResource(module, resId));
    if (res == nullptr)
        return nullptr;
    // The unique_ptr frees the half-built window when reading the JSON throws; ownership is
    // released only when the window is complete.
    auto w = std::make_unique<Window>();
    try {
        w->kind = kind;
        w->module = module;
        w->iconModule = iconModule;
        w->resId = resId;
        w->panel = panel;
        w->failAtItem = failAtItem;
        w->title = GS::UniString(sim::ResourceText(res->value("name", nlohmann::json())).c_str());
        // The size is required: at() throws when it is missing, and the catch below turns that
        // into null. Fields read with value(), such as name, text and font, may be absent.
        w->origWidth = w->width = res->at("size").at("w").get<short>();
        w->origHeight = w->height = res->at("size").at("h").get<short>();
        // The loader has dropped the controls whose condition does not hold
        // and checked that each one's #id is its place.
        for (const auto& control : res->at("controls")) {
            // Each control is an object whose first key is its type and whose value holds the
            // attributes, as in {"CheckBox": {...}}.
            const std::string type = control.begin().key();
            const nlohmann::json& j = control.begin().value();
            ItemState st;
            // Item numbers start at 1 and follow the order of the controls: the third control
            // becomes item 3.
            st.id = short(w->items.size() + 1);
            st.kind = ItemKind(type);
            const auto& r = j.at("rect");
            st.x = r.at("x").get<short>();
            st.y = r.at("y").get<short>();
            st.width = r.at("w").get<short>();
            st.height = r.at("h").get<short>();
            st.text = GS::UniString(sim::ResourceText(j.value("text", nlohmann::json())).c_str());
            const ResourceFont font = FontOf(j.value("font", std::string("largePlain")));
            st.fontSize = font.size;
            st.fontStyle = font.style;
            st.align = st.kind == "CenterText"  ? "center"
                       : st.kind == "RightText" ? "right"
                                                : "left";
            // A control without an icon number keeps the default icon.
            if (j.contains("iconId"))
                if (const auto icon = IconNumber(j.at("iconId").get<std::string>()))
                    st.icon = Icon(iconModule, *icon);
            if (st.kind == "RealEdit") {
                st.decimals = 2;
                st.unit = EditUnit(j.value("#comment", std::string()));
                // A new edit field starts at zero with its text already formatted, which is why
                // decimals and unit are set first. With the unit "°" it shows "0,00°".
                SetEditValue(st, 0.0);
            }
            w->items.emplace(st.id, std::move(st));
        }
    } catch (const nlohmann::json::exception&) {
        return nullptr;  // a malformed resource
    }
    // From here on nothing returns null, so the serial goes to a window that will be registered.
    w->serial = gNextSerial++;
    Window* raw = w.release();
    Registry()[raw->serial] = raw;
    return raw;
}

// Ends a window in a fixed order: it is unregistered so that FindWindow no longer gives it out,
// the links are told that it is gone, and then it is freed. Null is accepted, since a Panel may
// have failed to open one.
void DestroyWindow(Window* window) {
    if (window == nullptr)
        return;
    Registry().erase(window->serial);
    for (auto& [id, st] : window->items)
        for (ItemLink* link : st.links) link->window = nullptr;
    delete window;
}

// The panel-wide switch is kept apart from the item's own flag, so lifting it brings back each
// item's former state.
bool ItemTakesInput(const Window& window, const ItemState& item) {
    return item.enabled && item.visible && !window.itemsDisabled;
}

void SendPanelIdle(Window* window) {
    // Idle handlers may close the window, so each call first checks that the serial is still
    // registered.
    const dgsim::WindowId serial = window->serial;
    PanelIdleEvent ev(window->panel);
    Dispatch(&window->panelSubject, ObsKind::Panel, [&](EventObserver* o) {
        if (FindWindow(serial) != nullptr)
            static_cast<PanelObserver*>(o)->PanelIdle(ev);
    });
}

bool SendPanelCloseRequest(Window* window) {
    const dgsim::WindowId serial = window->serial;
    // A close request counts as refused until a handler accepts it; a panel without observers
    // therefore returns false.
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
    // Everything needed after the handlers is kept in local values: the serial, the item number
    // and the target.
    const dgsim::WindowId serial = window->serial;
    DrawTarget target;
    target.cr = cr;
    target.drawing.width = it->second.width;
    target.drawing.height = it->second.height;
    NotifyViews(&it->second, &ItemLink::userItem, ObsKind::UserItem,
                &UserItemObserver::UserItemUpdate, &target);
    target.FlushStroke();
    // Nothing is stored if the window or the item disappeared during the drawing; the shapes drawn
    // are dropped.
    Window* w = FindWindow(serial);
    if (w == nullptr)
        return;
    auto again = w->items.find(item);
    if (again == w->items.end())
        return;
    // Redraw without erasing sets keepDrawing. On a first drawing there is no lastDrawing and so
    // nothing to put underneath.
    if (again->second.keepDrawing && again->second.lastDrawing) {
        // Not erased: the old shapes are still there, under the new ones.
        std::vector<dgsim::Shape> shapes = std::move(again->second.lastDrawing->shapes);
        shapes.insert(shapes.end(), target.drawing.shapes.begin(), target.drawing.shapes.end());
        target.drawing.shapes = std::move(shapes);
    }
    again->second.keepDrawing = false;
    again->second.lastDrawing = std::move(target.drawing);
    again->second.updates++;
    // Cleared last, so a handler that marks the item dirty while it draws does not cause another
    // update.
    again->second.dirty = false;
}

// Replaces any failure armed earlier. Arm(0, 3) lets the next dialog open, whichever it is, and
// makes its item 3 fail to bind once.
void Failure::Arm(short resId, short atItem) {
    gFailure = {true, resId, atItem};
}

// Drops a failure that is still waiting. One already handed to a window as failAtItem stays with
// that window.
void Failure::Heal() {
    gFailure = {};
}

// Tells the serial that the next successful CreateWindow will assign, without using it up.
dgsim::WindowId NextSerial() {
    return gNextSerial;
}

// Counts up before returning, so the first number is 1 and a window without a number from here can
// be told apart by 0.
int NextZ() {
    return ++gZCounter;
}

// Sends the change events that both the user and the add-on's own writes
// cause, while the window processes events.
bool Processing(const Window* w) {
    return w != nullptr && (w->processing || w->running);
}

namespace {

// The item whose views get a change event, or null while its window does not
// process events.
ItemState* ProcessingState(ItemLink* origin) {
    // The window test comes first: a link whose window is gone yields null here, and the
    // notification is dropped.
    return Processing(origin->window) ? origin->State() : nullptr;
}

}  // namespace

// Called for writes by the program through RealEdit::SetValue and for typing through TypeInto, so
// both reach observers in the same way. Before event processing starts, setting a value is silent.
void NotifyEditChanged(ItemLink* origin, double previous) {
    if (ItemState* st = ProcessingState(origin))
        NotifyViews(st, &ItemLink::edit, ObsKind::RealEdit, &RealEditObserver::RealEditChanged,
                    previous);
}

// The state already holds the new check mark, so a handler reading it through the event's source
// sees the changed value.
void NotifyCheckChanged(ItemLink* origin) {
    if (ItemState* st = ProcessingState(origin))
        NotifyViews(st, &ItemLink::check, ObsKind::Check, &CheckItemObserver::CheckItemChanged);
}

void NotifyPopUpChanged(ItemLink* origin, short previous) {
    if (ItemState* st = ProcessingState(origin))
        NotifyViews(st, &ItemLink::popUp, ObsKind::PopUp, &PopUpObserver::PopUpChanged, previous);
}

// A click does not depend on a value change, so there is no previous value to pass on.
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
    bool processed = false;
    // The loop is written out instead of using NotifyViews because these handlers take the shared
    // flag as a second argument.
    const std::vector<ItemLink*> links = st->links;
    for (ItemLink* link : links) {
        if (!SubjectAlive(link) || link->userItem == nullptr)
            continue;
        // Read once while the link is known to be alive. If a handler destroys the view, Dispatch
        // stops before u is used again.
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
                    obs->UserItemMouseExited(UserItemMouseMoveEvent(u, at));
                    break;
            }
        });
    }
    return processed;
}

// Reads a number as a user types it: spaces are dropped, a comma counts as the decimal point, and
// the sign of degrees may follow. "1 250,5 °" gives 1250.5. On failure it returns false and leaves
// value as it was.
bool ParseEditText(const std::string& text, double& value) {
    std::string t;
    for (char c : text) {
        if (c == ',')
            t += '.';
        else if (c != ' ')
            t += c;
    }
    // A trailing unit sign (the degree sign) is no part of the number.
    const std::string degree = "\xC2\xB0";
    if (t.size() >= degree.size() &&
        t.compare(t.size() - degree.size(), degree.size(), degree) == 0)
        t.erase(t.size() - degree.size());
    // std::from_chars accepts a leading minus but no plus, so one plus is taken off; "++5" still
    // fails.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    // Text made only of spaces, a lone plus or a lone degree sign ends here.
    if (t.empty())
        return false;
    double v = 0.0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    auto res = std::from_chars(first, last, v, std::chars_format::fixed);
    // The whole text must be used up: "12x" stops at the x and is refused, and so is "1e5", as the
    // fixed format reads no exponent. The last test keeps out "inf" and "nan", which from_chars
    // would accept.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Feeds text into an edit field key by key, so observers hear the intermediate values as they
// would from a user. With selectAll the first key replaces the content; each later key is added at
// the end.
void TypeInto(Window* window, short itemId, const std::string& utf8, bool selectAll) {
    // One keystroke per character; a UTF-8 sequence is one character.
    const dgsim::WindowId serial = window->serial;
    std::size_t i = 0;
    bool first = selectAll;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length of the sequence: "°" starts with 0xC2 and takes two
        // bytes, a plain digit one. At the end of the string substr cuts a sequence that is too
        // short.
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const std::string key = utf8.substr(i, len);
        i += len;
        // The previous key's handlers may have closed the window, so the window and the item are
        // looked up again for each key.
        Window* w = FindWindow(serial);
        if (w == nullptr)
            return;
        auto it = w->items.find(itemId);
        if (it == w->items.end())
            return;
        ItemState& item = it->second;
        if (item.kind == "TextEdit") {
            // A text field has no observers here: it is read when asked.
            item.text = GS::UniString(((first ? std::string() : Utf8(item.text)) + key).c_str());
            first = false;
            item.dirty = true;
            continue;
        }
        std::string shown = first ? std::string() : Utf8(item.editText);
        first = false;
        shown += key;
        item.editText = GS::UniString(shown.c_str());
        // Marks that editText holds what was typed, until SetEditValue formats it again.
        item.typing = true;
        item.dirty = true;
        const double previous = item.value;
        double v = 0.0;
        // Text that is not yet a number leaves the value alone: typing "-5" into a field holding 3
        // keeps 3 after "-" and gives -5 after "5".
        if (ParseEditText(shown, v))
            item.value = v;
        // Any link will do as the origin, since all edit views of the item are told. The event
        // goes out for each key, even if the value did not change, and comes last because a
        // handler may destroy the item.
        if (!item.links.empty())
            NotifyEditChanged(item.links.front(), previous);
    }
}

// Sets the value and its text together and ends typing. The text is rounded while the value keeps
// its precision: 0.126 with two decimals shows "0,13" and stays 0.126.
void SetEditValue(ItemState& st, double value) {
    st.value = value;
    st.typing = false;
    std::string shown = FormatEditValue(value, st.decimals);
    if (!shown.empty())
        shown += st.unit;
    st.editText = GS::UniString(shown.c_str());
}

}  // namespace detail

using namespace detail;

// ----------------------------------------------------------------- basics

Icon::Icon(GSResModule resModule, short resId)
    : module(resModule), id(resId), valid(!IconFile(resModule, resId).empty()) {}

PanelEvent::~PanelEvent() = default;
ItemEvent::~ItemEvent() = default;

// The source is stored twice: as a general item in the ItemEvent base and under its own class, so
// a handler needs no cast.
ButtonClickEvent::ButtonClickEvent(ButtonItem* sourceItem)
    : ItemEvent(sourceItem), button(sourceItem) {}
CheckItemChangeEvent::CheckItemChangeEvent(CheckItem* sourceItem)
    : ItemEvent(sourceItem), check(sourceItem) {}
// The pop-up has already moved on when this event is made, so the event is where a handler finds
// the former selection.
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
// The draw target belongs to SendUserItemUpdate and lives on its stack, so an observer must not
// keep it beyond the call.
UserItemUpdateEvent::UserItemUpdateEvent(UserItem* sourceItem, detail::DrawTarget* drawTarget)
    : ItemEvent(sourceItem), userItem(sourceItem), target(drawTarget) {}

// -------------------------------------------------------------- observers

EventObserver::EventObserver() : links(new ObserverLinks) {}

// Takes the observer off its subjects, so none of them calls into a destroyed object. Subjects
// that died earlier removed themselves from this list, so the pointers left in it are valid.
EventObserver::~EventObserver() {
    const std::vector<Subject*> subjects = links->subjects;
    for (Subject* s : subjects) {
        s->entries.erase(
            std::remove_if(s->entries.begin(), s->entries.end(),
                           [&](const Subject::Entry& e) { return e.observer == this; }),
            s->entries.end());
    }
    delete links;
}

PanelObserver::~PanelObserver() = default;
// The handlers have empty default bodies, so an observer overrides just those it needs.
void PanelObserver::PanelIdle(const PanelIdleEvent&) {}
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
// The default mouse handlers leave the flag untouched; an event that no override marks counts as
// not handled.
void UserItemObserver::UserItemMouseDown(const UserItemMouseDownEvent&, bool*) {}
void UserItemObserver::UserItemMouseMoved(const UserItemMouseMoveEvent&, bool*) {}
void UserItemObserver::UserItemMouseUp(const UserItemMouseUpEvent&, bool*) {}
void UserItemObserver::UserItemMouseExited(const UserItemMouseMoveEvent&) {}
void UserItemObserver::UserItemUpdate(const UserItemUpdateEvent&) {}

// ---------------------------------------------------------------- windows

Panel::Panel(GSResModule resModule, short resId, GSResModule iconResModule, const char* windowKind)
    : window(CreateWindow(this, resModule, resId, iconResModule, windowKind)) {}

// Item objects may outlive the panel: DestroyWindow clears the window in their links, and they
// then answer with defaults.
Panel::~Panel() {
    DestroyWindow(window);
    window = nullptr;
}

// On a panel whose window could not be created, attaching and detaching do nothing.
void Panel::Attach(PanelObserver& observer) {
    if (window != nullptr)
        window->panelSubject.Add(&observer, ObsKind::Panel);
}

void Panel::Detach(PanelObserver& observer) {
    if (window != nullptr)
        window->panelSubject.Remove(&observer, ObsKind::Panel);
}

// Leaves the items' own enabled flags as they are; EnableItems therefore does not enable an item
// that was disabled by itself.
void Panel::DisableItems() {
    if (window != nullptr)
        window->itemsDisabled = true;
}

void Panel::EnableItems() {
    if (window != nullptr)
        window->itemsDisabled = false;
}

// False when CreateWindow returned null in the constructor. The other methods can still be called
// then and give neutral results.
bool Panel::IsValid() const {
    return window != nullptr;
}

short Panel::GetResourceId() const {
    return window != nullptr ? window->resId : 0;
}

Dialog::Dialog(GSResModule resModule, short resId, GSResModule iconResModule,
               const char* windowKind)
    : Panel(resModule, resId, iconResModule, windowKind) {}
Dialog::~Dialog() = default;

// This getter and those below answer with an empty or zero value when the dialog has no window.
GS::UniString Dialog::GetTitle() const {
    return GetWindow() != nullptr ? GetWindow()->title : GS::UniString();
}
// The size from the resource, which later changes of the client size do not touch.
short Dialog::GetOriginalClientWidth() const {
    return GetWindow() != nullptr ? GetWindow()->origWidth : 0;
}
short Dialog::GetOriginalClientHeight() const {
    return GetWindow() != nullptr ? GetWindow()->origHeight : 0;
}
short Dialog::GetClientWidth() const {
    return GetWindow() != nullptr ? GetWindow()->width : 0;
}
short Dialog::GetClientHeight() const {
    return GetWindow() != nullptr ? GetWindow()->height : 0;
}
// Grows the window to the new minimum where it is smaller and does not shrink it. A 300 by 200
// window with a minimum of 400 by 150 becomes 400 by 200.
void Dialog::SetMinClientSize(short width, short height) {
    Window* w = GetWindow();
    if (w == nullptr)
        return;
    w->minWidth = width;
    w->minHeight = height;
    w->width = std::max(w->width, width);
    w->height = std::max(w->height, height);
}
void Dialog::EnableIdleEvent(bool) {
    if (GetWindow() != nullptr)
        GetWindow()->idle = true;
}
void Dialog::KeepInScreen() {
    if (GetWindow() != nullptr)
        KeepOnScreen(*GetWindow());
}

ModelessBase::ModelessBase(GSResModule resModule, short resId, GSResModule iconResModule,
                           const char* windowKind)
    : Dialog(resModule, resId, iconResModule, windowKind) {}
ModelessBase::~ModelessBase() = default;

// From here on Processing is true for this window, so changes made by the program are reported to
// observers. Values set before this call cause no change events.
void ModelessBase::BeginEventProcessing() {
    if (GetWindow() != nullptr) {
        GetWindow()->processing = true;
        InstallIdleHook();
    }
}
// Clears the flag alone: observers stay attached and hear changes again after the next
// BeginEventProcessing.
void ModelessBase::EndEventProcessing() {
    if (GetWindow() != nullptr)
        GetWindow()->processing = false;
}
// Puts the window on top and marks its items dirty so that they are drawn again, even if the
// window was visible already.
void ModelessBase::Show(short) {
    Window* w = GetWindow();
    if (w == nullptr)
        return;
    w->visible = true;
    w->zOrder = NextZ();
    for (auto& [id, st] : w->items) st.dirty = true;
}
// Leaves the stacking number and the items as they are; a later Show gives a new number.
void ModelessBase::Hide() {
    if (GetWindow() != nullptr)
        GetWindow()->visible = false;
}
bool ModelessBase::IsVisible() const {
    return GetWindow() != nullptr && GetWindow()->visible;
}
void ModelessBase::BringToFront() {
    if (GetWindow() != nullptr)
        GetWindow()->zOrder = NextZ();
}

Palette::Palette(GSResModule resModule, short resId, GSResModule dialIconResModule,
                 const GS::Guid& guid)
    : ModelessBase(resModule, resId, dialIconResModule, "palette") {
    // The window is created by the base constructor and may be null, so the guid is stored only if
    // there is one.
    if (GetWindow() != nullptr)
        GetWindow()->guid = guid;
}
Palette::~Palette() = default;

bool Palette::IsDocked() const {
    return GetWindow() != nullptr && GetWindow()->docked;
}

ModalDialog::ModalDialog(GSResModule resModule, short resId, GSResModule dialIconResModule)
    : Dialog(resModule, resId, dialIconResModule, "modal") {}
ModalDialog::~ModalDialog() = default;

// Runs the dialog without a real event loop. It records what is shown, gets the scripted clicks
// from AnswerFor, plays them until a close request comes, and stores the outcome in the record.
// Returns true only for Accept, and false at once without a window or when the dialog is already
// running.
bool ModalDialog::Invoke() {
    Window* w = GetWindow();
    if (w == nullptr || w->running)
        return false;
    const dgsim::WindowId serial = w->serial;
    w->visible = true;
    // Must be set before the clicks: it makes change events flow and lets PostCloseRequest take
    // effect.
    w->running = true;
    w->closeRequested = false;
    w->response = 0;
    dgsim::ModalRecord shown;
    shown.window = serial;
    shown.resId = w->resId;
    shown.title = Utf8(w->title);
    // The record shows the items as they stand before the first click.
    for (const auto& [id, st] : w->items) shown.items.push_back(Info(*w, st));
    const std::size_t index = RecordModal(shown);
    // Handlers run inside each click. After one of them has closed or destroyed the dialog, the
    // remaining clicks are left out.
    for (short click : AnswerFor(shown)) {
        Window* now = FindWindow(serial);
        if (now == nullptr || now->closeRequested)
            break;
        (void)dgsim::Click(serial, click);
    }
    // If the window is gone, this dialog object may be gone too, so nothing of it is touched and
    // the record gets no result.
    w = FindWindow(serial);
    if (w == nullptr)
        return false;
    if (!w->closeRequested)
        w->response = Cancel;  // the user pressed Escape
    w->running = false;
    w->visible = false;
    // The index leads back to this dialog's record even if a handler opened further dialogs
    // meanwhile.
    SetModalResult(index, w->response);
    return w->response == Accept;
}

// Notes the answer and lets the current handler finish; Invoke sees the request before the next
// click. The first request counts, and one made while the dialog is not running is ignored.
void ModalDialog::PostCloseRequest(ModalResponse response) {
    Window* w = GetWindow();
    if (w == nullptr || !w->running || w->closeRequested)
        return;
    w->closeRequested = true;
    w->response = response;
}

// Any response other than Accept reads as Cancel, including that of a dialog without a window.
ModalDialog::ModalResponse ModalDialog::GetResult() const {
    return GetWindow() != nullptr && GetWindow()->response == Accept ? Accept : Cancel;
}

// Shows a recorded alert and takes the first number of the scripted answer as the button pressed.
// Only buttons with a text are listed, and they are numbered without gaps.
AlertResponse InformationAlert(const GS::UniString& largeText, const GS::UniString& smallText,
                               const GS::UniString& button1Text, const GS::UniString& button2Text,
                               const GS::UniString& button3Text) {
    dgsim::ModalRecord shown;
    shown.alert = true;
    shown.title = Utf8(largeText);
    shown.text = Utf8(smallText);
    for (const GS::UniString* b : {&button1Text, &button2Text, &button3Text})
        if (!b->IsEmpty())
            shown.buttons.push_back(Utf8(*b));
    const std::size_t index = RecordModal(shown);
    const std::vector<short> answer = AnswerFor(shown);
    short result = 1;
    // Without an answer, or with a number outside the listed buttons, the first button counts.
    // With two buttons shown, an answer of 3 gives 1.
    if (!answer.empty() && answer.front() >= 1 && answer.front() <= short(shown.buttons.size()))
        result = answer.front();
    SetModalResult(index, result);
    return AlertResponse(result);
}

// ------------------------------------------------------------------ items

ItemBase::~ItemBase() = default;

// The empty list of kinds makes the binding accept an item of any kind.
Item::Item(const Panel& panel, short item) : Item(panel, item, "") {}

Item::Item(const Panel& panel, short item, const char* kinds) {
    // An item that cannot be bound stays invalid (IsValid) and does nothing:
    // no window, no such item, one of another kind, or a simulated failure.
    Window* w = panel.GetWindow();
    if (w == nullptr)
        return;
    auto it = w->items.find(item);
    if (it == w->items.end())
        return;
    // Checked before the simulated failure, so an attempt with the wrong class does not use the
    // failure up.
    if (kinds[0] != '\0' && !KindIn(it->second.kind, kinds))
        return;
    if (w->failAtItem == item) {
        // The failure strikes once; a second attempt to bind the same item succeeds.
        w->failAtItem = 0;
        return;
    }
    // The link ties this object to the item's state and carries its observers. Several objects may
    // bind the same item, each with a link of its own.
    auto* l = new ItemLink;
    l->window = w;
    l->id = item;
    l->item = this;
    it->second.links.push_back(l);
    // Set last, so a non-null link tells the derived constructors that the binding succeeded.
    link = l;
}

// Removes the link from the item's state, if the window still exists, and frees it. Deleting the
// link also detaches its observers and stops a dispatch running over it.
Item::~Item() {
    if (link == nullptr)
        return;
    if (ItemState* st = link->State())
        st->links.erase(std::remove(st->links.begin(), st->links.end(), link), st->links.end());
    delete link;
    link = nullptr;
}

namespace {
// Common entry to the state for the methods below. Null covers both an item that was not bound and
// one whose window is gone.
ItemState* StateOf(const ItemBase* item) {
    return item->GetItemLink() != nullptr ? item->GetItemLink()->State() : nullptr;
}
}  // namespace

// Tells whether the binding succeeded. It stays true after the window is destroyed, whereas
// GetPanel then returns null.
bool Item::IsValid() const {
    return link != nullptr;
}

short Item::GetId() const {
    return link != nullptr ? link->id : 0;
}
Panel* Item::GetPanel() const {
    return link != nullptr && link->window != nullptr ? link->window->panel : nullptr;
}
void Item::Enable() {
    SetStatus(true);
}
void Item::Disable() {
    SetStatus(false);
}
// Marks the item for drawing only if the flag really changes, so repeated calls cost no redraw.
void Item::SetStatus(bool enable) {
    if (ItemState* st = StateOf(this)) {
        if (st->enabled != enable)
            st->dirty = true;
        st->enabled = enable;
    }
}
bool Item::IsEnabled() const {
    const ItemState* st = StateOf(this);
    // Takes more than the item's own flag into account: a hidden item, or one on a panel with
    // disabled items, reports false. A non-null state guarantees that link->window is not null.
    return st != nullptr && ItemTakesInput(*link->window, *st);
}
void Item::Show() {
    if (ItemState* st = StateOf(this))
        st->visible = true;
}
void Item::Hide() {
    if (ItemState* st = StateOf(this))
        st->visible = false;
}
// Reports the item's own flag; whether the window is shown plays no part.
bool Item::IsVisible() const {
    const ItemState* st = StateOf(this);
    return st != nullptr && st->visible;
}
// Can be const because the flag lives in the window's state and not in this object.
void Item::Invalidate() const {
    if (ItemState* st = StateOf(this))
        st->dirty = true;
}
short Item::GetX() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->x : 0;
}
short Item::GetY() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->y : 0;
}
short Item::GetWidth() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->width : 0;
}
short Item::GetHeight() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->height : 0;
}

// Changes the general text of the item. The text shown by a RealEdit is kept separately in
// editText and follows SetValue.
void ItemTextProperty::SetText(const GS::UniString& text) {
    if (ItemState* st = StateOf(this))
        st->text = text;
}
GS::UniString ItemTextProperty::GetText() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->text : GS::UniString();
}
void ItemFontProperty::SetFontStyle(Font::Style style) {
    if (ItemState* st = StateOf(this))
        st->fontStyle = style;
}
Font::Style ItemFontProperty::GetFontStyle() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? Font::Style(st->fontStyle) : Font::Plain;
}
void ItemColorProperty::SetTextColor(const Gfx::Color& color) {
    if (ItemState* st = StateOf(this))
        st->textColor = color;
}
// Until SetTextColor is called the state holds no color, and the default given here is returned.
Gfx::Color ItemColorProperty::GetTextColor() const {
    const ItemState* st = StateOf(this);
    return st != nullptr && st->textColor ? *st->textColor : Gfx::Color(0, 0, 0, 255);
}
void ItemIconProperty::SetIcon(const Icon& icon) {
    if (ItemState* st = StateOf(this))
        st->icon = icon;
}
// Gives a default Icon if the item is not bound.
Icon ItemIconProperty::GetIcon() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->icon : Icon();
}

// Accepts the kinds listed in kStaticKinds; the subclasses below pass a single kind instead.
StaticText::StaticText(const Panel& panel, short item) : StaticText(panel, item, kStaticKinds) {}
StaticText::StaticText(const Panel& panel, short item, const char* kinds)
    : Item(panel, item, kinds) {
    // Registers this object as the link's view of its class. NotifyViews skips links where this
    // pointer is null, so without it no click would arrive.
    if (link != nullptr)
        link->staticText = this;
}
StaticText::~StaticText() = default;
// Observers are kept per view object: one attached here hears the event with this object as its
// source, and loses the attachment when this object is destroyed.
void StaticText::Attach(StaticTextObserver& observer) {
    if (link != nullptr)
        link->Add(&observer, ObsKind::StaticText);
}
void StaticText::Detach(StaticTextObserver& observer) {
    if (link != nullptr)
        link->Remove(&observer, ObsKind::StaticText);
}

LeftText::LeftText(const Panel& panel, short item) : StaticText(panel, item, "LeftText") {}
LeftText::~LeftText() = default;
CenterText::CenterText(const Panel& panel, short item) : StaticText(panel, item, "CenterText") {}
CenterText::~CenterText() = default;
RightText::RightText(const Panel& panel, short item) : StaticText(panel, item, "RightText") {}
RightText::~RightText() = default;

RealEdit::RealEdit(const Panel& panel, short item) : Item(panel, item, "RealEdit") {
    if (link != nullptr)
        link->edit = this;
}
RealEdit::~RealEdit() = default;
// Formats the text anew even if the value is the same, so a typed "5" becomes "5,00". The
// observers are told only about a real change, after the state is complete.
void RealEdit::SetValue(double value) {
    ItemState* st = StateOf(this);
    if (st == nullptr)
        return;
    const double previous = st->value;
    // NaN does not equal itself, so two NaN values need their own test to count as unchanged. From
    // 5 to 5 and from NaN to NaN there is no event; from 5 to NaN there is one.
    const bool changed = !(previous == value) && !(std::isnan(previous) && std::isnan(value));
    SetEditValue(*st, value);
    st->dirty = true;
    // Has to stay last: a handler may destroy the window, after which st is no longer valid.
    if (changed)
        NotifyEditChanged(link, previous);
}
double RealEdit::GetValue() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->value : 0.0;
}
void RealEdit::Attach(RealEditObserver& observer) {
    if (link != nullptr)
        link->Add(&observer, ObsKind::RealEdit);
}
void RealEdit::Detach(RealEditObserver& observer) {
    if (link != nullptr)
        link->Remove(&observer, ObsKind::RealEdit);
}

// Sets no view pointer in its link, because text fields send no events here.
TextEdit::TextEdit(const Panel& panel, short item) : Item(panel, item, "TextEdit") {}
TextEdit::~TextEdit() = default;

CheckItem::CheckItem(const Panel& panel, short item, const char* kinds) : Item(panel, item, kinds) {
    if (link != nullptr)
        link->check = this;
}
CheckItem::~CheckItem() = default;
// The early return for an unchanged state also ends the recursion when a handler sets the same
// state again. The new state is stored before the observers are told.
void CheckItem::SetState(bool checked) {
    ItemState* st = StateOf(this);
    if (st == nullptr || st->checked == checked)
        return;
    st->checked = checked;
    st->dirty = true;
    NotifyCheckChanged(link);
}
bool CheckItem::IsChecked() const {
    const ItemState* st = StateOf(this);
    return st != nullptr && st->checked;
}
void CheckItem::Attach(CheckItemObserver& observer) {
    if (link != nullptr)
        link->Add(&observer, ObsKind::Check);
}
void CheckItem::Detach(CheckItemObserver& observer) {
    if (link != nullptr)
        link->Remove(&observer, ObsKind::Check);
}
CheckBox::CheckBox(const Panel& panel, short item) : CheckItem(panel, item, "CheckBox") {}
CheckBox::~CheckBox() = default;

UserItem::UserItem(const Panel& panel, short item) : Item(panel, item, "UserItem") {
    if (link != nullptr)
        link->userItem = this;
}
UserItem::~UserItem() = default;
// Requests a new drawing, or makes it at once if asked to and the window is visible. Otherwise the
// item stays dirty.
void UserItem::Redraw(bool erase, bool displayImmediately) {
    ItemState* st = StateOf(this);
    if (st == nullptr)
        return;
    // Both flags are set before the update runs, because SendUserItemUpdate reads keepDrawing and
    // clears the two.
    st->dirty = true;
    // Without erasing, the next drawing goes over what the item shows.
    st->keepDrawing = !erase;
    Window* w = link->window;
    // Draws without a cairo context; the result is kept as the item's last drawing.
    if (displayImmediately && w->visible)
        SendUserItemUpdate(w, st->id, nullptr);
}
void UserItem::EnableMouseMoveEvent() {
    if (ItemState* st = StateOf(this))
        st->mouseMoves = true;
}
void UserItem::Attach(UserItemObserver& observer) {
    if (link != nullptr)
        link->Add(&observer, ObsKind::UserItem);
}
void UserItem::Detach(UserItemObserver& observer) {
    if (link != nullptr)
        link->Remove(&observer, ObsKind::UserItem);
}

PopUp::PopUp(const Panel& panel, short item) : Item(panel, item, "PopUp") {
    if (link != nullptr)
        link->popUp = this;
}
PopUp::~PopUp() = default;
// Adds an entry without text at the end and leaves the selection alone; SetItemText then fills it
// in.
void PopUp::AppendItem() {
    if (ItemState* st = StateOf(this))
        st->entries.emplace_back();
}
// Entries are numbered from 1, so number 1 is stored at index 0. A number outside the list is
// ignored.
void PopUp::SetItemText(short listItem, const GS::UniString& text) {
    ItemState* st = StateOf(this);
    if (st != nullptr && listItem >= 1 && listItem <= short(st->entries.size()))
        st->entries[listItem - 1] = text;
}
// Ignores numbers outside the list and the entry already selected. Going from 2 to 3 stores 3 and
// then sends an event with 2 as the previous selection.
void PopUp::SelectItem(short listItem) {
    ItemState* st = StateOf(this);
    if (st == nullptr || listItem < 1 || listItem > short(st->entries.size()) ||
        st->selected == listItem)
        return;
    const short previous = st->selected;
    st->selected = listItem;
    st->dirty = true;
    NotifyPopUpChanged(link, previous);
}
// Uses the same numbering from 1 as SelectItem; an unbound item gives 0, which is no entry.
short PopUp::GetSelectedItem() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->selected : 0;
}
void PopUp::Attach(PopUpObserver& observer) {
    if (link != nullptr)
        link->Add(&observer, ObsKind::PopUp);
}
void PopUp::Detach(PopUpObserver& observer) {
    if (link != nullptr)
        link->Remove(&observer, ObsKind::PopUp);
}

ButtonItem::ButtonItem(const Panel& panel, short item, const char* kinds)
    : Item(panel, item, kinds) {
    // Clicks reach this object through the pointer set here, whichever button class was
    // constructed.
    if (link != nullptr)
        link->button = this;
}
ButtonItem::~ButtonItem() = default;
void ButtonItem::Attach(ButtonItemObserver& observer) {
    if (link != nullptr)
        link->Add(&observer, ObsKind::Button);
}
void ButtonItem::Detach(ButtonItemObserver& observer) {
    if (link != nullptr)
        link->Remove(&observer, ObsKind::Button);
}
// KindIn compares whole names, so this class does not bind an IconButton, nor does IconButton bind
// a Button.
Button::Button(const Panel& panel, short item) : ButtonItem(panel, item, "Button") {}
Button::~Button() = default;
IconButton::IconButton(const Panel& panel, short item) : ButtonItem(panel, item, "IconButton") {}
IconButton::~IconButton() = default;

// Shows an icon and has no view pointer in its link, so it takes part in no notification.
IconItem::IconItem(const Panel& panel, short item) : Item(panel, item, "IconItem") {}
IconItem::~IconItem() = default;

}  // namespace DG
