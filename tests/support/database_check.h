// Whether a stock database holds together: STOCK.DIR loads, and every
// entry's datablock reads its quoteCount quotes, in increasing date order,
// with the entry's firstDate and lastDate on its first and last quote. The
// database is looked at as the next program sees it: a change cut short is
// rolled back first.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files.h"

namespace bvl::check {

struct DatabaseCheck {
    bool directoryLoads = false;
    bool journalLeft = false;           // a change cut short was rolled back
    std::vector<std::string> problems;  // "IBM,D: why", for entries that do not read
    bool sound() const { return directoryLoads && problems.empty(); }
    std::string describe() const;
};

DatabaseCheck checkDatabase(Files& files, const std::string& prefix);

// Every file below a host directory, by its path relative to it, with its bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshotOf(const std::filesystem::path& dir);

// The paths whose bytes differ between two snapshots (or that only one has).
std::vector<std::string> differences(const Snapshot& a, const Snapshot& b);

// The paths whose bytes now are neither those before nor those after a
// successful run (a file missing counts as a state of its own). STOCK.DIR is
// looked at entry by entry when `entryWise`: each entry as before or as after,
// the label and the order of the entries as in both.
std::vector<std::string> neitherBeforeNorAfter(const Snapshot& before, const Snapshot& after,
                                               const Snapshot& now, bool entryWise);

}  // namespace bvl::check
