// The north palette's window: its controls, the refresh (what to show, read
// from the host and the records, then shown), and the user's input, handed
// to the north commands. Everything runs on the host's main thread, inside
// host callbacks and the palette's own framework events.
#include "palette/AzimoraPalette.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AzimoraVersion.hpp"
#include "Src/AddOnMain.hpp"
#include "Src/Boundary.hpp"
#include "Src/Command.hpp"
#include "Src/NorthCommands.hpp"
#include "Src/ProjectData.hpp"
#include "Src/TakeBack.hpp"
#include "Src/ViewTracking.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Text.hpp"
#include "kit/Texts.hpp"
#include "palette/NorthArrow.hpp"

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

// The north arrow drawn with the dialog framework's native context.
class ContextCanvas : public ArrowCanvas {
  public:
    explicit ContextCanvas(NewDisplay::NativeContext& drawOn) : context(drawOn) {}

    void Ring(ArrowPoint centre, float radius, Rgba ink) override {
        context.SetForeColor(ColorOf(ink));
        context.SetLineWidth(1.0f);
        context.Arc(
            NewDisplay::DisplayArc::CreateFullCircle(GS::Point<float>(centre.x, centre.y), radius));
    }
    void Fill(const std::vector<ArrowPoint>& corners, Rgba ink) override {
        Ink(ink);
        context.BeginPolygon(nullptr);
        Path(corners);
        context.EndPolygon();
    }
    void Stroke(const std::vector<ArrowPoint>& points, float width, Rgba ink) override {
        Ink(ink);
        context.SetLineWidth(width);
        Path(points);
    }

  private:
    static Gfx::Color ColorOf(Rgba c) { return Gfx::Color(c.r, c.g, c.b, c.a); }
    void Ink(Rgba ink) {
        context.SetForeColor(ColorOf(ink));
        context.SetBackColor(ColorOf(ink));
    }
    void Path(const std::vector<ArrowPoint>& points) {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (i == 0)
                context.MoveTo(points[i].x, points[i].y);
            else
                context.LineTo(points[i].x, points[i].y);
    }

    NewDisplay::NativeContext& context;
};

// Where the user's input reaches the commands: nothing they throw goes back
// into the dialog framework, which Archicad would not survive.
template <class F>
void Answered(F&& body) {
    (void)glue::Guarded(
        glue::Caller::User,
        [&] {
            body();
            return true;
        },
        false);
}

}  // namespace

const GS::Guid& AzimoraPalette::Guid() {
    static const GS::Guid guid("324B2B96-EE0F-4EE0-92E5-D42E0CF84A90");
    return guid;
}

AzimoraPalette::AzimoraPalette()
    : DG::Palette(ACAPI_GetOwnResModule(), azm::res::palette::kDialogId, ACAPI_GetOwnResModule(),
                  Guid()),
      convergenceText(GetReference(), Item::kConvergence),
      northEdit(GetReference(), Item::kNorthEdit),
      dragHint(GetReference(), Item::kDragHint),
      trueNorthCheck(GetReference(), Item::kTrueNorth),
      arrow(GetReference(), Item::kArrow),
      viewText(GetReference(), Item::kViewText),
      viewModePopUp(GetReference(), Item::kModePopUp),
      helpButton(GetReference(), Item::kHelp),
      iconItem(GetReference(), Item::kIcon),
      versionText(GetReference(), Item::kVersion),
      takeBackButton(GetReference(), Item::kTakeBack) {
    if (!IsComplete())
        return;
    dragHintText = dragHint.GetText();
    namespace text = azm::res::paletteText;
    const azm::TextId modeNames[] = {text::kModeKeep, text::kModeGrid, text::kModeTrue};
    for (short entry = 1; entry <= 3; ++entry) {
        viewModePopUp.AppendItem();
        viewModePopUp.SetItemText(entry, azm::UText(modeNames[entry - 1]));
    }
    SetMinClientSize(GetOriginalClientWidth(), GetOriginalClientHeight());
    versionText.SetText(
        U(std::string("Verze ") + vexal::kVersion + " (" + vexal::kVersionTag + ")"));
    Attach(*this);
    viewModePopUp.Attach(*this);
    helpButton.Attach(*this);
    takeBackButton.Attach(*this);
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
    takeBackButton.Detach(*this);
    viewModePopUp.Detach(*this);
    arrow.Detach(*this);
    trueNorthCheck.Detach(*this);
    northEdit.Detach(*this);
    Detach(*this);
}

