// The simulated user and the framework's hooks into the simulated host:
// resources, the event loop, modal answers.
#include <algorithm>
#include <deque>
#include <filesystem>

#include "Internal.hpp"
#include "sim/Host.hpp"
#include "sim/Resources.hpp"

namespace DG::detail {

namespace {

std::deque<std::vector<short>> gAnswers;
dgsim::ModalAnswerer gAnswerer;
std::vector<dgsim::ModalRecord> gModals;
std::function<void(const dgsim::ModalRecord&)> gModalSink;
std::function<void(const dgsim::ModalRecord&)> gModalClosedSink;
short gScreenWidth = 1440;
short gScreenHeight = 900;
constexpr short kMenuBar = 25;  // the screen's top strip no window may hide under
int gHookToken = 0;

}  // namespace

const void* DialogResource(GSResModule module, short resId) {
    return sim::FindResource(module, "GDLG", resId);
}

std::string IconFile(GSResModule module, Int32 resId) {
    return sim::IconImage(module, resId).string();
}

std::vector<short> AnswerFor(const dgsim::ModalRecord& shown) {
    if (gAnswerer)
        return gAnswerer(shown);
    if (gAnswers.empty())
        return {};
    std::vector<short> next = std::move(gAnswers.front());
    gAnswers.pop_front();
    return next;
}

std::size_t RecordModal(const dgsim::ModalRecord& record) {
    gModals.push_back(record);
    const std::size_t index = gModals.size() - 1;
    if (gModalSink)
        gModalSink(record);
    return index;
}

void SetModalResult(std::size_t index, int result) {
    if (index >= gModals.size())
        return;
    gModals[index].result = result;
    if (gModalClosedSink)
        gModalClosedSink(gModals[index]);
}

dgsim::ItemInfo Info(const Window& window, const ItemState& st) {
    dgsim::ItemInfo i;
    i.id = st.id;
    i.kind = st.kind;
    i.x = st.x;
    i.y = st.y;
    i.width = st.width;
    i.height = st.height;
    i.text = st.kind == "RealEdit" ? Utf8(st.editText) : Utf8(st.text);
    i.value = st.value;
    i.checked = st.checked;
    i.enabled = ItemTakesInput(window, st);
    i.visible = st.visible;
    for (const GS::UniString& e : st.entries) i.entries.push_back(Utf8(e));
    i.selected = st.selected;
    i.icon = st.icon;
    i.fontStyle = st.fontStyle;
    i.fontSize = st.fontSize;
    i.textColor = st.textColor;
    return i;
}

void KeepOnScreen(Window& w) {
    if (w.docked)
        return;
    const int frameWidth = w.width;
    const int frameHeight = w.height + kTitleBar;
    int x = w.x;
    int y = w.y;
    if (x + frameWidth > gScreenWidth)
        x = gScreenWidth - frameWidth;
    if (y + frameHeight > gScreenHeight)
        y = gScreenHeight - frameHeight;
    x = std::max(x, 0);
    y = std::max(y, int(kMenuBar));
    w.x = short(x);
    w.y = short(y);
}

void InstallIdleHook() {
    // The host keeps its hooks until it is reset; each install replaces the
    // one before, so that a pass runs once however often this is called.
    const int token = ++gHookToken;
    sim::Host::Instance().OnIdle([token] {
        if (token == gHookToken)
            dgsim::RunIdlePass();
    });
}

}  // namespace DG::detail

