// Inner working of the simulated dialog framework, shared by its source
// files. Not seen by the add-on.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dgsim/Control.hpp"
#include "standin/DG.hpp"

namespace DG::detail {

// What an observer was attached as; it picks the handler interface.
enum class ObsKind { Panel, Button, Check, PopUp, RealEdit, StaticText, UserItem };

struct Subject;

// The subjects an observer is attached to, so that an observer going away
// detaches itself.
struct ObserverLinks {
    std::vector<Subject*> subjects;
};

// Something observers attach to: a panel or a bound item.
struct Subject {
    struct Entry {
        EventObserver* observer;
        ObsKind kind;
    };
    std::vector<Entry> entries;

    Subject();
    virtual ~Subject();
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void Add(EventObserver* observer, ObsKind kind);
    void Remove(EventObserver* observer, ObsKind kind);
    bool Has(EventObserver* observer, ObsKind kind) const;
    void RemoveAll();
};

// Whether a subject still exists (a handler may destroy the window whose
// event it handles).
bool SubjectAlive(const Subject* subject);

struct ItemState;

// One item object bound to a resource item.
struct ItemLink : Subject {
    Window* window = nullptr;  // null once the window has gone
    short id = 0;
    Item* item = nullptr;
    ButtonItem* button = nullptr;
    CheckItem* check = nullptr;
    PopUp* popUp = nullptr;
    RealEdit* edit = nullptr;
    StaticText* staticText = nullptr;
    UserItem* userItem = nullptr;

    ItemState* State() const;
};

struct ItemState {
    short id = 0;
    std::string kind;
    short x = 0, y = 0, width = 0, height = 0;
    GS::UniString text;  // static text, caption, label
    // RealEdit
    double value = 0.0;
    GS::UniString editText;
    int decimals = 2;
    std::string unit;  // shown after the number when not typing
    bool typing = false;
    // CheckBox
    bool checked = false;
    // PopUp
    std::vector<GS::UniString> entries;
    short selected = 0;
    // icons
    Icon icon;
    // fonts
    UInt16 fontStyle = 0;
    std::string fontSize = "standard";
    std::string align;  // "left", "center", "right"
    std::optional<Gfx::Color> textColor;

    bool enabled = true;
    bool visible = true;
    bool dirty = true;
    // user items: mouse state and drawings
    bool mouseInside = false;
    Point lastMouse;
    bool mouseMoves = false;   // EnableMouseMoveEvent was called
    bool keepDrawing = false;  // the next update draws over the last drawing (no erase)
    std::optional<dgsim::Drawing> lastDrawing;
    int updates = 0;

    std::vector<ItemLink*> links;
};

struct Window {
    dgsim::WindowId serial = 0;
    std::string kind;  // "palette" or "modal"
    GSResModule module = 0;
    GSResModule iconModule = 0;
    short resId = 0;
    GS::UniString title;
    short origWidth = 0, origHeight = 0, width = 0, height = 0;
    short minWidth = 0, minHeight = 0;
    short x = 40, y = 80;
    GS::Guid guid;
    bool visible = false;
    bool docked = false;
    bool processing = false;
    bool idle = false;
    bool itemsDisabled = false;
    int zOrder = 0;
    Panel* panel = nullptr;
    std::map<short, ItemState> items;
    Subject panelSubject;
    // modal dialogs
    bool running = false;
    bool closeRequested = false;
    int response = 0;
    // a failure armed for the binding of this item
    short failAtItem = 0;
};

// Whether `kind` is one of `kinds`, a list of resource kinds separated by '|'.
bool KindIn(const std::string& kind, const char* kinds);
constexpr const char* kStaticKinds = "LeftText|CenterText|RightText";
// The frame above a window's client area, in pixels.
constexpr short kTitleBar = 22;

// Registry of the windows that exist.
Window* FindWindow(dgsim::WindowId id);
std::vector<Window*> AllWindows();

// Builds a window from its resource; null when the resource is missing or
// malformed.
Window* CreateWindow(Panel* panel, GSResModule module, short resId, GSResModule iconModule,
                     const char* kind);
void DestroyWindow(Window* window);

bool ItemTakesInput(const Window& window, const ItemState& item);

// Event delivery to the observers of a subject, safe against handlers that
// detach observers or destroy the window.
void SendPanelIdle(Window* window);
bool SendPanelCloseRequest(Window* window);
void SendUserItemUpdate(Window* window, short item, cairo_t* cr);

// Looks up resources of a module. Null / empty when there is none.
const void* DialogResource(GSResModule module, short resId);  // nlohmann::json*
std::string IconFile(GSResModule module, Int32 resId);

// The drawing context's target: records shapes and, with a cairo context,
// paints them.
struct DrawTarget {
    dgsim::Drawing drawing;
    cairo_t* cr = nullptr;
    Gfx::Color fore{0, 0, 0, 255};
    Gfx::Color back{255, 255, 255, 255};
    float lineWidth = 1.0f;
    bool inPolygon = false;
    bool haveCurrent = false;
    GS::Point<float> current;
    std::vector<GS::Point<float>> path;  // the polyline or polygon being built

    void FlushStroke();
};

// Modal answers, shared by dialogs and alerts.
std::vector<short> AnswerFor(const dgsim::ModalRecord& shown);
// Keeps the record, tells the sinks; returns its index for SetModalResult.
std::size_t RecordModal(const dgsim::ModalRecord& record);
void SetModalResult(std::size_t index, int result);
dgsim::ItemInfo Info(const Window& window, const ItemState& item);

// Failures armed by dgsim::FailNextWindow.
struct Failure {
    static void Arm(short resId, short atItem);
    static void Heal();
};
dgsim::WindowId NextSerial();
int NextZ();
void KeepOnScreen(Window& window);
// Makes the simulated host's event loop run the framework's idle pass.
void InstallIdleHook();

// Change events; the add-on's own writes send them as user input does, while
// the window processes events.
bool Processing(const Window* window);
void NotifyEditChanged(ItemLink* origin, double previous);
void NotifyCheckChanged(ItemLink* origin);
void NotifyPopUpChanged(ItemLink* origin, short previous);
void NotifyButtonClicked(ItemState* item);
void NotifyTextClicked(ItemState* item);
// kind: 0 down, 1 move, 2 up, 3 exit; true when a handler took the event.
bool NotifyMouse(ItemState* item, int kind, Point at);

// RealEdit text: what a typed text stands for, and what a value shows.
bool ParseEditText(const std::string& text, double& value);
void TypeInto(Window* window, short item, const std::string& utf8, bool selectAll);
void SetEditValue(ItemState& item, double value);

std::string Utf8(const GS::UniString& text);

}  // namespace DG::detail
