// The north palette as the add-on's main file reaches it: its registration
// with the host and its command. The window is AzimoraPalette
// (AzimoraPalette.hpp), which asks the north commands for every change and
// listens to what they tell.
#pragma once

#include "kit/Kit.hpp"

namespace azm::palette {

// The 32-bit reference id under which the palette is registered with the
// host: GS::CalculateHashValue of the palette's GUID.
Int32 PaletteRefId();

// Registers the palette with the host, for its messages in every window
// that shows the project's north.
GSErrCode RegisterPalette();
// Unregisters it and deletes the palette, if one exists.
void UnregisterPalette();
// The palette command (azm::res::kPaletteMenu): closes a palette that is
// visible or docked, otherwise shows it; a failure is said, never thrown.
void PaletteCommand();

}  // namespace azm::palette
