// The georeference dialog's resource (32640) and its item numbers, the one
// list that the dialog and whatever plays the user on it share.
#pragma once

namespace georef {

constexpr short kDialogId = 32640;

enum Item : short {
    kOk = 1,
    kCancel = 2,
    kY = 5,
    kX = 7,
    kHeight = 9,
    kSource = 10,
    kName = 12,
    kDatum = 14,
    kVertical = 16,
    kProjection = 18,
    kRotation = 19,
    kScale = 20,
    kLocationCheck = 21,
    kLocation = 22,
};

}  // namespace georef
