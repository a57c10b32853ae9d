/*
 * Builds weekly quotes in one pass over the daily ones: a quote that begins a week closes the
 * running week and opens the next.
 */
#include "weekly_quotes.h"

#include "dates.h"

namespace bvl {

namespace {

// Saturdays and Sundays keep their own weekday here.
int weekdayOfDate(const std::string& date) {
    const DateParts parts = dateParts(date);
    return weekdayOf(dayNumber(parts.year, parts.month, parts.day));
}

}  // namespace

std::vector<QuoteRecord> weeklyQuotes(const std::vector<QuoteRecord>& daily) {
    std::vector<QuoteRecord> weeks;
    RunningPeriod running;
    bool begun = false;
    int previous = kSunday;
    int weekday = kSunday;
    for (size_t k = 0; k < daily.size(); ++k) {
        weekday = weekdayOfDate(daily[k].date);
        const bool begins = weekday == kMonday || (weekday == kTuesday && previous == kFriday);
        if (begun) {
            // Must come before count() takes in daily[k], since close() resets the running values.
            // A week has begun earlier, so k is at least 1.
            if (begins) weeks.push_back(running.close(daily[k - 1]));
        } else if (begins) {
            begun = true;
        } else {
            // A week is only built from its beginning.
            previous = weekday;
            continue;
        }
        running.count(daily[k]);
        previous = weekday;
    }
    // A last week that has not reached its Friday is left out. Empty input stops at begun, before
    // back().
    if (begun && weekday == kFriday) weeks.push_back(running.close(daily.back()));
    return weeks;
}

}  // namespace bvl
