// Adding quotes to one datablock during an update run, with its lines on the
// run's view.
#pragma once

#include <optional>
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
    std::optional<DatabaseFault> stoppedBy = {};  // the fault of that write
    // Lines after the quotes STOCK.DIR counted that the write cut off.
    int cutBack = 0;
};

// Whether a fault of a change's step ends the run: every fault but those of
// one datablock's reading (a file not there, damaged, or named by no ticker).
bool stopsTheRun(DatabaseFault fault);

// "<ticker>, <period>: <n> QUOTES BEYOND STOCK.DIR COUNT REMOVED": the
// datablock held lines after the quotes its entry counts (a change that was
// not kept left them), and the update's write cut them off.
void cutBackLine(UpdateView& view, std::string_view ticker, std::string_view period, int lines);

// The first of STOCK.DIR and the datablock files of the entries at
// `positions` that is a symbolic link, by its DOS name; no change writes
// through one. Nothing when none is.
std::optional<std::string> symbolicLinkAmong(Files& files, const std::string& prefix,
                                             const StockDirectory& directory,
                                             const std::vector<size_t>& positions);

// Adds to the datablock of the entry at `position` those of the new quotes
// (in date order) that are later than the entry's lastDate, and says so.
// When the file work fails the entry keeps its values; when it failed at
// reading the datablock, the directory is saved at once.
DatablockUpdate updateDatablock(UpdateView& view, DatabaseChange& change, size_t position,
                                const std::vector<QuoteRecord>& quotes);

}  // namespace bvl
