// Stand-in for the parts of Archicad's dialog framework (DG) that the add-on
// uses: windows built from a dialog resource of the add-on's resource module
// (palettes and modal dialogs), their items bound by item number, observers
// and the events they receive, and the modal alert. Written from the
// documented call forms; the inner working is this project's own
// (platform/dg, with a simulated user in dgsim/Control.hpp).
//
// The conventions the add-on relies on:
// - a window's frame, title, item rectangles, fonts, static texts, captions
//   and icons come from its dialog resource; the code binds each item it uses
//   by its number, with the window's panel (Panel::GetReference) and sets
//   only run-time texts, values, states and icons;
// - an observer attached to an item (or a panel) receives that item's events;
//   each event's GetSource tells which item sent it;
// - a modeless window receives events between BeginEventProcessing and
//   EndEventProcessing; a modal dialog runs in Invoke until a close request;
// - pop-up entries are numbered from 1;
// - a user item gets mouse-move events only after EnableMouseMoveEvent;
// - everything runs on the host's main thread.
//
// The framework throws nothing. A window whose resource cannot be read is not
// valid (Panel::IsValid), nor is an item whose number is missing from it or
// names another kind (Item::IsValid); calls on either do nothing.
#pragma once

#include <string>

#include "standin/GSRoot.hpp"
#include "standin/NewDisplay.hpp"

namespace DG {

class Panel;
class Item;
class ButtonItem;
class CheckItem;
class PopUp;
class RealEdit;
class StaticText;
class UserItem;

namespace detail {
struct Window;
struct ItemLink;
struct ObserverLinks;
struct DrawTarget;
}  // namespace detail

// A position in an item's pixels, 16-bit, origin at its top left, y downwards.
class DG_DLL_EXPORT Point {
  public:
    Point() = default;
    Point(short xIn, short yIn) : x(xIn), y(yIn) {}

    short GetX() const { return x; }
    short GetY() const { return y; }
    void SetX(short value) { x = value; }
    void SetY(short value) { y = value; }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }

  private:
    short x = 0;
    short y = 0;
};

namespace Font {
// The style of an item's font: one value, not bits to combine (Bold and
// Italic do not make Underline). The size and face come from the resource.
enum Style {
    Plain = 0x0000,
    Bold = 0x0010,
    Italic = 0x0020,
    Underline = 0x0030,
    Shadow = 0x0040,
    Outline = 0x0050,
    DefaultStyle = -1,
};
}  // namespace Font

// An icon resource of a resource module. Not valid when the module holds no
// icon of that number.
class DG_DLL_EXPORT Icon {
  public:
    Icon() = default;
    Icon(GSResModule resModule, short resId);

    bool IsValid() const { return valid; }
    GSResModule GetResModule() const { return module; }
    Int32 GetResourceId() const { return id; }
    bool operator==(const Icon& o) const {
        return valid == o.valid && module == o.module && id == o.id;
    }
    bool operator!=(const Icon& o) const { return !(*this == o); }

  private:
    GSResModule module = 0;
    Int32 id = 0;
    bool valid = false;
};

// ------------------------------------------------------------------- events

class DG_DLL_EXPORT PanelEvent {
  public:
    explicit PanelEvent(Panel* sourcePanel) : source(sourcePanel) {}
    virtual ~PanelEvent();
    Panel* GetSource() const { return source; }

  private:
    Panel* source;
};

class DG_DLL_EXPORT PanelIdleEvent : public PanelEvent {
  public:
    using PanelEvent::PanelEvent;
};

class DG_DLL_EXPORT PanelCloseRequestEvent : public PanelEvent {
  public:
    using PanelEvent::PanelEvent;
};

class DG_DLL_EXPORT ItemEvent {
  public:
    explicit ItemEvent(Item* sourceItem) : source(sourceItem) {}
    virtual ~ItemEvent();
    Item* GetSource() const { return source; }

