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

void updateDatablock(Services& services, QuotesState& state, size_t position,
                     const std::vector<QuoteRecord>& quotes) {
    Console& console = services.console;
    const DirectoryEntry& entry = state.directory.entries[position];
    const std::string named = entry.ticker + ", " + entry.period;
    auto later = quotes.begin();
    while (later != quotes.end() && later->date <= entry.lastDate) ++later;
    if (later == quotes.end()) {
        runMessage(console, "QUOTES IN DATABLOCK ARE MORE RECENT THAN UPDATE QUOTES FOR " + named);
        return;
    }
    runMessage(console, "UPDATING " + named);
    // The datablock file is written first; the directory that describes it
    // afterwards. appendQuotes leaves the entry as it was when it fails.
    if (!appendQuotes(services.files, state.drive, state.directory, position,
                      {later, quotes.end()})) {
        runMessage(console, "ERROR IN ACCESSING " + named);
        saveDirectoryReported(services, state);
    }
}

void saveDirectoryReported(Services& services, const QuotesState& state) {
    if (saveDirectory(services.files, state.drive, state.directory)) return;
    Console& console = services.console;
    console.clear();
    console.writeAt(10, 1, "DATABASE FILE ERROR ON DRIVE " + state.drive);
    console.writeAt(12, 1, "PRESS ANY KEY TO CONTINUE");
    waitAnyKey(console);
}

}  // namespace bvl
