/*
 * Lists a stock directory page by page: a heading, numbered entry lines, then a wait for a key. A
 * running count of the lines on the page decides when to stop, and Esc at the wait leaves the
 * listing.
 */
#include "directory_display.h"

#include "common_screens.h"

namespace bvl {

namespace {

constexpr int kEntriesPerPage = 19;

constexpr ScreenText kHeading[] = {
    {1, 40, "TICKER"}, {1, 50, "SAMPLING"}, {1, 60, "NUMBER"}, {1, 71, "LAST"},   {2, 1, "NUMBER"},
    {2, 10, "NAME"},   {2, 40, "SYMBOL"},   {2, 50, "PERIOD"}, {2, 60, "QUOTES"}, {2, 70, "UPDATE"},
};

void heading(Console& console) {
    console.clear();
    writeTexts(console, kHeading);
    console.locate(4, 1);
}

void entryLine(Console& console, int number, const DirectoryEntry& entry) {
    console.tab(3);
    console.printNumber(number);
    console.tab(10);
    console.print(entry.name);
    console.tab(41);
    console.print(entry.ticker);
    console.tab(52);
    console.print(entry.period);
    console.tab(61);
    console.printNumber(entry.quoteCount);
    // A datablock without quotes has no last update, so its column stays blank.
    if (entry.quoteCount > 0) {
        console.tab(70);
        console.print(entry.lastDate);
    }
    console.printLine();
}

Key pageEnd(Console& console) {
    console.printLine();
    console.print("PRESS ANY KEY TO CONTINUE ");
    console.locate(std::nullopt, std::nullopt, true);
    return waitAnyKey(console);
}

}  // namespace

void showStockDirectory(Console& console, const StockDirectory& directory) {
    heading(console);
    const int count = static_cast<int>(directory.entries.size());
    int onPage = 0;
    for (int i = 1; i <= count; ++i) {
        entryLine(console, i, directory.entries[static_cast<size_t>(i - 1)]);
        if (++onPage < kEntriesPerPage) continue;
        if (pageEnd(console) == kEsc) return;
        onPage = 0;
        // A new page only when entries are left for it.
        if (i < count) heading(console);
    }
    // Holds a last page that is not full. With 38 entries the second wait came inside the loop and
    // onPage is 0, so none follows here; with 40 two entries are still waiting to be read.
    if (onPage > 0) pageEnd(console);
}

}  // namespace bvl
