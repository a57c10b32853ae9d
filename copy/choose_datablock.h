// The choice of the datablock to copy: a ticker symbol, a sampling period
// when the ticker has more than one, and the reading of its quotes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config.h"
#include "services.h"
#include "stock_database.h"
#include "xfer_state.h"

namespace bvl {

// Chooses from `directory` (the database at `prefix`) and reads the chosen
// datablock; nothing when the user cancels. "H" for a ticker that is not in
// the directory shows the directory and asks again.
std::optional<CopyInHand> chooseDatablock(Services& services, const ConfigRecord& config,
                                          const StockDirectory& directory, std::string_view prefix);

// The typed symbol as a ticker: a-z as capitals, blanks removed.
std::string tickerOfSymbol(std::string_view symbol);

}  // namespace bvl
