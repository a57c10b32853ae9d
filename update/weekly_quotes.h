// Weekly quotes built from daily quotes: the date and close of the week's
// last trading day, the sum of its volumes, its highest high, its lowest low.
#pragma once

#include <vector>

#include "stock_database.h"

namespace bvl {

// The quote of a period being built: the sum of the volumes, the highest high
// and the lowest low counted so far (starting from -99999 and 99999).
struct RunningPeriod {
    float volume = 0;
    float high = -99999;
    float low = 99999;

    void count(const QuoteRecord& quote) {
        volume += quote.volume;
        if (quote.high > high) high = quote.high;
        if (quote.low < low) low = quote.low;
    }
    // The period's quote, ended by `last` (its date and close); the running
    // values start again.
    QuoteRecord close(const QuoteRecord& last) {
        QuoteRecord period{last.date, volume, high, low, last.close};
        *this = RunningPeriod{};
        return period;
    }
};

// Given daily quotes, oldest first, gives the weekly quotes of the weeks that
// they hold from their beginning (a Monday, or a Tuesday after a Friday) to
// their end (the quote before the next week's beginning, or a last quote on a
// Friday), oldest first. Touches no file and no screen.
std::vector<QuoteRecord> weeklyQuotes(const std::vector<QuoteRecord>& daily);

}  // namespace bvl