  private:
    Item* source;
};

class DG_DLL_EXPORT ButtonClickEvent : public ItemEvent {
  public:
    explicit ButtonClickEvent(ButtonItem* sourceItem);
    ButtonItem* GetSource() const { return button; }

  private:
    ButtonItem* button;
};

class DG_DLL_EXPORT CheckItemChangeEvent : public ItemEvent {
  public:
    explicit CheckItemChangeEvent(CheckItem* sourceItem);
    CheckItem* GetSource() const { return check; }

  private:
    CheckItem* check;
};

class DG_DLL_EXPORT PopUpChangeEvent : public ItemEvent {
  public:
    PopUpChangeEvent(PopUp* sourceItem, short previousSelection);
    PopUp* GetSource() const { return popUp; }
    short GetPreviousSelection() const { return previous; }

  private:
    PopUp* popUp;
    short previous;
};

class DG_DLL_EXPORT RealEditChangeEvent : public ItemEvent {
  public:
    RealEditChangeEvent(RealEdit* sourceItem, double previousValue);
    RealEdit* GetSource() const { return edit; }
    double GetPreviousValue() const { return previous; }

  private:
    RealEdit* edit;
    double previous;
};

class DG_DLL_EXPORT StaticTextClickEvent : public ItemEvent {
  public:
    explicit StaticTextClickEvent(StaticText* sourceItem);
    StaticText* GetSource() const { return text; }

  private:
    StaticText* text;
};

// Where the mouse is, in the user item's pixels.
class DG_DLL_EXPORT UserItemEventProperty {
  public:
    explicit UserItemEventProperty(const Point& mouseOffset) : offset(mouseOffset) {}
    Point GetMouseOffset() const { return offset; }

  private:
    Point offset;
};

class DG_DLL_EXPORT UserItemMouseDownEvent : public ItemEvent, public UserItemEventProperty {
  public:
    UserItemMouseDownEvent(UserItem* sourceItem, const Point& mouseOffset);
    UserItem* GetSource() const { return userItem; }

  private:
    UserItem* userItem;
};

class DG_DLL_EXPORT UserItemMouseMoveEvent : public ItemEvent, public UserItemEventProperty {
  public:
    UserItemMouseMoveEvent(UserItem* sourceItem, const Point& mouseOffset);
    UserItem* GetSource() const { return userItem; }

  private:
    UserItem* userItem;
};

class DG_DLL_EXPORT UserItemMouseUpEvent : public ItemEvent, public UserItemEventProperty {
  public:
    UserItemMouseUpEvent(UserItem* sourceItem, const Point& mouseOffset);
    UserItem* GetSource() const { return userItem; }

  private:
    UserItem* userItem;
};

// The item must be drawn; a NewDisplay::UserItemUpdateNativeContext made from
// the event draws on it.
class DG_DLL_EXPORT UserItemUpdateEvent : public ItemEvent {
  public:
    UserItemUpdateEvent(UserItem* sourceItem, detail::DrawTarget* drawTarget);
    UserItem* GetSource() const { return userItem; }
    detail::DrawTarget* GetDrawTarget() const { return target; }

  private:
    UserItem* userItem;
    detail::DrawTarget* target;
};

// ---------------------------------------------------------------- observers

// Base of every observer. An observer that goes away is detached from
// everything it is attached to.
class DG_DLL_EXPORT EventObserver {
  public:
    EventObserver();
    EventObserver(const EventObserver&) = delete;
    EventObserver& operator=(const EventObserver&) = delete;
    virtual ~EventObserver();

    detail::ObserverLinks* GetObserverLinks() const { return links; }

  private:
    detail::ObserverLinks* links;
};

class DG_DLL_EXPORT PanelObserver : public EventObserver {
  public:
    ~PanelObserver() override;
    virtual void PanelIdle(const PanelIdleEvent& ev);
    // Set *accepted to true to let the window close (a palette hides itself).
    virtual void PanelCloseRequested(const PanelCloseRequestEvent& ev, bool* accepted);
};

