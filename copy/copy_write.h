// Puts a copy in hand into a target database: its datablock file, then the
// target's STOCK.DIR, so that a failure leaves the target as it was.
#pragma once

#include <string_view>

#include "platform/files.h"
#include "stock_database.h"
#include "xfer_state.h"

namespace bvl {

enum class CopyOutcome { Copied, DirectoryFull, DiskError };

// Inserts the entry into a copy of `target` and writes the datablock and
// STOCK.DIR under `prefix`. Only when both are written does `target` become
// the saved directory. A full directory writes nothing. When STOCK.DIR fails
// after the datablock was written, a datablock that the target already had is
// put back, so its entry still describes its file; a new file that no entry
// names is left where it is.
CopyOutcome writeCopy(Files& files, std::string_view prefix, StockDirectory& target,
                      const CopyInHand& copy);

}  // namespace bvl
