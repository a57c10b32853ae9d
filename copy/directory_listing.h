// The directory listing: the list-option screen and the printer listing.
#pragma once

#include <string>
#include <vector>

#include "directory_pages.h"
#include "services.h"
#include "stock_database.h"
#include "xfer_state.h"

namespace bvl {

// The list-option screen for the current directory; ends at the main screen.
void showListOptions(Services& services, const XferState& state);
// All entries in one run on the printer.
void listDirectoryOnPrinter(Services& services, const StockDirectory& directory);

}  // namespace bvl
