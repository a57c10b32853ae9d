#include "period_quotes.h"

namespace bvl::sample {

namespace {

// The running quote of a month.
struct Running {
    float volume = 0;
    float high = -99999;
    float low = 99999;

    void count(const QuoteRecord& quote) {
        volume += quote.volume;
        if (quote.high > high) high = quote.high;
        if (quote.low < low) low = quote.low;
    }
    QuoteRecord closeWith(const QuoteRecord& last) {
        QuoteRecord closed{last.date, volume, high, low, last.close};
        *this = Running{};
        return closed;
    }
};

}  // namespace

std::vector<QuoteRecord> monthlyQuotes(const std::vector<QuoteRecord>& daily) {
    std::vector<QuoteRecord> months;
    Running running;
    for (size_t k = 0; k < daily.size(); ++k) {
        running.count(daily[k]);
        const bool monthEnds =
            k + 1 < daily.size() && daily[k + 1].date.substr(0, 4) != daily[k].date.substr(0, 4);
        if (monthEnds) months.push_back(running.closeWith(daily[k]));
    }
    return months;
}

}  // namespace bvl::sample
