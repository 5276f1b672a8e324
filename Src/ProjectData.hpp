// Records of the host's add-on data store; the only code that touches it.
#pragma once

#include "north/NorthState.hpp"
#include "north/ViewModes.hpp"

namespace azm::glue {

// The stored north state. A project without the record, or with one of
// another version or a damaged text, gives the default state. False (and the
// default state) when the record cannot be read: any failure of the host but
// its answer that there is no such record, or a success without the data.
bool LoadState(State& st);
// Writes the north record, or deletes it while true north is off. True when
// the project now holds what was asked for; false when the handle could not
// be allocated or the host refused the write or the delete.
bool StoreState(const State& st);
// The stored view modes, read as LoadState reads the north state: an empty
// map where there is no usable record, false where it cannot be read.
bool LoadViews(ViewModeMap& views);
// Writes the view record, or deletes it when the map is empty; true when the
// project now holds what was asked for.
bool StoreViews(const ViewModeMap& views);

}  // namespace azm::glue