class DG_DLL_EXPORT ButtonItemObserver : public EventObserver {
  public:
    ~ButtonItemObserver() override;
    virtual void ButtonClicked(const ButtonClickEvent& ev);
};

class DG_DLL_EXPORT CheckItemObserver : public EventObserver {
  public:
    ~CheckItemObserver() override;
    virtual void CheckItemChanged(const CheckItemChangeEvent& ev);
};

class DG_DLL_EXPORT PopUpObserver : public EventObserver {
  public:
    ~PopUpObserver() override;
    virtual void PopUpChanged(const PopUpChangeEvent& ev);
};

class DG_DLL_EXPORT RealEditObserver : public EventObserver {
  public:
    ~RealEditObserver() override;
    virtual void RealEditChanged(const RealEditChangeEvent& ev);
};

class DG_DLL_EXPORT StaticTextObserver : public EventObserver {
  public:
    ~StaticTextObserver() override;
    virtual void StaticTextClicked(const StaticTextClickEvent& ev);
};

// The bool pointer of the mouse events, when not null, is where a handler
// reports the event as handled.
class DG_DLL_EXPORT UserItemObserver : public EventObserver {
  public:
    ~UserItemObserver() override;
    virtual void UserItemMouseDown(const UserItemMouseDownEvent& ev, bool* processed);
    virtual void UserItemMouseMoved(const UserItemMouseMoveEvent& ev, bool* processed);
    virtual void UserItemMouseUp(const UserItemMouseUpEvent& ev, bool* processed);
    virtual void UserItemMouseExited(const UserItemMouseMoveEvent& ev);
    virtual void UserItemUpdate(const UserItemUpdateEvent& ev);
};

// ------------------------------------------------------------------ windows

// The item area of a window.
class DG_DLL_EXPORT Panel {
  public:
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    virtual ~Panel();

    // What item constructors take to bind to this panel's items.
    Panel& GetReference() { return *this; }
    const Panel& GetReference() const { return *this; }

    void Attach(PanelObserver& observer);
    void Detach(PanelObserver& observer);

    // False when the window could not be built from its resource.
    bool IsValid() const;

    void DisableItems();
    void EnableItems();

    short GetResourceId() const;
    detail::Window* GetWindow() const { return window; }

  protected:
    Panel(GSResModule resModule, short resId, GSResModule iconResModule, const char* windowKind);

  private:
    detail::Window* window;
};

class DG_DLL_EXPORT Dialog : public Panel {
  public:
    ~Dialog() override;

    GS::UniString GetTitle() const;

    // The client size the resource gives, and the present one.
    short GetOriginalClientWidth() const;
    short GetOriginalClientHeight() const;
    short GetClientWidth() const;
    short GetClientHeight() const;
    // The window cannot be made smaller than this.
    void SetMinClientSize(short width, short height);

    // PanelIdle reaches the panel's observers while the window is idle.
    void EnableIdleEvent(bool sendForInactiveApp = false);

    // A window lying (partly) off the screen is moved back onto it.
    void KeepInScreen();

  protected:
    Dialog(GSResModule resModule, short resId, GSResModule iconResModule, const char* windowKind);
};

class DG_DLL_EXPORT ModelessBase : public Dialog {
  public:
    ~ModelessBase() override;

    // Where Show puts the window among the others.
    enum { First = -32768, Last = -32766 };

    void BeginEventProcessing();
    void EndEventProcessing();

    void Show(short refDialId = First);
    void Hide();
    bool IsVisible() const;
    void BringToFront();

  protected:
    ModelessBase(GSResModule resModule, short resId, GSResModule iconResModule,
                 const char* windowKind);
};

