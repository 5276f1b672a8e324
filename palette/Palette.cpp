// The north palette (AzimoraPalette) and its north-arrow control, and the
// glue that creates, shows, refreshes and destroys its single instance and
// answers the host's palette messages. Everything runs on the host's main
// thread, inside host callbacks and the palette's own framework events.
#include "palette/Palette.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "AzimoraVersion.hpp"
#include "Src/AddOnMain.hpp"
#include "Src/LocationGrant.hpp"
#include "Src/NorthCommands.hpp"
#include "Src/ProjectData.hpp"
#include "Src/Report.hpp"
#include "Src/Shown.hpp"
#include "Src/ViewTracking.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Text.hpp"
#include "north/NorthState.hpp"
#include "north/Said.hpp"
#include "north/ViewModes.hpp"
#include "palette/Clock.hpp"

namespace azm::palette {

// The glue the palette reaches: the place and the records it shows, and the
// commands through which alone it changes the north.
using glue::CurrentView;
using glue::LoadState;
using glue::LoadViews;
using glue::ReadPlace;
using glue::SetCartoNorth;
using glue::SetCartoThenToggle;
using glue::SetViewMode;
using glue::ToggleNorth;
using vexal::kDegToRad;
using vexal::U;

namespace {

using Item = res::palette::Item;

// The palette's identity, kept beside it as the kit's Browser_Control keeps
// its palette's: the host knows the palette by it and by its hash.
const GS::Guid PaletteGuid("324B2B96-EE0F-4EE0-92E5-D42E0CF84A90");
// The palette serves every window that shows the project's north: all but
// a selection-only state and the model comparison.
constexpr GSFlags kPaletteWindowFlags =
    API_PalEnabled_FloorPlan | API_PalEnabled_Section | API_PalEnabled_3D | API_PalEnabled_Detail |
    API_PalEnabled_Layout | API_PalEnabled_Worksheet | API_PalEnabled_Elevation |
    API_PalEnabled_InteriorElevation | API_PalEnabled_DocumentFrom3D;
static_assert(kPaletteWindowFlags == 1015, "the palette's window flags");

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::chrono::milliseconds kTypingPause(800);
constexpr std::chrono::seconds kPollInterval(1);
// The arrow's redraw while it is typed or dragged: what the old arrow covered
// is erased, and the new one follows the hand at once, not at the next pass
// of the event loop.
constexpr bool kEraseFirst = true;
constexpr bool kDrawAtOnce = true;
// A view name longer than this many characters is cut to one less and "…".
constexpr std::size_t kViewNameMax = 24;

const char* const kHelpHeading = "Nastavení severu";
const char* const kHelpText =
    "Kartografický (síťový) sever je svislá osa sítě S-JTSK – podle něj jsou orientované "
    "katastrální mapy, podklady ČÚZK a georeference IFC. Skutečný (zeměpisný) sever je od něj "
    "pootočený po směru hodinových ručiček o meridiánovou konvergenci: v ČR 4,5–9,6°, v SR asi "
    "2–6°. Doplněk ji počítá ze zeměpisné šířky a délky v Umístění, mimo ČR a SR sever "
    "nemění.\n\nPro situace a podklady ponechte kartografický sever. Pro oslunění, stíny a "
    "vizualizace se sluncem zapněte Použít skutečný sever.\n\nArchicad má jeden sever pro celý "
    "projekt. Ve skutečném severu platí souřadnice S-JTSK jen v geodetickém bodě – nevkládejte "
    "podklady, neodečítejte souřadnice a neexportujte IFC. Natočí se i Severka s volbou dodržet "
    "sever projektu a BIMx se exportuje se severem nastaveným v okamžiku exportu. Krok Zpět "
    "přepnutí nevrátí, přepněte znovu.\n\nVolbu V zobrazení si doplněk pamatuje pro každé "
    "zobrazení z Mapy pohledů a použije ji při jeho otevření i při přepnutí na jeho záložku. "
    "Sever neměnit nechá sever, jak je.";

// Characters of a text: a surrogate pair is one character. Only the string
// calls that the host's base library has: length, character (whose Layout is
// the UTF-16 code unit), substring.
bool PairAt(const GS::UniString& text, UIndex i) {
    const auto unit = [&](UIndex k) {
        return static_cast<std::uint32_t>(static_cast<GS::UniChar::Layout>(text[k]));
    };
    return unit(i) >= 0xD800 && unit(i) <= 0xDBFF && i + 1 < text.GetLength() &&
           unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF;
}

std::size_t CharacterCount(const GS::UniString& text) {
    std::size_t n = 0;
    for (UIndex i = 0; i < text.GetLength(); i += PairAt(text, i) ? 2 : 1) ++n;
    return n;
}

// The first `count` characters; a surrogate pair is never split.
GS::UniString FirstCharacters(const GS::UniString& text, std::size_t count) {
    UIndex i = 0;
    for (std::size_t n = 0; i < text.GetLength() && n < count; ++n) i += PairAt(text, i) ? 2 : 1;
    return text.GetSubstring(0, i);
}

// ------------------------------------------------------------ drawing

// One arrow of the north-arrow control: a dart with its tip ahead of the
// centre, two barbs behind it and a notch at the centre.
void DrawArrow(NewDisplay::NativeContext& context, float cx, float cy, float r, double angle,
               bool primary, const Gfx::Color& color) {
    const double theta = angle * kDegToRad;
    const float dx = static_cast<float>(std::cos(theta));
    const float dy = static_cast<float>(-std::sin(theta));
    const float px = -dy;
    const float py = dx;
    const float length = primary ? 0.86f : 0.8f;
    const float halfWidth = r * (primary ? 0.17f : 0.12f);
    const float tipX = cx + dx * r * length;
    const float tipY = cy + dy * r * length;
    const float tailX = cx - 0.5f * r * dx;
    const float tailY = cy - 0.5f * r * dy;
    const float rightX = tailX + halfWidth * px;
    const float rightY = tailY + halfWidth * py;
    const float leftX = tailX - halfWidth * px;
    const float leftY = tailY - halfWidth * py;

    context.SetForeColor(color);
    context.SetBackColor(color);
    if (primary) {
        context.BeginPolygon(nullptr);
        context.MoveTo(tipX, tipY);
        context.LineTo(leftX, leftY);
        context.LineTo(cx, cy);
        context.LineTo(tipX, tipY);
        context.EndPolygon();
    }
    context.SetLineWidth(primary ? 1.2f : 1.0f);
    context.MoveTo(tipX, tipY);
    context.LineTo(rightX, rightY);
    context.LineTo(cx, cy);
    context.LineTo(leftX, leftY);
    context.LineTo(tipX, tipY);
}

// The whole control: the ring, and the north in effect drawn last as the
// primary arrow over the other north, which shows only where the convergence
// is known.
void DrawNorthArrow(NewDisplay::NativeContext& context, float w, float h, double cartoNorth,
                    double convergence, bool trueNorthOn, bool enabled) {
    const float cx = w / 2;
    const float cy = h / 2;
    const float r = (w < h ? w : h) / 2 - 1.5f;
    const Gfx::Color primary =
        enabled ? Gfx::Color(47, 111, 208, 255) : Gfx::Color(160, 160, 160, 255);
    const Gfx::Color secondary(150, 150, 150, 255);

    context.SetForeColor(Gfx::Color(170, 170, 170, 255));
    context.SetLineWidth(1.0f);
    context.Arc(NewDisplay::DisplayArc::CreateFullCircle(GS::Point<float>(cx, cy), r));

    // A north that is not known draws no arrow: its coordinates would be NaN.
    const bool cartoKnown = std::isfinite(cartoNorth);
    const double trueNorth = vexal::TrueNorthDeg(cartoNorth, convergence);
    const bool trueKnown = std::isfinite(trueNorth);
    if (trueNorthOn && trueKnown) {
        DrawArrow(context, cx, cy, r, cartoNorth, false, secondary);
        DrawArrow(context, cx, cy, r, trueNorth, true, primary);
    } else {
        if (trueKnown)
            DrawArrow(context, cx, cy, r, trueNorth, false, secondary);
        if (cartoKnown)
            DrawArrow(context, cx, cy, r, cartoNorth, true, primary);
    }
}

// ------------------------------------------------------------ the palette

class AzimoraPalette : public DG::Palette,
                       public DG::PanelObserver,
                       public DG::RealEditObserver,
                       public DG::CheckItemObserver,
                       public DG::UserItemObserver,
                       public DG::PopUpObserver,
                       public DG::ButtonItemObserver {
  public:
    AzimoraPalette();
    ~AzimoraPalette() override;

    void PanelIdle(const DG::PanelIdleEvent& ev) override;
    void RealEditChanged(const DG::RealEditChangeEvent& ev) override;
    void ButtonClicked(const DG::ButtonClickEvent& ev) override;
    void PopUpChanged(const DG::PopUpChangeEvent& ev) override;
    void CheckItemChanged(const DG::CheckItemChangeEvent& ev) override;
    void UserItemMouseDown(const DG::UserItemMouseDownEvent& ev, bool* processed) override;
    void UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev, bool* processed) override;
    void UserItemMouseUp(const DG::UserItemMouseUpEvent& ev, bool* processed) override;
    void UserItemMouseExited(const DG::UserItemMouseMoveEvent& ev) override;
    void UserItemUpdate(const DG::UserItemUpdateEvent& ev) override;
    void PanelCloseRequested(const DG::PanelCloseRequestEvent& ev, bool* accepted) override;

