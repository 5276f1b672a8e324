// Control side of the simulated dialog framework: what the runner and the
// tests use to look at the add-on's windows, to play the user on them and to
// see what the add-on drew. The add-on itself never includes this; it sees
// only standin/DG.hpp and standin/NewDisplay.hpp.
//
// Windows are named by their serial number, which the framework hands out
// when a window object is built and never reuses within a process; a window
// that was destroyed is no longer found. Items are named by their resource
// item number.
//
// User input reaches a window only while it is visible and between
// BeginEventProcessing and EndEventProcessing (a modal dialog: while it runs
// in Invoke), and an item only while it is visible and enabled. Input
// functions return an Outcome saying whether it was delivered and, if not,
// why.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standin/DG.hpp"

namespace dgsim {

using WindowId = int;

// ------------------------------------------------------------ what is shown

struct ItemInfo {
    short id = 0;
    std::string kind;  // resource kind: LeftText, RealEdit, CheckBox, UserItem, PopUp, ...
    short x = 0, y = 0, width = 0, height = 0;
    std::string text;      // UTF-8: static text, caption, label; a RealEdit's shown text
    double value = 0.0;    // RealEdit only: what GetValue gives
    bool checked = false;  // CheckBox only
    bool enabled = true;   // whether it takes input now (its own state and the panel's)
    bool visible = true;
    std::vector<std::string> entries;  // PopUp only
    short selected = 0;                // PopUp only, from 1; 0 none
    DG::Icon icon;                     // IconItem, IconButton
    UInt16 fontStyle = 0;              // DG::Font::Style bits
    std::string fontSize;              // "small", "standard" or "large"
    std::optional<Gfx::Color> textColor;
};

struct WindowInfo {
    WindowId id = 0;
    std::string kind;  // "palette" or "modal"
    short resId = 0;
    std::string title;
    std::string guid;  // palettes only
    bool visible = false;
    bool docked = false;
    bool processing = false;  // between Begin- and EndEventProcessing
    bool idleEvents = false;
    bool itemsDisabled = false;                 // Panel::DisableItems in force
    short x = 0, y = 0, width = 0, height = 0;  // frame position on the screen, client size
    short minWidth = 0, minHeight = 0;
    std::vector<ItemInfo> items;  // by item number
};

// Every window that exists, oldest first.
std::vector<WindowId> Windows();
std::optional<WindowInfo> Describe(WindowId window);
std::optional<ItemInfo> DescribeItem(WindowId window, short item);
// The newest window built from dialog resource `resId`.
std::optional<WindowId> FindByResource(short resId);
std::optional<WindowId> FindPalette(const GS::Guid& guid);
// Serial number the next window will get.
WindowId NextWindowId();

// ---------------------------------------------------------------- the user

struct Outcome {
    bool delivered = false;
    std::string why;  // when not delivered
    explicit operator bool() const { return delivered; }
};

// Types into a RealEdit or a TextEdit: with `selectAll` the first character replaces what
// the field shows (the user selected it first), otherwise it is appended, as
// is each further one; every keystroke is one change event. The value follows the text: digits with
// '.' or ',' as the decimal separator, an optional sign; a text that is no number leaves the value
// as it was. Into a TextEdit the same keystrokes go to its text, without events.
Outcome Type(WindowId window, short item, const std::string& utf8, bool selectAll = true);
// A click on a check box flips it and sends its change event.
Outcome ClickCheck(WindowId window, short item);
// Chooses entry `entry` (from 1) of a pop-up; an event only if it changed.
Outcome ChoosePopUp(WindowId window, short item, short entry);
Outcome ClickButton(WindowId window, short item);
Outcome ClickText(WindowId window, short item);
// A click on whatever kind the item is (button, static text, check box).
Outcome Click(WindowId window, short item);

// Mouse on a user item, at pixel positions of the item. A press or release
// outside the item is not delivered; a move outside the item after one
// inside sends the exit event, as does Leave.
Outcome MouseDown(WindowId window, short item, short x, short y);
Outcome MouseMove(WindowId window, short item, short x, short y);
Outcome MouseUp(WindowId window, short item, short x, short y);
Outcome MouseLeave(WindowId window, short item);

// The close box; the window's panel observers decide.
Outcome CloseBox(WindowId window);
Outcome Dock(WindowId window, bool docked);
// Moves the window's frame to a screen position (may lie off the screen).
Outcome MoveWindow(WindowId window, short x, short y);
// The user resizes the client area; the minimum size holds.
Outcome Resize(WindowId window, short width, short height);
// The screen the windows lie on (KeepInScreen keeps a window on it).
void SetScreen(short width, short height);

// One pass of the framework's event loop: pending redraws of invalidated
// items of visible windows, then an idle event to each visible window that
// processes events and has idle events on. The simulated host calls this
// from its event loop; tests may call it directly.
void RunIdlePass();
// Only the pending redraws.
void PaintPending();

// ------------------------------------------------------------ what is drawn

// One shape of a user item's drawing, in the item's pixels, in the order
// drawn.
struct Shape {
    enum Kind { Stroke, Fill, Circle };
    Kind kind = Stroke;
    std::vector<GS::Point<float>> points;  // Stroke: the polyline; Fill: the polygon
    GS::Point<float> center;               // Circle
    float radius = 0.0f;                   // Circle
    Gfx::Color color;                      // fore colour (Stroke, Circle) or back colour (Fill)
    float width = 1.0f;                    // line width (Stroke, Circle)
};

struct Drawing {
    short width = 0, height = 0;  // the item's size when it was drawn
    std::vector<Shape> shapes;
};

// The last complete drawing of a user item (its last update event), and how
// many update events it has had.
std::optional<Drawing> LastDrawing(WindowId window, short item);
int UpdateCount(WindowId window, short item);
// Sends the item an update event now (as a paint of the window would).
Outcome Redraw(WindowId window, short item);

// Renders the window as the user sees it (frame, title, every item, the user
// items drawn by their observers) into a PNG file, `scale` device pixels per
// item pixel. False with a message on failure.
bool RenderPng(WindowId window, const std::string& file, double scale, std::string* error);

// ---------------------------------------------------------- modal dialogs

// What a modal dialog or alert showed when it appeared.
struct ModalRecord {
    bool alert = false;                // InformationAlert rather than a dialog resource
    WindowId window = 0;               // dialogs only
    short resId = 0;                   // dialogs only
    std::string title;                 // dialogs: title; alerts: the heading
    std::string text;                  // alerts only
    std::vector<std::string> buttons;  // alerts only: the non-empty button texts
    std::vector<ItemInfo> items;       // dialogs only
    int result = 0;                    // alerts: the button number; dialogs: 1 accept, 2 cancel
};

// Decides what the user does in a modal dialog or alert that appears: the
// items to click, in order (for an alert: its first entry is the button
// number). A dialog still open after the clicks is cancelled (Escape); an
// alert without an answer is closed with its first button.
using ModalAnswerer = std::function<std::vector<short>(const ModalRecord& shown)>;
// Replaces the default answerer (null brings it back): the default takes the
// next queued answer, or none.
void SetModalAnswerer(ModalAnswerer answerer);
void QueueModalAnswer(std::vector<short> clicks);
void ClearModalAnswers();
// Every modal dialog and alert shown, in order, with its result.
const std::vector<ModalRecord>& Modals();
std::optional<ModalRecord> LastModal();
// Called when a modal dialog or alert appears.
void OnModalShown(std::function<void(const ModalRecord&)> sink);
// Called when it has closed, with its result.
void OnModalClosed(std::function<void(const ModalRecord&)> sink);

// ------------------------------------------------------------------ faults

// The next window built from resource `resId` (0: any) fails: at its own
// construction (`atItem` 0), or when its item `atItem` is bound.
void FailNextWindow(short resId = 0, short atItem = 0);
void HealWindows();

// Back to the starting state: answers, records, failures, screen. Windows
// that still exist stay.
void Reset();

}  // namespace dgsim
