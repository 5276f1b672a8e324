// The view tracker: which View Map view is open in the front window, and the
// north mode it brings with it.
#pragma once

#include <map>
#include <string>

#include "kit/Kit.hpp"
#include "north/ViewModes.hpp"

namespace azm::glue {

// A View Map view as the add-on tracks it. An empty id means no known view.
struct OpenView {
    std::string id;      // the navigator item's GUID text, also the view-mode key
    GS::UniString name;  // as the View Map shows it
};

// The view open in the front window (gView); empty when none is known.
const OpenView& CurrentView();
// The view last opened in each window, by DbKey (gViewByDb).
const std::map<std::string, OpenView>& ViewsByWindow();
// No view known any more, as when the project closes or the add-on is loaded.
void ForgetViews();

// The window a view opens in or a window change names: the window type, and
// for every window but the floor plan and the 3D window a blank and the GUID
// text of the database it shows (sections, elevations, details, worksheets,
// layouts).
std::string DbKey(const API_WindowInfo& window);
GSErrCode ProjectEventHandler(API_NotifyEventID notifID, Int32 param);
GSErrCode ViewEventHandler(const API_NotifyViewEventType* viewEvent);
// The open view's mode, from the palette's pop-up.
void SetViewMode(ViewMode mode);

}  // namespace azm::glue
