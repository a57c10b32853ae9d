// The directory listing: the list-option screen, the paged display listing
// and the printer listing.
#pragma once

#include <string>
#include <vector>

#include "platform/services.h"
#include "stock_database.h"
#include "xfer_state.h"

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

// The list-option screen for the current directory; ends at the main screen.
void showListOptions(Services& services, const XferState& state);
// Page by page, 19 entries a page; Esc at a page prompt ends the listing.
void listDirectoryOnDisplay(Console& console, const StockDirectory& directory);
// All entries in one run on the printer.
void listDirectoryOnPrinter(Services& services, const StockDirectory& directory);

}  // namespace bvl
