// The stock directory as a listing: its heading and entry lines, placed by
// column for the screen and the printer alike, and the listing on the
// screen, 19 entries a page.
#pragma once

#include <string>
#include <vector>

#include "console.h"
#include "stock_database.h"

namespace bvl {

// One item of a listing line, placed at its column (from 1).
struct ListItem {
    int column;
    std::string text;
};
using ListLine = std::vector<ListItem>;

// The two heading lines and the empty line above the entries.
std::vector<ListLine> listingHeadings();
// The line of entry `number` (from 1).
ListLine listingLine(int number, const DirectoryEntry& entry);

// Every entry of every period, numbered from 1, page by page; a key after
// each page, Esc there ends the listing early.
void showDirectoryPages(Console& console, const StockDirectory& directory);

}  // namespace bvl