    // Whether the window and every item it binds could be built: the
    // framework reports a missing resource or item only so.
    bool IsComplete() const;
    // `stored`, when given, is the state a north command has just left in
    // the project; otherwise the state is read.
    void Refresh(const azm::State* stored = nullptr);
    static std::string Key(const API_PlaceInfo& place);
    static std::string HoldKey(const glue::LocationHold& hold);
    void UpdateTrueText();
    void Show();
    void Hide();
    // Ends a drag without applying it; true when one was in progress.
    bool DropDrag();

  private:
    void DragTo(const DG::Point& point);
    double AngleAt(const DG::Point& point) const;
    void Release();

    DG::LeftText convergenceText;
    DG::RealEdit northEdit;
    DG::CenterText dragHint;
    GS::UniString dragHintText;  // the resource's, shown while nothing holds the location
    DG::CheckBox trueNorthCheck;
    DG::UserItem arrow;
    DG::LeftText viewText;
    DG::PopUp viewModePopUp;
    DG::IconButton helpButton;
    DG::IconItem iconItem;
    DG::LeftText versionText;
    Int16 iconId = 0;
    bool updating = false;
    bool editPending = false;
    bool dragging = false;
    bool trueNorthOn = false;
    double placeConvergence = kNaN;
    double labelConvergence = kNaN;
    TimePoint editTime{};
    TimePoint lastPoll{};
    std::string placeKey;
};

AzimoraPalette* gPalette = nullptr;
bool wasOpen = false;

AzimoraPalette::AzimoraPalette()
    : DG::Palette(ACAPI_GetOwnResModule(), azm::res::palette::kDialogId, ACAPI_GetOwnResModule(),
                  PaletteGuid),
      convergenceText(GetReference(), Item::kConvergence),
      northEdit(GetReference(), Item::kNorthEdit),
      dragHint(GetReference(), Item::kDragHint),
      trueNorthCheck(GetReference(), Item::kTrueNorth),
      arrow(GetReference(), Item::kArrow),
      viewText(GetReference(), Item::kViewText),
      viewModePopUp(GetReference(), Item::kModePopUp),
      helpButton(GetReference(), Item::kHelp),
      iconItem(GetReference(), Item::kIcon),
      versionText(GetReference(), Item::kVersion) {
    if (!IsComplete())
        return;
    dragHintText = dragHint.GetText();
    static const char* const kModeNames[] = {"Sever neměnit", "Kartografický sever",
                                             "Skutečný sever"};
    for (short entry = 1; entry <= 3; ++entry) {
        viewModePopUp.AppendItem();
        viewModePopUp.SetItemText(entry, U(kModeNames[entry - 1]));
    }
    SetMinClientSize(GetOriginalClientWidth(), GetOriginalClientHeight());
    versionText.SetText(
        U(std::string("Verze ") + vexal::kVersion + " (" + vexal::kVersionTag + ")"));
    Attach(*this);
    viewModePopUp.Attach(*this);
    helpButton.Attach(*this);
    northEdit.Attach(*this);
    trueNorthCheck.Attach(*this);
    arrow.Attach(*this);
    // The drag follows the mouse between the press and the release.
    arrow.EnableMouseMoveEvent();
    Refresh();
    EnableIdleEvent(false);
    BeginEventProcessing();
}

AzimoraPalette::~AzimoraPalette() {
    EndEventProcessing();
    helpButton.Detach(*this);
    viewModePopUp.Detach(*this);
    arrow.Detach(*this);
    trueNorthCheck.Detach(*this);
    northEdit.Detach(*this);
    Detach(*this);
}

bool AzimoraPalette::IsComplete() const {
    return IsValid() && convergenceText.IsValid() && northEdit.IsValid() && dragHint.IsValid() &&
           trueNorthCheck.IsValid() && arrow.IsValid() && viewText.IsValid() &&
           viewModePopUp.IsValid() && helpButton.IsValid() && iconItem.IsValid() &&
           versionText.IsValid();
}

std::string AzimoraPalette::HoldKey(const glue::LocationHold& hold) {
    // Another member's reservation, or its end, changes no place setting.
    return " " + std::to_string(static_cast<int>(hold.cause)) + " " + hold.holder;
}

std::string AzimoraPalette::Key(const API_PlaceInfo& place) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.9f %.9f %.9f", place.north, place.latitude, place.longitude);
    return buf;
}

