// Monthly quotes made from daily quotes. Weekly ones come from the
// conversion's own weeklyQuotes: applied to a whole history, it gives what a
// weekly datablock kept in step by the conversion holds.
#pragma once

#include <vector>

#include "stock_database.h"

namespace bvl::sample {

// One quote per month that the daily quotes complete (a later month follows
// it), dated its last trading day: the sum of its volumes, its highest high,
// its lowest low and its last close.
std::vector<QuoteRecord> monthlyQuotes(const std::vector<QuoteRecord>& daily);

}  // namespace bvl::sample