bool AzimoraPalette::IsComplete() const {
    return IsValid() && convergenceText.IsValid() && northEdit.IsValid() && dragHint.IsValid() &&
           trueNorthCheck.IsValid() && arrow.IsValid() && viewText.IsValid() &&
           viewModePopUp.IsValid() && helpButton.IsValid() && takeBackButton.IsValid() &&
           iconItem.IsValid() && versionText.IsValid();
}

std::string AzimoraPalette::HoldKey(const glue::WhyFixed& hold) {
    // Another member's reservation, or its end, changes no place setting.
    return " " + std::to_string(static_cast<int>(hold.cause)) + " " + hold.holder;
}

std::string AzimoraPalette::Key(const API_PlaceInfo& place) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.9f %.9f %.9f", place.north, place.latitude, place.longitude);
    return buf;
}

void AzimoraPalette::Refresh(const azm::State* stored) {
    ShowIt(ReadShown(stored));
}

AzimoraPalette::Shown AzimoraPalette::ReadShown(const azm::State* stored) const {
    Shown out;
    API_PlaceInfo place{};
    out.placeRead = ReadPlace(place);
    const bool read = out.placeRead;
    // The stored state is read even when the place is not: the box shows the
    // record of an open project. A record that cannot be read leaves the box
    // as it was, rather than show a state the project may not have.
    bool stateKnown = true;
    if (stored != nullptr)
        out.state = *stored;
    else if (!LoadState(out.state) && read)
        stateKnown = false;
    if (!stateKnown) {
        out.state.trueNorthOn = trueNorthOn;
        out.state.convergence = labelConvergence;
    }
    out.north = read ? place.north / kDegToRad : 90.0;
    out.convergence = read ? azm::ConvAt(place.latitude, place.longitude) : kNaN;
    // Told before the click: what an answer cannot lift disables the
    // controls that would change the location.
    out.hold = read ? glue::WhyLocationFixed() : glue::WhyFixed{};
    out.editable = read && !azm::BlocksClick(out.hold.cause);
    out.placeKey = read ? Key(place) + HoldKey(out.hold) : std::string();
    out.viewKnown = read && !CurrentView().id.empty();
    if (out.viewKnown) {
        out.viewName = CurrentView().name;
        azm::ViewModeMap views;
        out.modesRead = LoadViews(views);
        if (out.modesRead)
            out.viewMode = azm::ModeOf(views, CurrentView().id);
    }
    return out;
}

void AzimoraPalette::ShowIt(const Shown& shown) {
    const azm::State& state = shown.state;
    placeKey = shown.placeKey;

    updating = true;
    // A value that the user is typing or dragging is never overwritten.
    if (!editPending && !dragging)
        northEdit.SetValue(shown.placeRead ? azm::ShownCartoNorth(state, shown.north) : 90.0);
    trueNorthCheck.SetState(state.trueNorthOn);
    // Outside the area true north cannot be switched on, but it can always
    // be switched off.
    if (shown.editable && (state.trueNorthOn || std::isfinite(shown.convergence)))
        trueNorthCheck.Enable();
    else
        trueNorthCheck.Disable();
    if (shown.editable) {
        northEdit.Enable();
        arrow.Enable();
        takeBackButton.Enable();
    } else {
        northEdit.Disable();
        arrow.Disable();
        takeBackButton.Disable();
    }
    updating = false;

    placeConvergence = shown.convergence;
    labelConvergence = state.trueNorthOn ? state.convergence : shown.convergence;
    trueNorthOn = state.trueNorthOn;
    UpdateTrueText();

    // The line under the arrow says why, in the place of the hint to drag it.
    // With no project there is nothing to drag: it says so instead.
    namespace text = azm::res::paletteText;
    if (!shown.placeRead)
        dragHint.SetText(azm::UText(text::kNoProjectHint));
    else
        dragHint.SetText(shown.hold.cause == azm::Hold::None
                             ? dragHintText
                             : U(azm::HoldPaletteLine(shown.hold.cause, shown.hold.holder)));

    if (!shown.placeRead)
        convergenceText.SetText(azm::UText(text::kNoProject));
    else if (std::isfinite(shown.convergence))
        convergenceText.SetText(
            azm::UText(text::kConvergence, {azm::Arg::Degrees(shown.convergence)}));
    else
        convergenceText.SetText(azm::UText(text::kConvergenceOutside));

    arrow.Invalidate();

    if (iconId != azm::res::kAddOnIcon) {
        iconItem.SetIcon(DG::Icon(ACAPI_GetOwnResModule(), azm::res::kAddOnIcon));
        iconId = azm::res::kAddOnIcon;
    }

    updating = true;
    if (!shown.viewKnown) {
        viewText.SetText(azm::UText(text::kOpenView));
        viewModePopUp.SelectItem(1);
        viewModePopUp.Disable();
    } else {
        GS::UniString name = shown.viewName;
        if (CharacterCount(name) > kViewNameMax) {
            name = FirstCharacters(name, kViewNameMax - 1);
            name += U("\u2026");
        }
        viewText.SetText(azm::UText(text::kInView, {vexal::Utf8(name)}));
        // Modes that cannot be read leave the entry shown as it was.
        if (shown.modesRead)
            viewModePopUp.SelectItem(static_cast<short>(shown.viewMode + 1));
        viewModePopUp.Enable();
    }
    updating = false;
    // Shown afresh during an input, the items stay disabled until its end.
    if (inInput)
        DisableItems();
}

