// The check of a whole stock database (bvl check): STOCK.DIR line by line,
// every entry against its datablock file, each datablock's own lines
// (datablock_findings.h), the weekly and monthly quotes against the daily
// ones, the files of the datablock form that no line names, and what a
// change cut short left (its journal, temporary files).
//
// Reads only: the caller holds the database's lock, a shared one at least,
// so that no change is at work while the files are read. A finding that
// needs no choice (an entry's count and dates, against a datablock that
// reads whole and in order) comes with the entry as it should stand; the
// caller makes the repair, as a change of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "stock_database.h"

namespace bvl {

struct Finding {
    std::string file;  // its name in the database directory, as stored there
    int line = 0;      // from 1; 0: the whole file
    std::string text;  // what is wrong
    // What the user can do; for a repaired one, what the repair does.
    std::string remedy;
    bool repairable = false;  // an entry's repair mends it
    // Something left behind that the next program that opens the database
    // settles by itself (a journal to roll back, temporary files): a repair
    // mends it by opening the database as they do.
    bool settledOnOpen = false;
    std::string settled;  // what that does ("rolled back", "removed")
};

// An entry of STOCK.DIR (a counted one, at `position`) as it stands and as
// its datablock file says it should.
struct EntryRepair {
    size_t position = 0;
    DirectoryEntry before;
    DirectoryEntry after;
};

struct DatabaseFindings {
    size_t entries = 0;  // the entries STOCK.DIR counts, as far as they read
    bool directoryReads = false;
    std::vector<Finding> findings;
    std::vector<EntryRepair> repairs;
};

// The check of the database at `prefix`; never throws for what the files
// hold (a file that cannot be read is a finding).
DatabaseFindings examineDatabase(Files& files, std::string_view prefix);

// Most findings listed for one file: a file of binary bytes could give one
// for each of its lines.
inline constexpr size_t kFindingsPerFile = 20;

}  // namespace bvl