namespace dgsim {

using namespace DG::detail;

namespace {

Outcome Refused(std::string why) {
    Outcome o;
    o.why = std::move(why);
    return o;
}

Outcome Delivered() {
    Outcome o;
    o.delivered = true;
    return o;
}

// The window and item that user input is for, or why there is none.
struct Target {
    Window* window = nullptr;
    ItemState* item = nullptr;
    Outcome refusal;
};

Target InputTarget(WindowId id, short item, const char* kinds) {
    Target t;
    Window* w = FindWindow(id);
    if (w == nullptr) {
        t.refusal = Refused("the window does not exist");
        return t;
    }
    if (!w->visible) {
        t.refusal = Refused("the window is not shown");
        return t;
    }
    if (!Processing(w)) {
        t.refusal = Refused("the window takes no events");
        return t;
    }
    if (item == 0) {
        t.window = w;
        return t;
    }
    auto it = w->items.find(item);
    if (it == w->items.end()) {
        t.refusal = Refused("the window has no item " + std::to_string(item));
        return t;
    }
    if (!KindIn(it->second.kind, kinds)) {
        t.refusal = Refused("item " + std::to_string(item) + " is a " + it->second.kind);
        return t;
    }
    if (!ItemTakesInput(*w, it->second)) {
        t.refusal = Refused("item " + std::to_string(item) + " is disabled");
        return t;
    }
    t.window = w;
    t.item = &it->second;
    return t;
}

bool Inside(const ItemState& st, short x, short y) {
    return x >= 0 && y >= 0 && x < st.width && y < st.height;
}

// A press, move or release at a point inside the item: the item keeps the
// point for a later exit.
Outcome MouseInside(ItemState* item, int kind, short x, short y) {
    item->mouseInside = true;
    item->lastMouse = DG::Point(x, y);
    // The framework sends moves only to an item that asked for them.
    if (kind != 1 || item->mouseMoves)
        NotifyMouse(item, kind, DG::Point(x, y));
    return Delivered();
}

}  // namespace

std::vector<WindowId> Windows() {
    std::vector<WindowId> out;
    for (Window* w : AllWindows()) out.push_back(w->serial);
    return out;
}

std::optional<WindowInfo> Describe(WindowId id) {
    Window* w = FindWindow(id);
    if (w == nullptr)
        return std::nullopt;
    WindowInfo i;
    i.id = w->serial;
    i.kind = w->kind;
    i.resId = w->resId;
    i.title = Utf8(w->title);
    if (w->kind == "palette")
        i.guid = Utf8(w->guid.ToUniString());
    i.visible = w->visible;
    i.docked = w->docked;
    i.processing = Processing(w);
    i.idleEvents = w->idle;
    i.itemsDisabled = w->itemsDisabled;
    i.x = w->x;
    i.y = w->y;
    i.width = w->width;
    i.height = w->height;
    i.minWidth = w->minWidth;
    i.minHeight = w->minHeight;
    for (const auto& [n, st] : w->items) i.items.push_back(Info(*w, st));
    return i;
}

std::optional<ItemInfo> DescribeItem(WindowId id, short item) {
    Window* w = FindWindow(id);
    if (w == nullptr)
        return std::nullopt;
    auto it = w->items.find(item);
    if (it == w->items.end())
        return std::nullopt;
    return Info(*w, it->second);
}

std::optional<WindowId> FindByResource(short resId) {
    std::optional<WindowId> found;
    for (Window* w : AllWindows())
        if (w->resId == resId)
            found = w->serial;
    return found;
}

std::optional<WindowId> FindPalette(const GS::Guid& guid) {
    std::optional<WindowId> found;
    for (Window* w : AllWindows())
        if (w->kind == "palette" && w->guid == guid)
            found = w->serial;
    return found;
}

WindowId NextWindowId() {
    return NextSerial();
}

Outcome Type(WindowId window, short item, const std::string& utf8, bool selectAll) {
    Target t = InputTarget(window, item, "RealEdit|TextEdit");
    if (t.window == nullptr)
        return t.refusal;
    TypeInto(t.window, item, utf8, selectAll);
    return Delivered();
}

Outcome ClickCheck(WindowId window, short item) {
    Target t = InputTarget(window, item, "CheckBox");
    if (t.window == nullptr)
        return t.refusal;
    t.item->checked = !t.item->checked;
    t.item->dirty = true;
    if (!t.item->links.empty())
        NotifyCheckChanged(t.item->links.front());
    return Delivered();
}

Outcome ChoosePopUp(WindowId window, short item, short entry) {
    Target t = InputTarget(window, item, "PopUp");
    if (t.window == nullptr)
        return t.refusal;
    if (entry < 1 || entry > short(t.item->entries.size()))
        return Refused("the pop-up has no entry " + std::to_string(entry));
    if (t.item->selected == entry)
        return Delivered();
    const short previous = t.item->selected;
    t.item->selected = entry;
    t.item->dirty = true;
    if (!t.item->links.empty())
        NotifyPopUpChanged(t.item->links.front(), previous);
    return Delivered();
}

Outcome ClickButton(WindowId window, short item) {
    Target t = InputTarget(window, item, "Button|IconButton");
    if (t.window == nullptr)
        return t.refusal;
    NotifyButtonClicked(t.item);
    return Delivered();
}

Outcome ClickText(WindowId window, short item) {
    Target t = InputTarget(window, item, kStaticKinds);
    if (t.window == nullptr)
        return t.refusal;
    NotifyTextClicked(t.item);
    return Delivered();
}

Outcome Click(WindowId window, short item) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return Refused("the window does not exist");
    auto it = w->items.find(item);
    if (it == w->items.end())
        return Refused("the window has no item " + std::to_string(item));
    const std::string& kind = it->second.kind;
    if (kind == "CheckBox")
        return ClickCheck(window, item);
    if (kind == "Button" || kind == "IconButton")
        return ClickButton(window, item);
    if (KindIn(kind, kStaticKinds))
        return ClickText(window, item);
    return Refused("item " + std::to_string(item) + " is a " + kind + ", which takes no click");
}

Outcome MouseDown(WindowId window, short item, short x, short y) {
    Target t = InputTarget(window, item, "UserItem");
    if (t.window == nullptr)
        return t.refusal;
    if (!Inside(*t.item, x, y))
        return Refused("the point lies outside the item");
    return MouseInside(t.item, 0, x, y);
}

