/*
 * Adds new quotes to one datablock through a DatabaseChange and reports the steps as lines on the
 * view. updateDatablock drops the quotes that the entry's last date already covers, hands the rest
 * to the change, and turns the result into an outcome. Its writeFailed flag tells the caller to
 * end the run. The search for symbolic links is a separate step that the caller makes before
 * updating, because updateDatablock does not look for links itself.
 */
#include "database_update.h"

#include <sys/stat.h>

namespace bvl {

void fileAccessError(UpdateView& view, std::string_view ticker, std::string_view period) {
    view.datablockLine(
        DatablockLine::FileAccessError,
        std::string(ticker) + ", " + std::string(period) + " FILE ACCESS ERROR - CANNOT UPDATE");
}

void errorInAccessing(UpdateView& view, std::string_view ticker, std::string_view period) {
    view.datablockLine(DatablockLine::ErrorInAccessing,
                       "ERROR IN ACCESSING " + std::string(ticker) + ", " + std::string(period));
}

void cutBackLine(UpdateView& view, std::string_view ticker, std::string_view period, int lines) {
    view.datablockLine(DatablockLine::CutBack, std::string(ticker) + ", " + std::string(period) +
                                                   ": " + std::to_string(lines) +
                                                   (lines == 1 ? " QUOTE" : " QUOTES") +
                                                   " BEYOND STOCK.DIR COUNT REMOVED");
}

namespace {

bool isSymbolicLink(Files& files, const std::string& dosName, NameLookup lookup) {
    try {
        struct stat st {};
        // lstat describes the link itself; stat would follow it, and S_ISLNK could never hold. A
        // failing lstat counts as no link.
        return ::lstat(files.resolveExisting(dosName, lookup).c_str(), &st) == 0 &&
               S_ISLNK(st.st_mode);
    } catch (const FileError&) {
        return false;  // not there: nothing to write through
    }
}

}  // namespace

std::optional<std::string> symbolicLinkAmong(Files& files, const std::string& prefix,
                                             const StockDirectory& directory,
                                             const std::vector<size_t>& positions) {
    const std::string stockDir = prefix + "STOCK.DIR";
    if (isSymbolicLink(files, stockDir, NameLookup::Full)) return stockDir;
    for (const size_t position : positions) {
        // A position past the end of the directory is skipped, not indexed.
        if (position >= directory.entries.size()) continue;
        const DirectoryEntry& entry = directory.entries[position];
        const auto name = entryFileName(entry, prefix);
        // An entry that yields no file name is passed over too.
        if (name && isSymbolicLink(files, *name, datablockLookup(directory, entry))) return name;
    }
    return std::nullopt;
}

bool stopsTheRun(DatabaseFault fault) {
    switch (fault) {
        case DatabaseFault::NotFound:
        case DatabaseFault::Damaged:
        case DatabaseFault::BadName:
            return false;
        // A fault not listed above stops the run, so one added to the enum later does so by
        // default.
        default:
            return true;
    }
}

DatablockUpdate updateDatablock(UpdateView& view, DatabaseChange& change, size_t position,
                                const std::vector<QuoteRecord>& quotes) {
    // A reference, not a copy, and not bounds-checked: `position` must be a valid index.
    const DirectoryEntry& entry = change.directory().entries[position];
    const std::string named = entry.ticker + ", " + entry.period;
    // Skips only a leading stretch, hence the need for date order. With a lastDate of 870105,
    // quotes of 870102, 870105 and 870106 leave just 870106; an empty list ends as MoreRecent.
    auto later = quotes.begin();
    while (later != quotes.end() && later->date <= entry.lastDate) ++later;
    if (later == quotes.end()) {
        view.datablockLine(DatablockLine::MoreRecent,
                           "QUOTES IN DATABLOCK ARE MORE RECENT THAN UPDATE QUOTES FOR " + named);
        return {DatablockOutcome::MoreRecent};
    }
    view.datablockLine(DatablockLine::Updating, "UPDATING " + named);
    // The datablock file is written first; the directory that describes it
    // afterwards. appendQuotes leaves the entry as it was when it fails.
    const int held = entry.quoteCount;
    // With 100 quotes held and 3 to add, a count of 103 after the write means Appended, any other
    // count Rewritten.
    const auto adding = static_cast<int>(quotes.end() - later);
    if (const auto added = change.appendQuotes(position, {later, quotes.end()}); !added) {
        errorInAccessing(view, entry.ticker, entry.period);
        // Returns before the directory save below, which is made only for faults that let the run
        // go on.
        if (stopsTheRun(added.error())) return {DatablockOutcome::AccessError, true, added.error()};
        if (const auto saved = change.saveDirectory(); !saved) {
            view.directoryNotSaved(change.prefix());
            return {DatablockOutcome::AccessError, true, saved.error()};
        }
        return {DatablockOutcome::AccessError};
    }
    const int cutBack = change.lastCutBack();
    if (cutBack > 0) cutBackLine(view, entry.ticker, entry.period, cutBack);
    // A rewrite at capacity keeps fewer quotes than were held and added.
    return {change.directory().entries[position].quoteCount == held + adding
                ? DatablockOutcome::Appended
                : DatablockOutcome::Rewritten,
            false, std::nullopt, cutBack};
}

}  // namespace bvl
