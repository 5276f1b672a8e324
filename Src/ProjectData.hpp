// Records of the host's add-on data store; the only code that touches it.
#pragma once

#include <string>

#include "kit/Kit.hpp"
#include "north/NorthRecord.hpp"
#include "north/NorthState.hpp"
#include "north/ViewModes.hpp"

namespace azm::glue {

// The stored north state for the north the project holds now. True, with the
// state to go by, where there is no record, where the record was written for
// this north, or where the north is one the add-on wrote an earlier state for
// (its change was undone: followed without a word). False, with the default
// state and in `why` the line that says so (without the prefix), where the
// record cannot be read, was written by a newer version of the add-on, or
// was written for another north than the project holds (changed outside the
// add-on: nothing is guessed).
bool LoadState(State& st, std::string* why = nullptr);
// Whether the north record's last state was written for `north` (degrees).
bool WrittenFor(double north);
// Where `north` (degrees) is one the add-on wrote an earlier state for (its
// change was undone): the record's last state in `last`, the state written
// for that north in `undone`. False otherwise.
bool UndoneChange(double north, Written& last, Written& undone);
// Writes the north record: `now`, the state with the north the change left,
// after `before`, the state and north it started from. Never over a newer
// version's record. True when the project now holds what was asked for;
// false when the handle could not be allocated or the host refused the write.
bool StoreState(const Written& before, const Written& now);
// The stored view modes, read as LoadState reads the north state: an empty
// map where there is no usable record, false (and `why`) where it cannot be
// read or a newer version of the add-on wrote it.
bool LoadViews(ViewModeMap& views, std::string* why = nullptr);
// Writes the view record, or deletes it when the map is empty; true when the
// project now holds what was asked for. A newer version's record stays.
bool StoreViews(const ViewModeMap& views);

// One record as the project holds it, byte for byte.
struct HeldRecord {
    bool held = false;
    Int32 dataVersion = 0;
    unsigned short platformSign = 0;
    std::string bytes;
    bool operator==(const HeldRecord& o) const {
        return held == o.held && (!held || (dataVersion == o.dataVersion &&
                                            platformSign == o.platformSign && bytes == o.bytes));
    }
};
// Both records, to be compared with later or put back as they were.
struct HeldRecords {
    HeldRecord north;
    HeldRecord views;
    bool operator==(const HeldRecords& o) const { return north == o.north && views == o.views; }
};
// False when either record cannot be read.
bool ReadRecords(HeldRecords& out);

// The merge of a record of the project's and a teammate's on a Teamwork
// receive (APIModulDataMergeHandlerProc, as Examples/ModulData_Manager
// installs it). The location travels with a reservation and the records with
// a receive, so the north record kept is the one written for the north the
// project holds, the teammate's where neither explains it (the add-on then
// says so and changes nothing); the view modes are joined, the teammate's
// winning; a newer version's record is kept, whichever side it is on.
GSErrCode MergeRecord(API_MDSetCmd mode, const GS::UniString& modulName,
                      const API_ModulData* originalInfo, const API_ModulData* toMergeInfo,
                      API_ModulData* destInfo);
// The state a north record as held gives for `north`, as LoadState reads it;
// false where it gives none.
bool StateIn(const HeldRecord& rec, double north, State& st);
// Puts both records back as they were; true when the project holds them so.
bool PutBackRecords(const HeldRecords& saved);

}  // namespace azm::glue