Outcome MouseMove(WindowId window, short item, short x, short y) {
    Target t = InputTarget(window, item, "UserItem");
    if (t.window == nullptr)
        return t.refusal;
    if (!Inside(*t.item, x, y)) {
        if (!t.item->mouseInside)
            return Refused("the point lies outside the item");
        t.item->mouseInside = false;
        NotifyMouse(t.item, 3, DG::Point(x, y));
        return Delivered();
    }
    return MouseInside(t.item, 1, x, y);
}

Outcome MouseUp(WindowId window, short item, short x, short y) {
    Target t = InputTarget(window, item, "UserItem");
    if (t.window == nullptr)
        return t.refusal;
    if (!Inside(*t.item, x, y))
        return Refused("the point lies outside the item");
    return MouseInside(t.item, 2, x, y);
}

Outcome MouseLeave(WindowId window, short item) {
    Target t = InputTarget(window, item, "UserItem");
    if (t.window == nullptr)
        return t.refusal;
    if (!t.item->mouseInside)
        return Refused("the mouse is not in the item");
    t.item->mouseInside = false;
    NotifyMouse(t.item, 3, t.item->lastMouse);
    return Delivered();
}

Outcome CloseBox(WindowId window) {
    Target t = InputTarget(window, 0, "");
    if (t.window == nullptr)
        return t.refusal;
    const bool modal = t.window->kind == "modal";
    const bool accepted = SendPanelCloseRequest(t.window);
    Window* w = FindWindow(window);
    if (w != nullptr && accepted) {
        if (modal) {
            if (!w->closeRequested) {
                w->closeRequested = true;
                w->response = DG::ModalDialog::Cancel;
            }
        } else {
            w->visible = false;
        }
    }
    return Delivered();
}

Outcome Dock(WindowId window, bool docked) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return Refused("the window does not exist");
    if (w->kind != "palette")
        return Refused("only a palette docks");
    w->docked = docked;
    return Delivered();
}

Outcome MoveWindow(WindowId window, short x, short y) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return Refused("the window does not exist");
    w->x = x;
    w->y = y;
    return Delivered();
}

Outcome Resize(WindowId window, short width, short height) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return Refused("the window does not exist");
    w->width = std::max(width, w->minWidth);
    w->height = std::max(height, w->minHeight);
    return Delivered();
}

void SetScreen(short width, short height) {
    gScreenWidth = width;
    gScreenHeight = height;
}

void PaintPending() {
    for (WindowId id : Windows()) {
        Window* w = FindWindow(id);
        if (w == nullptr || !w->visible)
            continue;
        std::vector<short> dirty;
        for (auto& [n, st] : w->items) {
            if (!st.dirty)
                continue;
            if (st.kind == "UserItem")
                dirty.push_back(n);
            else
                st.dirty = false;
        }
        for (short n : dirty) {
            Window* again = FindWindow(id);
            if (again == nullptr)
                break;
            SendUserItemUpdate(again, n, nullptr);
        }
    }
}

void RunIdlePass() {
    PaintPending();
    for (WindowId id : Windows()) {
        Window* w = FindWindow(id);
        if (w != nullptr && w->visible && w->processing && w->idle)
            SendPanelIdle(w);
    }
}

std::optional<Drawing> LastDrawing(WindowId window, short item) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return std::nullopt;
    auto it = w->items.find(item);
    if (it == w->items.end())
        return std::nullopt;
    return it->second.lastDrawing;
}

int UpdateCount(WindowId window, short item) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    auto it = w->items.find(item);
    return it == w->items.end() ? 0 : it->second.updates;
}

Outcome Redraw(WindowId window, short item) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return Refused("the window does not exist");
    auto it = w->items.find(item);
    if (it == w->items.end() || it->second.kind != "UserItem")
        return Refused("no user item " + std::to_string(item));
    SendUserItemUpdate(w, item, nullptr);
    return Delivered();
}

void SetModalAnswerer(ModalAnswerer answerer) {
    gAnswerer = std::move(answerer);
}

void QueueModalAnswer(std::vector<short> clicks) {
    gAnswers.push_back(std::move(clicks));
}

void ClearModalAnswers() {
    gAnswers.clear();
}

const std::vector<ModalRecord>& Modals() {
    return gModals;
}

std::optional<ModalRecord> LastModal() {
    if (gModals.empty())
        return std::nullopt;
    return gModals.back();
}

void OnModalClosed(std::function<void(const ModalRecord&)> sink) {
    gModalClosedSink = std::move(sink);
}

void OnModalShown(std::function<void(const ModalRecord&)> sink) {
    gModalSink = std::move(sink);
}

void FailNextWindow(short resId, short atItem) {
    Failure::Arm(resId, atItem);
}

void HealWindows() {
    Failure::Heal();
}

void Reset() {
    gAnswers.clear();
    gAnswerer = nullptr;
    gModals.clear();
    gModalSink = nullptr;
    gScreenWidth = 1440;
    gScreenHeight = 900;
    Failure::Heal();
}

}  // namespace dgsim
