// Items of the simulated dialog framework's windows: binding one to its
// place in a window, its properties, and what typing into an edit field does.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Internal.hpp"

namespace DG {
namespace detail {
namespace {

// Formats with `decimals` digits after a decimal comma: 12.5 with 2 decimals gives "12,50". NaN
// and infinity give an empty string, which SetEditValue takes as the sign to leave the unit off as
// well.
std::string FormatEditValue(double value, int decimals) {
    if (!std::isfinite(value))
        return std::string();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

}  // namespace

// Compares whole segments between bars, so "Text" does not match "LeftText|CenterText". The last
// segment has no bar after it; its end is taken as the end of the list, which puts `start` past
// the size and ends the loop.
bool KindIn(const std::string& kind, const char* kinds) {
    std::string list = kinds;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t bar = list.find('|', start);
        if (bar == std::string::npos)
            bar = list.size();
        if (list.compare(start, bar - start, kind) == 0)
            return true;
        start = bar + 1;
    }
    return false;
}

std::string Utf8(const GS::UniString& text) {
    return text.ToUtf8();
}

// Looks the state up by id on each call instead of caching a pointer, so a link that outlives its
// window yields null and not a dangling pointer. Callers have to expect null.
ItemState* ItemLink::State() const {
    if (window == nullptr)
        return nullptr;
    auto it = window->items.find(id);
    return it == window->items.end() ? nullptr : &it->second;
}

// An item has to be enabled and visible itself, and its window must not have its items disabled as
// a whole. The window's flag leaves the item's own `enabled` untouched, so clearing it brings back
// the earlier states.
bool ItemTakesInput(const Window& window, const ItemState& item) {
    return item.enabled && item.visible && !window.itemsDisabled;
}

// Accepts a decimal comma or point, and drops spaces, one trailing degree sign and a leading plus:
// "+1 234,5°" becomes "1234.5" and gives 1234.5. On failure `value` keeps what the caller had in
// it, which TypeInto relies on while a number is half typed.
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
    // The sign takes two bytes in UTF-8, so the tail is compared and cut as a pair.
    if (t.size() >= degree.size() &&
        t.compare(t.size() - degree.size(), degree.size(), degree) == 0)
        t.erase(t.size() - degree.size());
    // std::from_chars does not accept a leading plus, so it has to go first.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    if (t.empty())
        return false;
    double v = 0.0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // The fixed format leaves no room for exponents: "1e5" stops at the "e", `ptr` is then short
    // of `last`, and the text is refused. "1,2,3" fails the same way at its second separator.
    // from_chars does read "inf" and "nan", hence the finiteness test.
    auto res = std::from_chars(first, last, v, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Replays the text key by key, so observers see each intermediate value. Typing "12" over a
// selected 5 sends two changes: to 1 with 5 as the previous value, then to 12 with 1 as the
// previous value. With `selectAll` the first key replaces the old text and later keys append.
void TypeInto(Window* window, short itemId, const std::string& utf8, bool selectAll) {
    // One keystroke per character; a UTF-8 sequence is one character.
    const dgsim::WindowId serial = window->serial;
    std::size_t i = 0;
    bool first = selectAll;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the sequence: 0xC2 gives 2, so a degree sign arrives
        // as one key and is never split into halves.
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const std::string key = utf8.substr(i, len);
        i += len;
        // A handler called for the previous key may have destroyed the window, so window and item
        // are looked up afresh by serial and id for each key. Don't carry `w` or `item` over from
        // one pass to the next.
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
        item.typing = true;
        item.dirty = true;
        const double previous = item.value;
        double v = 0.0;
        // Text that is not yet a number, such as a lone "-", leaves the value as it was, but the
        // change is still announced because the shown text differs.
        if (ParseEditText(shown, v))
            item.value = v;
        // An item with no bound object has no link to send from; the typed text and value are kept
        // all the same.
        if (!item.links.empty())
            NotifyEditChanged(item.links.front(), previous);
    }
}

// Ends typing and replaces the typed text with the formatted value. Only the text is rounded:
// 2.346 with 2 decimals shows "2,35" while `value` stays 2.346. It neither marks the item dirty
// nor notifies; RealEdit::SetValue does both.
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

// An icon counts as valid when a file is found for its resource id in the given module.
Icon::Icon(GSResModule resModule, short resId)
    : module(resModule), id(resId), valid(!IconFile(resModule, resId).empty()) {}

// ------------------------------------------------------------------ items

ItemBase::~ItemBase() = default;

// Empty `kinds` skips the kind check, so a plain Item binds to any item the window has.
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
    if (kinds[0] != '\0' && !KindIn(it->second.kind, kinds))
        return;
    // The armed failure is used up by the first binding that would otherwise have succeeded, so a
    // later attempt at the same item goes through.
    if (w->failAtItem == item) {
        w->failAtItem = 0;
        return;
    }
    // This object owns the link; the item state holds only a plain pointer to it. Several objects
    // may bind the same item, each with its own link and observers but sharing one state. Derived
    // constructors then fill in their typed pointer on the link.
    auto* l = new ItemLink;
    l->window = w;
    l->id = item;
    l->item = this;
    it->second.links.push_back(l);
    link = l;
}

Item::~Item() {
    if (link == nullptr)
        return;
    // The link must leave the state's list before it is deleted, or later events would reach a
    // dead pointer. When the window has gone there is no list left to clean and only the link is
    // freed.
    if (ItemState* st = link->State())
        st->links.erase(std::remove(st->links.begin(), st->links.end(), link), st->links.end());
    delete link;
    link = nullptr;
}

namespace {
// The common way from an item object to its state. Null means the object was never bound or its
// window has gone; setters then do nothing and getters return a default.
ItemState* StateOf(const ItemBase* item) {
    return item->GetItemLink() != nullptr ? item->GetItemLink()->State() : nullptr;
}
}  // namespace

// Tells only whether binding succeeded. The link outlives the window, so this can be true while
// the state can no longer be reached.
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
void Item::SetStatus(bool enable) {
    if (ItemState* st = StateOf(this)) {
        if (st->enabled != enable)
            st->dirty = true;
        st->enabled = enable;
    }
}
// Answers whether the item takes input now, not what SetStatus last stored: a hidden item reports
// false even when enabled. A state that was found implies a window, so `link->window` can be
// dereferenced.
bool Item::IsEnabled() const {
    const ItemState* st = StateOf(this);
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
// Reflects the item's own flag; whether the window is showing plays no part.
bool Item::IsVisible() const {
    const ItemState* st = StateOf(this);
    return st != nullptr && st->visible;
}
void Item::Invalidate() const {
    if (ItemState* st = StateOf(this))
        st->dirty = true;
}
// Position and size read 0 when there is no state, which a caller cannot tell from a real 0.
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

// Works on `text`, the field TypeInto fills for a TextEdit. What a RealEdit shows is kept apart in
// `editText` and is not changed here.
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
// Opaque black stands in until a color has been set.
Gfx::Color ItemColorProperty::GetTextColor() const {
    const ItemState* st = StateOf(this);
    return st != nullptr && st->textColor ? *st->textColor : Gfx::Color(0, 0, 0, 255);
}
void ItemIconProperty::SetIcon(const Icon& icon) {
    if (ItemState* st = StateOf(this))
        st->icon = icon;
}
Icon ItemIconProperty::GetIcon() const {
    const ItemState* st = StateOf(this);
    return st != nullptr ? st->icon : Icon();
}

// Binds to any of the three text kinds, while LeftText, CenterText and RightText each narrow it to
// their own.
StaticText::StaticText(const Panel& panel, short item) : StaticText(panel, item, kStaticKinds) {}
StaticText::StaticText(const Panel& panel, short item, const char* kinds)
    : Item(panel, item, kinds) {
    if (link != nullptr)
        link->staticText = this;
}
StaticText::~StaticText() = default;
// Observers are kept on this object's link, so on an unbound item the call has no effect. The kind
// stored with the observer picks the handler interface, and Detach has to pass the same one. The
// other Attach and Detach pairs follow this pattern.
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
// Reformats the text even when the value is equal, so a typed "5" becomes "5,00" after
// SetValue(5), without a change event.
void RealEdit::SetValue(double value) {
    ItemState* st = StateOf(this);
    if (st == nullptr)
        return;
    const double previous = st->value;
    // NaN never equals itself, so two NaNs are treated as no change explicitly; otherwise writing
    // NaN again would notify each time.
    const bool changed = !(previous == value) && !(std::isnan(previous) && std::isnan(value));
    SetEditValue(*st, value);
    st->dirty = true;
    // Comes last, once the state is complete, because a handler may read the new value back or
    // destroy the window. `st` must not be used after this call.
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

// The link gets no typed pointer, as typing into a text field raises no event.
TextEdit::TextEdit(const Panel& panel, short item) : Item(panel, item, "TextEdit") {}
TextEdit::~TextEdit() = default;

CheckItem::CheckItem(const Panel& panel, short item, const char* kinds) : Item(panel, item, kinds) {
    if (link != nullptr)
        link->check = this;
}
CheckItem::~CheckItem() = default;
// Setting the state it already has returns early, so a handler that writes the same state back
// does not set off another event.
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
// The flags are set before the update is sent, so an immediate update already sees them. If the
// window is hidden, or no immediate display is asked for, the item just stays dirty.
void UserItem::Redraw(bool erase, bool displayImmediately) {
    ItemState* st = StateOf(this);
    if (st == nullptr)
        return;
    st->dirty = true;
    // Without erasing, the next drawing goes over what the item shows.
    st->keepDrawing = !erase;
    Window* w = link->window;
    if (displayImmediately && w->visible)
        SendUserItemUpdate(w, st->id, nullptr);
}
// The flag lives in the shared item state, so it holds for each object bound to this item.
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
// Adds an entry with empty text at the end; SetItemText fills it in. The selection does not move.
void PopUp::AppendItem() {
    if (ItemState* st = StateOf(this))
        st->entries.emplace_back();
}
// List positions count from 1: with 3 entries, position 3 writes entries[2], while 0 and 4 are
// ignored.
void PopUp::SetItemText(short listItem, const GS::UniString& text) {
    ItemState* st = StateOf(this);
    if (st != nullptr && listItem >= 1 && listItem <= short(st->entries.size()))
        st->entries[listItem - 1] = text;
}
// Position 0 is refused, so a selection can be moved but not cleared here. Choosing the current
// entry again sends nothing.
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
// 0 means that nothing has been selected yet or that there is no state.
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

// Button and IconButton share this base and differ in the resource kind they pass, so either one
// stays unbound on the other's kind.
ButtonItem::ButtonItem(const Panel& panel, short item, const char* kinds)
    : Item(panel, item, kinds) {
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
Button::Button(const Panel& panel, short item) : ButtonItem(panel, item, "Button") {}
Button::~Button() = default;
IconButton::IconButton(const Panel& panel, short item) : ButtonItem(panel, item, "IconButton") {}
IconButton::~IconButton() = default;

IconItem::IconItem(const Panel& panel, short item) : Item(panel, item, "IconItem") {}
IconItem::~IconItem() = default;

}  // namespace DG
