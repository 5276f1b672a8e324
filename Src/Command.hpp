// One user action, one undoable command: what the add-on writes for it is one
// step of Archicad's Undo menu, named in the user's words, and the add-on
// keeps what the project held before and after its last such step, which
// the take-back command (Src/TakeBack) puts back.
#pragma once

#include <functional>
#include <optional>

#include "Src/ProjectData.hpp"
#include "kit/Kit.hpp"

namespace azm::glue {

// The Undo menu's names of the add-on's commands, items of 'STRS'
// res::kUndoNames.
enum class Action : short {
    Toggle = 1,
    SetCarto = 2,
    SetCartoThenToggle = 3,
    ViewNorth = 4,
    ViewMode = 5,
    Georeference = 6,
    TakeBack = 7,
};

// Runs `act` as one undoable command named for `action`
// (ACAPI_CallUndoableCommand, as Examples/Environment_Control writes the
// geo-location and Examples/DG_Test runs its modal dialog inside one). An
// action started inside another (one click that sets and switches, a view
// that turns the north twice) runs inside the command already open. When the
// host will not open the command, nothing has run: the line says so, in an
// alert where the user asked directly.
void AsOneCommand(Action action, bool interactive, const std::function<void()>& act);

// Archicad's Undo takes back a north written through the place settings and
// leaves the geo-location and the records, which the headers call
// non-undoable: where the project's north is one the add-on wrote an earlier
// state for, the georeference's axis and the north record follow it, without
// a word. The kit tells an add-on of no Undo: the palette's poll calls it
// with the place it has just read.
void FollowUndoneChange(const API_PlaceInfo& place);

// Called by every writer before it writes: inside a command, the first call
// notes what the project holds before the command changes it, so that only a
// command that writes reads it at all, after its own reads. `geo`: the
// geo-location the writer has just read itself, not read a second time.
void NoteBeforeWrite(const API_GeoLocation* geo = nullptr);

// What the add-on's changes touch, as the project holds it.
struct Holding {
    API_GeoLocation geo{};
    HeldRecords records;
};
// False when any part cannot be read.
bool ReadHolding(Holding& out);
// Whether two reads hold the same north, survey point, georeference axis and
// records.
bool SameHolding(const Holding& a, const Holding& b);

// The project before and after the add-on's last command that changed it,
// while that project stays open.
struct LastChange {
    Holding before;
    Holding after;
    Action action = Action::Toggle;
};
std::optional<LastChange> TheLastChange();
// Another project, or the same one from disk or from the server: the last
// change is not this project's to take back.
void ForgetLastChange();

}  // namespace azm::glue