void AzimoraPalette::Refresh(const azm::State* stored) {
    API_PlaceInfo place{};
    const bool read = ReadPlace(place);
    // The stored state is read even when the place is not: the box shows the
    // record of an open project. A record that cannot be read leaves the box
    // as it was, rather than show a state the project may not have.
    azm::State state;
    bool stateKnown = true;
    if (stored != nullptr)
        state = *stored;
    else if (!LoadState(state) && read)
        stateKnown = false;
    if (!stateKnown) {
        state.trueNorthOn = trueNorthOn;
        state.convergence = labelConvergence;
    }
    const double north = read ? place.north / kDegToRad : 90.0;
    const double convergence = read ? azm::ConvAt(place.latitude, place.longitude) : kNaN;
    // Told before the click: what an answer cannot lift disables the
    // controls that would change the location.
    const glue::LocationHold hold = read ? glue::WhyLocationFixed() : glue::LocationHold{};
    const bool editable = read && !azm::BlocksClick(hold.cause);
    placeKey = read ? Key(place) + HoldKey(hold) : std::string();

    updating = true;
    // A value that the user is typing or dragging is never overwritten.
    if (!editPending && !dragging)
        northEdit.SetValue(read ? azm::ShownCartoNorth(state, north) : 90.0);
    trueNorthCheck.SetState(state.trueNorthOn);
    // Outside the area true north cannot be switched on, but it can always
    // be switched off.
    if (editable && (state.trueNorthOn || std::isfinite(convergence)))
        trueNorthCheck.Enable();
    else
        trueNorthCheck.Disable();
    if (editable) {
        northEdit.Enable();
        arrow.Enable();
    } else {
        northEdit.Disable();
        arrow.Disable();
    }
    updating = false;

    placeConvergence = convergence;
    labelConvergence = state.trueNorthOn ? state.convergence : convergence;
    trueNorthOn = state.trueNorthOn;
    UpdateTrueText();

    // The line under the arrow says why, in the place of the hint to drag it.
    dragHint.SetText(hold.cause == azm::Hold::None
                         ? dragHintText
                         : U(azm::HoldPaletteLine(hold.cause, hold.holder)));

    if (!read)
        convergenceText.SetText(U("Žádný otevřený projekt."));
    else if (std::isfinite(convergence))
        convergenceText.SetText(U("Meridiánová konvergence: " + azm::Deg(convergence)));
    else
        convergenceText.SetText(U("Meridiánová konvergence: mimo ČR a SR"));

    arrow.Invalidate();

    if (iconId != azm::res::kAddOnIcon) {
        iconItem.SetIcon(DG::Icon(ACAPI_GetOwnResModule(), azm::res::kAddOnIcon));
        iconId = azm::res::kAddOnIcon;
    }

    updating = true;
    if (!read || CurrentView().id.empty()) {
        viewText.SetText(U("Zobrazení otevři z Mapy pohledů."));
        viewModePopUp.SelectItem(1);
        viewModePopUp.Disable();
    } else {
        GS::UniString name = CurrentView().name;
        if (CharacterCount(name) > kViewNameMax) {
            name = FirstCharacters(name, kViewNameMax - 1);
            name += U("…");
        }
        viewText.SetText(U("V zobrazení ") + name + U(":"));
        // Modes that cannot be read leave the entry shown as it was.
        azm::ViewModeMap views;
        if (LoadViews(views))
            viewModePopUp.SelectItem(static_cast<short>(azm::ModeOf(views, CurrentView().id) + 1));
        viewModePopUp.Enable();
    }
    updating = false;
}

