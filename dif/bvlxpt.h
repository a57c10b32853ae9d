// BVLXPT, the DIF export: the closing prices of up to 50 datablocks over up
// to 100 dates, written to QUOTES.DIF for spreadsheet programs.
#pragma once

#include "services.h"

namespace bvl {

void bvlXptMain(Services& services);

}  // namespace bvl