// A floating window the host knows by a GUID; it can be docked.
class DG_DLL_EXPORT Palette : public ModelessBase {
  public:
    // Built hidden from dialog resource `resId` of `resModule`; icons of its
    // items come from `dialIconResModule`.
    Palette(GSResModule resModule, short resId, GSResModule dialIconResModule,
            const GS::Guid& guid);
    ~Palette() override;

    bool IsDocked() const;
};

class DG_DLL_EXPORT ModalDialog : public Dialog {
  public:
    enum ModalResponse { Accept = 1, Cancel = 2 };

    ModalDialog(GSResModule resModule, short resId, GSResModule dialIconResModule);
    ~ModalDialog() override;

    // Runs the modal loop until a close request; true when it was accepted.
    bool Invoke();
    // Ends the modal loop once the handler that posts it has returned.
    void PostCloseRequest(ModalResponse response);
    ModalResponse GetResult() const;
};

enum AlertResponse { Accept = 1, Cancel = 2, Third = 3 };

// A modal alert with a heading, a text and up to three buttons (empty texts
// are no buttons). Returns the button that closed it (Accept: the first).
DG_DLL_EXPORT AlertResponse InformationAlert(const GS::UniString& largeText,
                                             const GS::UniString& smallText,
                                             const GS::UniString& button1Text,
                                             const GS::UniString& button2Text = GS::UniString(),
                                             const GS::UniString& button3Text = GS::UniString());
DG_DLL_EXPORT AlertResponse WarningAlert(const GS::UniString& largeText,
                                         const GS::UniString& smallText,
                                         const GS::UniString& button1Text,
                                         const GS::UniString& button2Text = GS::UniString(),
                                         const GS::UniString& button3Text = GS::UniString());

// -------------------------------------------------------------------- items

class DG_DLL_EXPORT ItemBase {
  public:
    ItemBase(const ItemBase&) = delete;
    ItemBase& operator=(const ItemBase&) = delete;
    virtual ~ItemBase();

    detail::ItemLink* GetItemLink() const { return link; }

  protected:
    ItemBase() = default;

    detail::ItemLink* link = nullptr;
};

// A resource item bound by its number. It is not valid when the panel's
// resource has no such item or one of another kind.
class DG_DLL_EXPORT Item : public virtual ItemBase {
  public:
    Item(const Panel& panel, short item);
    ~Item() override;

    bool IsValid() const;

    short GetId() const;
    Panel* GetPanel() const;

    void Enable();
    void Disable();
    void SetStatus(bool enable);
    bool IsEnabled() const;

    void Show();
    void Hide();
    bool IsVisible() const;

    // The item is drawn again at the next pass of the event loop.
    void Invalidate() const;

    short GetX() const;
    short GetY() const;
    short GetWidth() const;
    short GetHeight() const;

  protected:
    // Binds to an item whose resource kind is one of `kinds` (a list of names
    // separated by '|').
    Item(const Panel& panel, short item, const char* kinds);
};

class DG_DLL_EXPORT ItemTextProperty : public virtual ItemBase {
  public:
    void SetText(const GS::UniString& text);
    GS::UniString GetText() const;
};

class DG_DLL_EXPORT ItemFontProperty : public virtual ItemBase {
  public:
    void SetFontStyle(Font::Style style);
    Font::Style GetFontStyle() const;
};

class DG_DLL_EXPORT ItemColorProperty : public virtual ItemBase {
  public:
    void SetTextColor(const Gfx::Color& color);
    Gfx::Color GetTextColor() const;
};

class DG_DLL_EXPORT ItemIconProperty : public virtual ItemBase {
  public:
    void SetIcon(const Icon& icon);
    Icon GetIcon() const;
};

// A static text; a click on it reaches its StaticTextObservers.
class DG_DLL_EXPORT StaticText : public Item,
                                 public ItemTextProperty,
                                 public ItemFontProperty,
                                 public ItemColorProperty {
  public:
    StaticText(const Panel& panel, short item);
    ~StaticText() override;

    void Attach(StaticTextObserver& observer);
    void Detach(StaticTextObserver& observer);

  protected:
    StaticText(const Panel& panel, short item, const char* kinds);
};