void AzimoraPalette::UpdateTrueText() {
    // Without a convergence, or with a north that cannot be read, there is no
    // true north to show (TrueNorthDeg gives NaN for either).
    const double trueNorth = vexal::TrueNorthDeg(northEdit.GetValue(), labelConvergence);
    if (std::isfinite(trueNorth))
        trueNorthCheck.SetText(U("Použít skutečný sever (" + azm::Deg(trueNorth) + ")"));
    else
        trueNorthCheck.SetText(U("Použít skutečný sever"));
}

void AzimoraPalette::Show() {
    DG::ModelessBase::Show(DG::ModelessBase::First);
    vexal::SetMenuCheck(azm::res::kPaletteMenu, true, azm::res::kMenuItem);
}

bool AzimoraPalette::DropDrag() {
    // A hidden or disabled palette gets no release, so a drag would never
    // end, and a stray release later would apply it: it is dropped with what
    // it superseded, nothing applied, and the next refresh shows the
    // project's north again.
    if (!dragging)
        return false;
    dragging = false;
    editPending = false;
    return true;
}

void AzimoraPalette::Hide() {
    DropDrag();
    DG::ModelessBase::Hide();
    vexal::SetMenuCheck(azm::res::kPaletteMenu, false, azm::res::kMenuItem);
}

