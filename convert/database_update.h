// Adding quotes to one datablock during an update run, and saving the
// directory, each with its messages on the run's scrolling screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bvlqt.h"
#include "database.h"

namespace bvl {

// An empty line, then the text on the line below; the screen moves up when full.
void runMessage(Console& console, const std::string& text);

// Beep and "<ticker>, <period> FILE ACCESS ERROR - CANNOT UPDATE".
void fileAccessError(Console& console, std::string_view ticker, std::string_view period);

// What adding quotes to one datablock came to.
enum class DatablockOutcome {
    MoreRecent,  // no quote later than the datablock's last date: nothing written
    Appended,
    Rewritten,   // the datablock was at capacity: its file was written anew
    AccessError  // the file work failed: the entry kept its values
};

// Adds to the datablock of the entry at `position` those of the new quotes
// (in date order) that are later than the entry's lastDate, and reports on the
// screen. When the file work fails the entry keeps its values and the
// directory is saved at once.
DatablockOutcome updateDatablock(Console& console, DatabaseChange& change, size_t position,
                                 const std::vector<QuoteRecord>& quotes);

// Writes STOCK.DIR within the change; a failure is reported with a key wait,
// and the caller then goes on as if the save had succeeded.
void saveDirectoryReported(Console& console, DatabaseChange& change);

// "DATABASE FILE ERROR ON DRIVE <prefix>" at row 10, the key prompt at row 12.
void databaseFileError(Console& console, const std::string& prefix);

}  // namespace bvl
