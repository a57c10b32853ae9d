// The stock directory on the screen, 19 entries a page.
#pragma once

#include "platform/console.h"
#include "stock_database.h"

namespace bvl {

// Every entry of every period, numbered from 1; a key after each page, Esc
// there ends the display early.
void showStockDirectory(Console& console, const StockDirectory& directory);

}  // namespace bvl
