// The take-back command: the add-on's last change to the north undone in one
// step, since whether Archicad's Undo takes back the geo-location and the
// add-on's records is not settled by the kit (ACAPI_Environment.h and
// ACAPinc.h call both non-undoable).
#pragma once

namespace azm::glue {

// Puts back the north, the survey point, the georeference and both records
// as they were before the add-on's last command that changed them, as one
// undoable command, and says what it restored. Refuses with a line when
// there is no such change in the open project, or when the project has
// changed since in another way (Archicad's own dialog, Undo, a teammate).
void TakeBackLastChange();

}  // namespace azm::glue
