// The add-on's resource numbers (RFIX/*.json, RINT/*.json) and the item
// numbers of its dialogs: the one list that the add-on's code, the simulated
// host's runner (tools/azimora-host) and the tests all include. A resource
// renumbered in its file is renumbered here, and nowhere else: a number that
// no longer matches its resource leaves the window or string unbuilt.
#pragma once

#include "north/Wording.hpp"

namespace azm::res {

// 'STR#' texts the code reads at run time (kit/Texts.hpp), one list per
// subject; an item's place in its list is its number.
namespace text {
constexpr TextId kDecimalSeparator{32010, 1};
constexpr TextId kMinusSign{32010, 2};
}  // namespace text

// 'STRS': the add-on's name and description.
constexpr short kNameStrings = 32000;
constexpr short kNameItem = 1;
constexpr short kDescriptionItem = 2;
// 'STRS': the menu commands, each the only item of its resource.
constexpr short kToggleMenu = 32500;
constexpr short kPaletteMenu = 32501;
constexpr short kGeorefMenu = 32502;
constexpr short kTakeBackMenu = 32503;
constexpr short kMenuItem = 1;
// 'STRS': the names of the add-on's steps in the Undo menu.
constexpr short kUndoNames = 32510;

// 'MDID': the module identifier, at the number the platform requires.
constexpr short kModuleId = 32500;

// 'GICN': the add-on's icon and the palette's help icon.
constexpr short kAddOnIcon = 10003;
constexpr short kHelpIcon = 10004;

// 'GDLG' 32600: the north palette.
namespace palette {
constexpr short kDialogId = 32600;
enum Item : short {
    kConvergence = 1,
    kNorthLabel = 2,
    kNorthEdit = 3,
    kDragHint = 4,
    kTrueNorth = 5,
    kArrow = 6,
    kViewText = 7,
    kModePopUp = 8,
    kHelp = 9,
    kIcon = 10,
    kVersion = 11,
    kTakeBack = 12,
};
}  // namespace palette

// 'GDLG' 32620: the update notice.
namespace notice {
constexpr short kDialogId = 32620;
enum Item : short {
    kDismiss = 1,
    kLink = 2,
    kRemember = 3,
    kMessage = 4,
    kHint = 5,
};
}  // namespace notice

// 'GDLG' 32640: the georeference dialog.
namespace georef {
constexpr short kDialogId = 32640;
enum Item : short {
    kOk = 1,
    kCancel = 2,
    kY = 5,
    kX = 7,
    kHeight = 9,
    kSource = 10,
    kSystem = 12,
    kSystemNames = 13,
    kRotation = 14,
    kScale = 15,
    kLocationCheck = 16,
    kLocation = 17,
    kScaleCheck = 18,
};
}  // namespace georef

}  // namespace azm::res