void AzimoraPalette::UpdateTrueText() {
    // Without a convergence, or with a north that cannot be read, there is no
    // true north to show (TrueNorthDeg gives NaN for either).
    const double trueNorth = vexal::TrueNorthDeg(northEdit.GetValue(), labelConvergence);
    namespace text = azm::res::paletteText;
    if (std::isfinite(trueNorth))
        trueNorthCheck.SetText(azm::UText(text::kUseTrueAt, {azm::Arg::Degrees(trueNorth)}));
    else
        trueNorthCheck.SetText(azm::UText(text::kUseTrue));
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

void AzimoraPalette::BeginInput() {
    inInput = true;
    // The edit shows the project's north again, not the drag.
    if (DropDrag())
        Refresh();
    DisableItems();
}

void AzimoraPalette::EndInput() {
    inInput = false;
    EnableItems();
    // Each item as the project allows it; a typed north waiting since the
    // input began goes at the next idle.
    Refresh();
}

void AzimoraPalette::PanelIdle(const DG::PanelIdleEvent&) {
    Answered([&] { Idle(); });
}

void AzimoraPalette::Idle() {
    // Nothing reaches the project during an input, and a refresh would
    // enable the items again.
    if (inInput)
        return;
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
    if (key == placeKey)
        return;
    if (!key.empty())
        glue::FollowUndoneChange(place);
    // The kit tells an add-on of no Undo: a north Archicad's Undo took back
    // is heard here first, and the menu's check mark follows it too.
    glue::UpdateMenuCheck();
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

void AzimoraPalette::ButtonClicked(const DG::ButtonClickEvent& ev) {
    // The palette's way to the take-back command, as menu 32503.
    if (ev.GetSource() == &takeBackButton) {
        Answered([] { glue::TakeBackLastChange(); });
        return;
    }
    Answered([] {
        namespace text = azm::res::paletteText;
        DG::InformationAlert(azm::UText(text::kHelpHeading), azm::UText(text::kHelpText),
                             azm::UText(text::kClose), U(""), U(""));
    });
}

void AzimoraPalette::PopUpChanged(const DG::PopUpChangeEvent&) {
    if (updating)
        return;
    Answered([&] { SetViewMode(static_cast<azm::ViewMode>(viewModePopUp.GetSelectedItem() - 1)); });
}

void AzimoraPalette::CheckItemChanged(const DG::CheckItemChangeEvent&) {
    if (updating)
        return;
    // The box's own new state is not read: the toggle decides, and the
    // refresh it asks for shows the stored state.
    Answered([&] {
        if (editPending) {
            editPending = false;
            SetCartoThenToggle(northEdit.GetValue());
            return;
        }
        ToggleNorth(true);
    });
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
    ContextCanvas canvas(context);
    DrawNorthArrow(canvas, static_cast<float>(arrow.GetWidth()),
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
    // At the centre the pointer tells no direction: the value stays.
    northEdit.SetValue(AngleAt(point.GetX(), point.GetY(), arrow.GetWidth(), arrow.GetHeight())
                           .value_or(northEdit.GetValue()));
    updating = false;
    UpdateTrueText();
    arrow.Redraw(kEraseFirst, kDrawAtOnce);
}

void AzimoraPalette::Release() {
    dragging = false;
    editPending = false;
    Answered([&] { SetCartoNorth(northEdit.GetValue()); });
}

}  // namespace azm::palette
