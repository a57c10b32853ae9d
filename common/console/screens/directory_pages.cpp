/*
 * Lays the stock directory out as lines of items with their columns, and shows those lines page by
 * page. Headings and entries go through the same displayLine, so both follow one column scheme;
 * showDirectoryPages counts the entries and stops for a key at each page end.
 */
#include "directory_pages.h"

#include "common_screens.h"
#include "numbers.h"

namespace bvl {

namespace {

// Three heading lines and 19 entries fill rows 1 to 22; pageEnd leaves row 23 empty and prompts on
// row 24, the last row before the screen scrolls.
constexpr int kEntriesPerPage = 19;

std::string numberItem(int value) {
    return numberText(value) + " ";
}

// Writes one listing line at the cursor and ends it.
void displayLine(Console& console, const ListLine& line) {
    for (const auto& item : line) {
        // tab moves to the right only: a name from column 10 with more than 31 characters passes
        // column 41 and pushes the ticker onto a new row.
        console.tab(item.column);
        console.print(item.text);
    }
    console.printLine();
}

void displayHeadings(Console& console) {
    console.clear();
    for (const auto& line : listingHeadings()) displayLine(console, line);
}

Key pageEnd(Console& console) {
    console.printLine();
    console.showCursor();
    console.print("PRESS ANY KEY TO CONTINUE ");
    return waitAnyKey(console);
}

}  // namespace

std::vector<ListLine> listingHeadings() {
    return {
        {{40, "TICKER"}, {50, "SAMPLING"}, {60, "NUMBER"}, {71, "LAST"}},
        {{1, "NUMBER"},
         {10, "NAME"},
         {40, "SYMBOL"},
         {50, "PERIOD"},
         {60, "QUOTES"},
         {70, "UPDATE"}},
        {},
    };
}

ListLine listingLine(int number, const DirectoryEntry& entry) {
    ListLine line = {
        {3, numberItem(number)},
        {10, entry.name},
        {41, entry.ticker},
        {52, entry.period},
        {61, numberItem(entry.quoteCount)},
    };
    // An entry without quotes has no last date to show, so its line ends after the count.
    if (entry.quoteCount > 0) line.push_back({70, entry.lastDate});
    return line;
}

void showDirectoryPages(Console& console, const StockDirectory& directory) {
    displayHeadings(console);
    const size_t count = directory.entries.size();
    int onPage = 0;
    for (size_t i = 0; i < count; ++i) {
        displayLine(console, listingLine(static_cast<int>(i + 1), directory.entries[i]));
        if (++onPage < kEntriesPerPage) continue;
        if (pageEnd(console) == kEsc) return;
        onPage = 0;
        // A new page only when entries are left for it.
        if (i + 1 < count) displayHeadings(console);
    }
    // Prompts for a last page that is partly filled; after exactly 19 or 38 entries the loop has
    // already done so and onPage is 0.
    if (onPage > 0) pageEnd(console);
}

}  // namespace bvl
