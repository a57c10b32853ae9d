/*
 * Adds new quotes to one datablock and prints each step as a scrolling line on the console.
 * updateDatablock skips quotes the datablock already covers, hands the rest to the DatabaseChange
 * and reads the outcome from the entry's new count. On success it leaves saving the directory to
 * its caller.
 */
#include "database_update.h"

#include "common_screens.h"

namespace bvl {

void runMessage(Console& console, const std::string& text) {
    console.printLine();
    console.printLine(text);
}

void fileAccessError(Console& console, std::string_view ticker, std::string_view period) {
    console.beep();
    runMessage(console, std::string(ticker) + ", " + std::string(period) +
                            " FILE ACCESS ERROR - CANNOT UPDATE");
}

DatablockOutcome updateDatablock(Console& console, DatabaseChange& change, size_t position,
                                 const std::vector<QuoteRecord>& quotes) {
    const DirectoryEntry& entry = change.directory().entries[position];
    const std::string named = entry.ticker + ", " + entry.period;
    // Relies on quotes being in date order: with lastDate 970103 and quotes of 970102, 970103 and
    // 970106, only the last is added.
    auto later = quotes.begin();
    while (later != quotes.end() && later->date <= entry.lastDate) ++later;
    if (later == quotes.end()) {
        runMessage(console, "QUOTES IN DATABLOCK ARE MORE RECENT THAN UPDATE QUOTES FOR " + named);
        return DatablockOutcome::MoreRecent;
    }
    runMessage(console, "UPDATING " + named);
    // The datablock file is written first; the directory that describes it
    // afterwards. appendQuotes leaves the entry as it was when it fails.
    const int held = entry.quoteCount;
    // With 100 held and 2 adding, a count of 102 afterwards means Appended; another count means
    // Rewritten.
    const auto adding = static_cast<int>(quotes.end() - later);
    if (!change.appendQuotes(position, {later, quotes.end()})) {
        runMessage(console, "ERROR IN ACCESSING " + named);
        // The failure path saves the directory here, before the caller learns of the error.
        saveDirectoryReported(console, change);
        return DatablockOutcome::AccessError;
    }
    // A rewrite at capacity keeps fewer quotes than were held and added.
    return change.directory().entries[position].quoteCount == held + adding
               ? DatablockOutcome::Appended
               : DatablockOutcome::Rewritten;
}

void saveDirectoryReported(Console& console, DatabaseChange& change) {
    // A failed save is shown to the user but not returned to the caller.
    if (!change.saveDirectory()) databaseFileError(console, change.prefix());
}

void databaseFileError(Console& console, const std::string& prefix) {
    console.clear();
    console.writeAt(10, 1, "DATABASE FILE ERROR ON DRIVE " + prefix);
    console.writeAt(12, 1, "PRESS ANY KEY TO CONTINUE");
    waitAnyKey(console);
}

}  // namespace bvl