void AzimoraPalette::PanelIdle(const DG::PanelIdleEvent&) {
    const TimePoint now = azm::palette::Now();
    // Nothing reaches the project during a drag, not even a value typed just
    // before it: the release applies the dragged value in its place.
    if (dragging)
        return;
    if (editPending && now - editTime > kTypingPause) {
        editPending = false;
        SetCartoNorth(northEdit.GetValue());
        return;
    }
    if (now - lastPoll < kPollInterval)
        return;
    lastPoll = now;
    API_PlaceInfo place{};
    const std::string key =
        ReadPlace(place) ? Key(place) + HoldKey(glue::WhyLocationFixed()) : std::string();
    if (key != placeKey)
        Refresh();
}

void AzimoraPalette::RealEditChanged(const DG::RealEditChangeEvent&) {
    if (updating)
        return;
    editPending = true;
    editTime = azm::palette::Now();
    UpdateTrueText();
    arrow.Redraw(kEraseFirst, kDrawAtOnce);
}

void AzimoraPalette::ButtonClicked(const DG::ButtonClickEvent&) {
    DG::InformationAlert(U(kHelpHeading), U(kHelpText), U("Zavřít"), U(""), U(""));
}

void AzimoraPalette::PopUpChanged(const DG::PopUpChangeEvent&) {
    if (updating)
        return;
    SetViewMode(static_cast<azm::ViewMode>(viewModePopUp.GetSelectedItem() - 1));
}

void AzimoraPalette::CheckItemChanged(const DG::CheckItemChangeEvent&) {
    if (updating)
        return;
    // The box's own new state is not read: the toggle decides, and the
    // refresh it asks for shows the stored state.
    if (editPending) {
        editPending = false;
        SetCartoThenToggle(northEdit.GetValue());
        return;
    }
    ToggleNorth(true);
}

void AzimoraPalette::UserItemMouseDown(const DG::UserItemMouseDownEvent& ev, bool* processed) {
    dragging = true;
    DragTo(ev.GetMouseOffset());
    if (processed != nullptr)
        *processed = true;
}

void AzimoraPalette::UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev, bool*) {
    if (dragging)
        DragTo(ev.GetMouseOffset());
}

void AzimoraPalette::UserItemMouseUp(const DG::UserItemMouseUpEvent& ev, bool* processed) {
    if (!dragging)
        return;
    DragTo(ev.GetMouseOffset());
    Release();
    if (processed != nullptr)
        *processed = true;
}

void AzimoraPalette::UserItemMouseExited(const DG::UserItemMouseMoveEvent&) {
    if (dragging)
        Release();
}

void AzimoraPalette::UserItemUpdate(const DG::UserItemUpdateEvent& ev) {
    NewDisplay::UserItemUpdateNativeContext context(ev);
    DrawNorthArrow(context, static_cast<float>(arrow.GetWidth()),
                   static_cast<float>(arrow.GetHeight()), northEdit.GetValue(), placeConvergence,
                   trueNorthOn, arrow.IsEnabled());
}

