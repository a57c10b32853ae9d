// Adding quotes to one datablock during an update run, with its lines on the
// run's view.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database.h"
#include "update_view.h"

namespace bvl {

// Beep (on a screen) and "<ticker>, <period> FILE ACCESS ERROR - CANNOT UPDATE".
void fileAccessError(UpdateView& view, std::string_view ticker, std::string_view period);
// "ERROR IN ACCESSING <ticker>, <period>": a write of the datablock failed.
void errorInAccessing(UpdateView& view, std::string_view ticker, std::string_view period);

// What adding quotes to one datablock came to.
enum class DatablockOutcome {
    MoreRecent,  // no quote later than the datablock's last date: nothing written
    Appended,
    Rewritten,   // the datablock was at capacity: its file was written anew
    AccessError  // the file work failed: the entry kept its values
};

struct DatablockUpdate {
    DatablockOutcome outcome;
    // A write failed (the disk, the journal, or a file that may not be
    // written), here or in the save that follows a failure: the run stops.
    bool writeFailed = false;
};

// Whether a fault of a change's step ends the run: every fault but those of
// one datablock's reading (a file not there, damaged, or named by no ticker).
bool stopsTheRun(DatabaseFault fault);

// Adds to the datablock of the entry at `position` those of the new quotes
// (in date order) that are later than the entry's lastDate, and says so.
// When the file work fails the entry keeps its values; when it failed at
// reading the datablock, the directory is saved at once.
DatablockUpdate updateDatablock(UpdateView& view, DatabaseChange& change, size_t position,
                                const std::vector<QuoteRecord>& quotes);

}  // namespace bvl
