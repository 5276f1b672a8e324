// The georeference command: the dialog, then the write of what it confirmed.
#pragma once

namespace azm::glue {

void GeoreferenceCommand();

}  // namespace azm::glue