void AzimoraPalette::PanelCloseRequested(const DG::PanelCloseRequestEvent&, bool* accepted) {
    Hide();
    if (accepted != nullptr)
        *accepted = true;
}

void AzimoraPalette::DragTo(const DG::Point& point) {
    updating = true;
    northEdit.SetValue(AngleAt(point));
    updating = false;
    UpdateTrueText();
    arrow.Redraw(kEraseFirst, kDrawAtOnce);
}

double AzimoraPalette::AngleAt(const DG::Point& point) const {
    // The centre in double precision, also for an odd width or height.
    const double x = point.GetX() - arrow.GetWidth() / 2.0;
    const double y = arrow.GetHeight() / 2.0 - point.GetY();
    if (std::hypot(x, y) < 4.0)
        return northEdit.GetValue();
    const double a = std::atan2(y, x) / kDegToRad;
    const double whole = std::trunc(a + std::copysign(0.49999999999999994, a));
    return vexal::NormDeg(whole);
}

void AzimoraPalette::Release() {
    dragging = false;
    editPending = false;
    SetCartoNorth(northEdit.GetValue());
}

}  // namespace

// ------------------------------------------------------------ glue

Int32 PaletteRefId() {
    return static_cast<Int32>(GS::CalculateHashValue(PaletteGuid));
}

namespace {

// What the commands changed, shown if the palette is.
void ShowChanged(const State* stored) {
    if (gPalette != nullptr && gPalette->IsVisible())
        gPalette->Refresh(stored);
}

void ShowPalette() {
    const std::string kFailed = azm::Said("paletu se nepodařilo otevřít.");
    try {
        if (gPalette == nullptr) {
            AzimoraPalette* created = new AzimoraPalette();
            if (!created->IsComplete()) {
                delete created;
                glue::Say(kFailed, glue::Voice::Quiet);
                return;
            }
            gPalette = created;
            glue::ListenToShown(&ShowChanged);
        }
        gPalette->Refresh();
        gPalette->Show();
        if (!gPalette->IsDocked())
            gPalette->KeepInScreen();
        gPalette->BringToFront();
    } catch (...) {
        // Out of memory: the framework itself throws nothing.
        glue::Say(kFailed, glue::Voice::Quiet);
    }
}

void DestroyPalette() {
    if (gPalette == nullptr)
        return;
    glue::ListenToShown(nullptr);
    AzimoraPalette* palette = gPalette;
    palette->Hide();
    gPalette = nullptr;
    delete palette;
}

GSErrCode PaletteControlCallBack(Int32, API_PaletteMessageID messageID, GS::IntPtr param) {
    switch (messageID) {
        case APIPalMsg_ClosePalette:
            DestroyPalette();
            break;
        case APIPalMsg_HidePalette_Begin:
            wasOpen = gPalette != nullptr && gPalette->IsVisible();
            if (wasOpen)
                gPalette->Hide();
            break;
        case APIPalMsg_HidePalette_End:
            if (wasOpen && gPalette != nullptr && !gPalette->IsVisible()) {
                gPalette->Show();
                gPalette->Refresh();
            }
            break;
        case APIPalMsg_DisableItems_Begin:
            if (gPalette != nullptr) {
                // The edit shows the project's north again, not the drag.
                if (gPalette->DropDrag())
                    gPalette->Refresh();
                gPalette->DisableItems();
            }
            break;
        case APIPalMsg_DisableItems_End:
            if (gPalette != nullptr)
                gPalette->EnableItems();
            break;
        case APIPalMsg_OpenPalette:
            ShowPalette();
            break;
        case APIPalMsg_IsPaletteVisible:
            if (param != 0)
                *reinterpret_cast<bool*>(param) = gPalette != nullptr && gPalette->IsVisible();
            break;
        default:
            break;
    }
    return NoError;
}

}  // namespace

GSErrCode RegisterPalette() {
    return ACAPI_RegisterModelessWindow(PaletteRefId(), PaletteControlCallBack, kPaletteWindowFlags,
                                        GSGuid2APIGuid(PaletteGuid));
}

void UnregisterPalette() {
    (void)ACAPI_UnregisterModelessWindow(PaletteRefId());
    DestroyPalette();
}

void PaletteCommand() {
    if (gPalette != nullptr && (gPalette->IsVisible() || gPalette->IsDocked()))
        DestroyPalette();
    else
        ShowPalette();
}

}  // namespace azm::palette
