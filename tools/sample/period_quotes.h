// Weekly and monthly quotes made from daily quotes.
#pragma once

#include <vector>

#include "stock_database.h"

namespace bvl::sample {

// The weekly quotes that the conversion's weekly rule gives for these daily
// quotes (oldest first): a week begins on a Monday, or on a Tuesday after a
// Friday; it is closed by the next week's beginning or, for the last week, by
// a Friday. Each carries the date and close of the week's last trading day,
// the sum of its volumes, its highest high and its lowest low. Applied to a
// whole history it gives what a weekly datablock kept in step by the
// conversion holds.
std::vector<QuoteRecord> weeklyQuotes(const std::vector<QuoteRecord>& daily);

// One quote per month that the daily quotes complete (a later month follows
// it), dated its last trading day, built as a week is.
std::vector<QuoteRecord> monthlyQuotes(const std::vector<QuoteRecord>& daily);

}  // namespace bvl::sample
