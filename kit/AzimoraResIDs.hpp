// The add-on's resource numbers (RFIX/*.json, RINT/*.json) and the item
// numbers of its dialogs: the one list that the add-on's code, the simulated
// host's runner (tools/azimora-host) and the tests all include. A resource
// renumbered in its file is renumbered here, and nowhere else: a number that
// no longer matches its resource leaves the window or string unbuilt.
#pragma once

#include "north/NorthTexts.hpp"
#include "north/Wording.hpp"

namespace azm::res {

// 'STR#' texts the code reads at run time (kit/Texts.hpp), one list per
// subject; an item's place in its list is its number.
namespace text {
constexpr TextId kDecimalSeparator{32010, 1};
constexpr TextId kMinusSign{32010, 2};
}  // namespace text

// 'STR#' 32100: the report window's prefix, and the lines several commands
// say.
namespace line {
constexpr TextId kPrefix{32100, 1};
constexpr TextId kSentence{32100, 2};
constexpr TextId kStateUnreadable{32100, 3};
constexpr TextId kViewsUnreadable{32100, 4};
// kNorthUnreadable{32100, 5}: north/NorthTexts.hpp
constexpr TextId kPlaceUnreadable{32100, 6};
constexpr TextId kNewerNorth{32100, 7};
constexpr TextId kNewerViews{32100, 8};
constexpr TextId kNorthUnexplained{32100, 9};
constexpr TextId kUnexpected{32100, 10};
constexpr TextId kBusy{32100, 11};
}  // namespace line

// 'STR#' 32101: the north commands' lines and their parts.
namespace northLine {
constexpr TextId kUnchanged{32101, 1};
constexpr TextId kNow{32101, 2};
constexpr TextId kNowUnreadable{32101, 3};
constexpr TextId kSurveyNotKept{32101, 4};
constexpr TextId kSunNotKept{32101, 5};
constexpr TextId kNotStored{32101, 6};
constexpr TextId kNotStoredNorNorthBack{32101, 7};
constexpr TextId kNotChanged{32101, 8};
constexpr TextId kNotChangedTo{32101, 9};
constexpr TextId kGeorefPlaceUnreadable{32101, 10};
constexpr TextId kGeorefNotTurned{32101, 11};
constexpr TextId kTrueOn{32101, 12};
constexpr TextId kTrueOff{32101, 13};
constexpr TextId kGrid{32101, 14};
constexpr TextId kGeorefTurned{32101, 15};
constexpr TextId kViewNotApplied{32101, 16};
constexpr TextId kModeNotStored{32101, 17};
constexpr TextId kViewsOff{32101, 18};
constexpr TextId kAnotherNorth{32101, 19};
// kInvalidAngle{32101, 20}, kOutsideArea{32101, 21}: north/NorthTexts.hpp
}  // namespace northLine

// 'STR#' 32102: the lines of the location's reservation and the survey
// point's lock.
namespace grantLine {
constexpr TextId kNotReserved{32102, 1};
constexpr TextId kNotReservedHeld{32102, 2};
constexpr TextId kNotUnlocked{32102, 3};
constexpr TextId kNotLockedAgain{32102, 4};
constexpr TextId kNotReleased{32102, 5};
}  // namespace grantLine

// 'STR#' 32103: the georeference's lines and their parts.
namespace georefLine {
constexpr TextId kUnchanged{32103, 1};
}  // namespace georefLine

// 'STR#' 32104: the palette's lines.
namespace paletteLine {
constexpr TextId kFailed{32104, 1};
}  // namespace paletteLine

// 'STR#' 32105: the take-back command's lines.
namespace takeBackLine {
constexpr TextId kRestoredTrue{32105, 1};
constexpr TextId kRestoredGrid{32105, 2};
constexpr TextId kRestored{32105, 3};
constexpr TextId kNothingToTakeBack{32105, 4};
constexpr TextId kUnchanged{32105, 5};
constexpr TextId kChangedOtherwise{32105, 6};
constexpr TextId kFailed{32105, 7};
constexpr TextId kFailedInPart{32105, 8};
constexpr TextId kFailedInPartUnread{32105, 9};
}  // namespace takeBackLine

// 'STR#' 32200: the palette's texts.
namespace paletteText {
constexpr TextId kHelpHeading{32200, 1};
constexpr TextId kHelpText{32200, 2};
constexpr TextId kModeKeep{32200, 3};
constexpr TextId kModeGrid{32200, 4};
constexpr TextId kModeTrue{32200, 5};
constexpr TextId kNoProject{32200, 6};
constexpr TextId kConvergence{32200, 7};
constexpr TextId kConvergenceOutside{32200, 8};
constexpr TextId kOpenView{32200, 9};
constexpr TextId kInView{32200, 10};
constexpr TextId kUseTrueAt{32200, 11};
constexpr TextId kUseTrue{32200, 12};
constexpr TextId kClose{32200, 13};
constexpr TextId kNoProjectHint{32200, 14};
}  // namespace paletteText

// 'STR#' 32220: the update notice's texts.
namespace noticeText {
constexpr TextId kMessage{32220, 1};
constexpr TextId kHint{32220, 2};
}  // namespace noticeText

// 'STR#' 32230: the questions, their buttons and the changes they offer.
namespace ask {
constexpr TextId kCancel{32230, 1};
constexpr TextId kReserveHeading{32230, 2};
constexpr TextId kReserveText{32230, 3};
constexpr TextId kReserveYes{32230, 4};
constexpr TextId kUnlockHeading{32230, 5};
constexpr TextId kUnlockText{32230, 6};
constexpr TextId kUnlockYes{32230, 7};
constexpr TextId kChangeNorth{32230, 8};
constexpr TextId kStoreGeoref{32230, 9};
constexpr TextId kTakeBack{32230, 10};
}  // namespace ask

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