class DG_DLL_EXPORT LeftText : public StaticText {
  public:
    LeftText(const Panel& panel, short item);
    ~LeftText() override;
};

class DG_DLL_EXPORT CenterText : public StaticText {
  public:
    CenterText(const Panel& panel, short item);
    ~CenterText() override;
};

class DG_DLL_EXPORT RightText : public StaticText {
  public:
    RightText(const Panel& panel, short item);
    ~RightText() override;
};

// An edit field of a real number. GetValue gives back exactly the value last
// set or typed, whatever the field shows.
class DG_DLL_EXPORT RealEdit : public Item, public ItemFontProperty {
  public:
    RealEdit(const Panel& panel, short item);
    ~RealEdit() override;

    void SetValue(double value);
    double GetValue() const;

    void Attach(RealEditObserver& observer);
    void Detach(RealEditObserver& observer);
};

// A one-line edit field of text.
class DG_DLL_EXPORT TextEdit : public Item, public ItemTextProperty, public ItemFontProperty {
  public:
    TextEdit(const Panel& panel, short item);
    ~TextEdit() override;
};

class DG_DLL_EXPORT CheckItem : public Item, public ItemTextProperty, public ItemFontProperty {
  public:
    ~CheckItem() override;

    void SetState(bool checked);
    bool IsChecked() const;
    void Check() { SetState(true); }
    void Uncheck() { SetState(false); }

    void Attach(CheckItemObserver& observer);
    void Detach(CheckItemObserver& observer);

  protected:
    CheckItem(const Panel& panel, short item, const char* kinds);
};

class DG_DLL_EXPORT CheckBox : public CheckItem {
  public:
    CheckBox(const Panel& panel, short item);
    ~CheckBox() override;
};

// An item the add-on draws itself, in its update event.
class DG_DLL_EXPORT UserItem : public Item {
  public:
    UserItem(const Panel& panel, short item);
    ~UserItem() override;

    // Draws the item again: `erase` clears what it shows first (else the
    // update draws over it); `displayImmediately` sends the update at once,
    // else at the next pass of the event loop.
    void Redraw(bool erase = true, bool displayImmediately = false);
    // From now on the item's observers get UserItemMouseMoved.
    void EnableMouseMoveEvent();

    void Attach(UserItemObserver& observer);
    void Detach(UserItemObserver& observer);
};

// A pop-up menu; entries are numbered from 1, 0 means none.
class DG_DLL_EXPORT PopUp : public Item, public ItemFontProperty {
  public:
    PopUp(const Panel& panel, short item);
    ~PopUp() override;

    void AppendItem();
    void SetItemText(short listItem, const GS::UniString& text);
    void SelectItem(short listItem);
    short GetSelectedItem() const;

    void Attach(PopUpObserver& observer);
    void Detach(PopUpObserver& observer);
};

class DG_DLL_EXPORT ButtonItem : public Item {
  public:
    ~ButtonItem() override;

    void Attach(ButtonItemObserver& observer);
    void Detach(ButtonItemObserver& observer);

  protected:
    ButtonItem(const Panel& panel, short item, const char* kinds);
};

class DG_DLL_EXPORT Button : public ButtonItem, public ItemTextProperty, public ItemFontProperty {
  public:
    Button(const Panel& panel, short item);
    ~Button() override;
};

class DG_DLL_EXPORT IconButton : public ButtonItem, public ItemIconProperty {
  public:
    IconButton(const Panel& panel, short item);
    ~IconButton() override;
};

class DG_DLL_EXPORT IconItem : public Item, public ItemIconProperty {
  public:
    IconItem(const Panel& panel, short item);
    ~IconItem() override;
};

}  // namespace DG
