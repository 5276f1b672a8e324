// Windows of the simulated dialog framework: built from the add-on's dialog
// resources, kept by serial number, shown, hidden, run as modal dialogs, and
// the alerts.
#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "Internal.hpp"
#include "sim/Resources.hpp"
#include "sim/Silent.hpp"

namespace DG {
namespace detail {
namespace {

std::map<dgsim::WindowId, Window*>& Registry() {
    static std::map<dgsim::WindowId, Window*> windows;
    return windows;
}

dgsim::WindowId gNextSerial = 1;
int gZCounter = 0;

struct PendingFailure {
    bool armed = false;
    short resId = 0;
    short atItem = 0;
};
PendingFailure gFailure;

// The framework's class for a control type of the dialog resource format;
// the other types are named as their classes are.
std::string ItemKind(const std::string& type) {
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
    const std::size_t at = comment.rfind(key);
    return at == std::string::npos ? std::string() : comment.substr(at + key.size());
}

// An icon of a control: a resource number, or none ("-1", "DGNoIcon").
std::optional<Int32> IconNumber(const std::string& id) {
    if (id.empty() || id.size() > 9 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return Int32(std::stol(id));
}

}  // namespace

Window* FindWindow(dgsim::WindowId id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<Window*> AllWindows() {
    std::vector<Window*> out;
    for (auto& [id, w] : Registry()) out.push_back(w);
    return out;
}

Window* CreateWindow(Panel* panel, GSResModule module, short resId, GSResModule iconModule,
                     const char* kind) {
    short failAtItem = 0;
    if (gFailure.armed && (gFailure.resId == 0 || gFailure.resId == resId)) {
        gFailure.armed = false;
        if (gFailure.atItem == 0)
            return nullptr;  // the resource could not be opened
        failAtItem = gFailure.atItem;
    }
    const auto* res = static_cast<const nlohmann::json*>(DialogResource(module, resId));
    if (res == nullptr)
        return nullptr;
    auto w = std::make_unique<Window>();
    try {
        w->kind = kind;
        w->module = module;
        w->iconModule = iconModule;
        w->resId = resId;
        w->panel = panel;
        w->failAtItem = failAtItem;
        w->title = GS::UniString(sim::ResourceText(res->value("name", nlohmann::json())).c_str());
        w->origWidth = w->width = res->at("size").at("w").get<short>();
        w->origHeight = w->height = res->at("size").at("h").get<short>();
        // The loader has dropped the controls whose condition does not hold
        // and checked that each one's #id is its place.
        for (const auto& control : res->at("controls")) {
            const std::string type = control.begin().key();
            const nlohmann::json& j = control.begin().value();
            ItemState st;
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
            if (j.contains("iconId"))
                if (const auto icon = IconNumber(j.at("iconId").get<std::string>()))
                    st.icon = Icon(iconModule, *icon);
            if (st.kind == "RealEdit") {
                st.decimals = 2;
                st.unit = EditUnit(j.value("#comment", std::string()));
                SetEditValue(st, 0.0);
            }
            w->items.emplace(st.id, std::move(st));
        }
    } catch (const nlohmann::json::exception&) {
        return nullptr;  // a malformed resource
    }
    w->serial = gNextSerial++;
    Window* raw = w.release();
    Registry()[raw->serial] = raw;
    return raw;
}

void DestroyWindow(Window* window) {
    if (window == nullptr)
        return;
    Registry().erase(window->serial);
    for (auto& [id, st] : window->items)
        for (ItemLink* link : st.links) link->window = nullptr;
    delete window;
}

void Failure::Arm(short resId, short atItem) {
    gFailure = {true, resId, atItem};
}

void Failure::Heal() {
    gFailure = {};
}

dgsim::WindowId NextSerial() {
    return gNextSerial;
}

int NextZ() {
    return ++gZCounter;
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------- windows

Panel::Panel(GSResModule resModule, short resId, GSResModule iconResModule, const char* windowKind)
    : window(CreateWindow(this, resModule, resId, iconResModule, windowKind)) {}

Panel::~Panel() {
    DestroyWindow(window);
    window = nullptr;
}

void Panel::Attach(PanelObserver& observer) {
    if (window != nullptr)
        window->panelSubject.Add(&observer, ObsKind::Panel);
}

void Panel::Detach(PanelObserver& observer) {
    if (window != nullptr)
        window->panelSubject.Remove(&observer, ObsKind::Panel);
}

void Panel::DisableItems() {
    if (window != nullptr)
        window->itemsDisabled = true;
}

void Panel::EnableItems() {
    if (window != nullptr)
        window->itemsDisabled = false;
}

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

GS::UniString Dialog::GetTitle() const {
    return GetWindow() != nullptr ? GetWindow()->title : GS::UniString();
}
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

void ModelessBase::BeginEventProcessing() {
    if (GetWindow() != nullptr) {
        GetWindow()->processing = true;
        InstallIdleHook();
    }
}
void ModelessBase::EndEventProcessing() {
    if (GetWindow() != nullptr)
        GetWindow()->processing = false;
}
void ModelessBase::Show(short) {
    Window* w = GetWindow();
    if (w == nullptr)
        return;
    w->visible = true;
    w->zOrder = NextZ();
    for (auto& [id, st] : w->items) st.dirty = true;
}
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

bool ModalDialog::Invoke() {
    Window* w = GetWindow();
    if (w == nullptr || w->running || sim::InSilentCommand())
        return false;
    const dgsim::WindowId serial = w->serial;
    w->visible = true;
    w->running = true;
    w->closeRequested = false;
    w->response = 0;
    dgsim::ModalRecord shown;
    shown.window = serial;
    shown.resId = w->resId;
    shown.title = Utf8(w->title);
    for (const auto& [id, st] : w->items) shown.items.push_back(Info(*w, st));
    const std::size_t index = RecordModal(shown);
    for (short click : AnswerFor(shown)) {
        Window* now = FindWindow(serial);
        if (now == nullptr || now->closeRequested)
            break;
        (void)dgsim::Click(serial, click);
    }
    w = FindWindow(serial);
    if (w == nullptr)
        return false;
    if (!w->closeRequested)
        w->response = Cancel;  // the user pressed Escape
    w->running = false;
    w->visible = false;
    SetModalResult(index, w->response);
    return w->response == Accept;
}

void ModalDialog::PostCloseRequest(ModalResponse response) {
    Window* w = GetWindow();
    if (w == nullptr || !w->running || w->closeRequested)
        return;
    w->closeRequested = true;
    w->response = response;
}

ModalDialog::ModalResponse ModalDialog::GetResult() const {
    return GetWindow() != nullptr && GetWindow()->response == Accept ? Accept : Cancel;
}

namespace {

AlertResponse ShowAlert(const GS::UniString& largeText, const GS::UniString& smallText,
                        const GS::UniString& button1Text, const GS::UniString& button2Text,
                        const GS::UniString& button3Text) {
    if (sim::InSilentCommand())
        return Cancel;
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
    if (!answer.empty() && answer.front() >= 1 && answer.front() <= short(shown.buttons.size()))
        result = answer.front();
    SetModalResult(index, result);
    return AlertResponse(result);
}

}  // namespace

AlertResponse InformationAlert(const GS::UniString& largeText, const GS::UniString& smallText,
                               const GS::UniString& button1Text, const GS::UniString& button2Text,
                               const GS::UniString& button3Text) {
    return ShowAlert(largeText, smallText, button1Text, button2Text, button3Text);
}

// The kit's warning alert (DGAlert's DG_WARNING, as Environment_Control asks
// whether to unlock the survey point): the same modal, another icon.
AlertResponse WarningAlert(const GS::UniString& largeText, const GS::UniString& smallText,
                           const GS::UniString& button1Text, const GS::UniString& button2Text,
                           const GS::UniString& button3Text) {
    return ShowAlert(largeText, smallText, button1Text, button2Text, button3Text);
}

}  // namespace DG
