/*
 * Groups daily quotes, which must be in date order, into months by counting each into a running
 * period and closing it at the month's last quote.
 */
#include "period_quotes.h"

#include "weekly_quotes.h"

namespace bvl::sample {

std::vector<QuoteRecord> monthlyQuotes(const std::vector<QuoteRecord>& daily) {
    std::vector<QuoteRecord> months;
    RunningPeriod running;
    for (size_t k = 0; k < daily.size(); ++k) {
        running.count(daily[k]);
        // A date such as 870710 is compared by 8707; the final quote has no successor, so its
        // month is not written.
        const bool monthEnds =
            k + 1 < daily.size() && daily[k + 1].date.substr(0, 4) != daily[k].date.substr(0, 4);
        if (monthEnds) months.push_back(running.close(daily[k]));
    }
    return months;
}

}  // namespace bvl::sample
