// The north palette: the add-on's one floating window (AzimoraPalette, in
// Palette.cpp) and the glue through which the main file and the north
// commands reach it. Internal to the add-on module.
#pragma once

#include "kit/Kit.hpp"
#include "north/NorthState.hpp"

namespace azm::palette {

// The palette's GUID, built during static initialisation in the main file
// (Src/AddOnMain.cpp).
extern const GS::Guid PaletteGuid;

// The 32-bit reference id under which the palette is registered with the
// host: GS::CalculateHashValue of PaletteGuid.
Int32 PaletteRefId();

// The host's palette messages 1 to 7. Always returns 0.
GSErrCode PaletteControlCallBack(Int32 referenceID, API_PaletteMessageID messageID,
                                 GS::IntPtr param);

// Creates the palette if needed, refreshes and shows it; a failure is
// reported, never thrown.
void ShowPalette();
// Hides and deletes the palette, if one exists.
void DestroyPalette();
// Refreshes the palette if it exists and is visible.
void RefreshPalette();
// The same after a north command that knows the state the project now holds,
// so that the check box shows it even when reading it back would fail.
void RefreshPalette(const State& stored);
// The palette command (azm::res::kPaletteMenu): closes a palette that is visible or
// docked, otherwise shows it.
void PaletteCommand();

}  // namespace azm::palette
