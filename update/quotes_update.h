// The update run of the Market Link conversion without a screen: the
// transfer file read whole, the weekend check, then one pass over its
// records that adds daily quotes, and weekly quotes at a week's end, to the
// database as one change (its lock, its journal, the history of changes).
// What the run shows and asks goes through an UpdateView: BVLQT's screens
// and `bvl update` run this same code.
//
// A write that fails during the run (the disk full, an I/O error, a file
// that may not be written) stops it there: every file it touched is put back
// and the database is as it was before. A datablock that cannot be read
// (missing, damaged) is passed over with its message, and the run goes on.
//
// A transfer file already added is recognised before anything is written:
// every record whose daily datablock was updated last on the database's
// newest date (before the quotes date) carries exactly the high, low, close
// and volume of that datablock's newest quote. The user is asked
// (UpdateView::addAgain) before it goes in again.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "database.h"
#include "update_summary.h"
#include "update_view.h"

namespace bvl {

struct UpdateRequest {
    std::string prefix;             // the database's DOS prefix (BVLQT: the drive text alone)
    std::string quotesDate;         // YYMMDD; the weekend check may replace it
    std::string program = "BVLQT";  // as the history and the undo store name the change
    // The transfer file's bytes; throws FileError when it cannot be read.
    // Unset: QUOTES.PRN of the database.
    std::function<std::string(Files&)> readTransferFile;
    // The run worked out and shown, with nothing written: no file, no
    // journal, no history line.
    bool dryRun = false;
    // The history and the undo store the run goes to (a dry run goes to none).
    ChangeContext changes = {};
};

enum class UpdateEnd {
    Completed,
    NoQuotes,                // the file held no record; STOCK.DIR written back
    TransferFileUnreadable,  // nothing written
    WeekendLeft,             // no weekday date given in its place; nothing written
    NotOpened,               // the database in use or not readable; nothing written
    GapRefused,              // no at the gap warning; nothing written
    AddedBefore,             // no at the warning that the file was already added
    Stopped,                 // a write failed; the files put back
    NotSaved,                // STOCK.DIR could not be written at the end; the files put back
};

struct UpdateOutcome {
    UpdateEnd end = UpdateEnd::Completed;
    std::string quotesDate;  // as the run used it
    // STOCK.DIR as the run left it, when it was saved.
    std::optional<StockDirectory> directory;
    // Some datablock could not be updated (its message was shown).
    bool datablockFaults = false;
    // The quotes added and the records passed over (by a dry run: would be).
    UpdateSummary summary;
};

UpdateOutcome runQuotesUpdate(Files& files, const UpdateRequest& request, UpdateView& view);

}  // namespace bvl
