// The north palette's host glue: its registration and the host's palette
// messages, the palette command, and the one instance that listens to the
// north commands while it exists.
#include "palette/Palette.hpp"

#include <string>

#include "Src/Boundary.hpp"
#include "Src/Report.hpp"
#include "Src/Shown.hpp"
#include "kit/Texts.hpp"
#include "palette/AzimoraPalette.hpp"

namespace azm::palette {

Int32 PaletteRefId() {
    return static_cast<Int32>(GS::CalculateHashValue(AzimoraPalette::Guid()));
}

namespace {

// The palette serves every window that shows the project's north: all but
// a selection-only state and the model comparison.
constexpr GSFlags kPaletteWindowFlags =
    API_PalEnabled_FloorPlan | API_PalEnabled_Section | API_PalEnabled_3D | API_PalEnabled_Detail |
    API_PalEnabled_Layout | API_PalEnabled_Worksheet | API_PalEnabled_Elevation |
    API_PalEnabled_InteriorElevation | API_PalEnabled_DocumentFrom3D;
static_assert(kPaletteWindowFlags == 1015, "the palette's window flags");

// The one palette, and whether it was visible when the host hid palettes.
AzimoraPalette* gPalette = nullptr;
bool wasOpen = false;

// What the commands changed, shown if the palette is.
void ShowChanged(const State* stored) {
    if (gPalette != nullptr && gPalette->IsVisible())
        gPalette->Refresh(stored);
}

void ShowPalette() {
    const azm::TextId kFailed = azm::res::paletteLine::kFailed;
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

void Answer(API_PaletteMessageID messageID, GS::IntPtr param) {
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
            if (gPalette != nullptr)
                gPalette->BeginInput();
            break;
        case APIPalMsg_DisableItems_End:
            if (gPalette != nullptr)
                gPalette->EndInput();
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
}

GSErrCode PaletteControlCallBack(Int32 referenceID, API_PaletteMessageID messageID,
                                 GS::IntPtr param) {
    // One callback may be called for another palette's messages (DG_Test's
    // OwnerDrawnListBoxPalette checks the number): those are not ours.
    if (referenceID != PaletteRefId())
        return NoError;
    return glue::Guarded(
        glue::Caller::Notification,
        [&] {
            Answer(messageID, param);
            return GSErrCode(NoError);
        },
        GSErrCode(NoError));
}

}  // namespace

GSErrCode RegisterPalette() {
    return ACAPI_RegisterModelessWindow(PaletteRefId(), PaletteControlCallBack, kPaletteWindowFlags,
                                        GSGuid2APIGuid(AzimoraPalette::Guid()));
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
