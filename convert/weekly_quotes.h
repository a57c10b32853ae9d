// Weekly quotes built from daily quotes: the date and close of the week's
// last trading day, the sum of its volumes, its highest high, its lowest low.
#pragma once

#include <vector>

#include "stock_database.h"

namespace bvl {

// Given daily quotes, oldest first, gives the weekly quotes of the weeks that
// they hold from their beginning (a Monday, or a Tuesday after a Friday) to
// their end (the quote before the next week's beginning, or a last quote on a
// Friday), oldest first. Touches no file and no screen.
std::vector<QuoteRecord> weeklyQuotes(const std::vector<QuoteRecord>& daily);

}  // namespace bvl
