#include "trading_calendar.h"

#include <set>

#include "dates.h"

namespace bvl::sample {

namespace {

// New Year, Washington's Birthday, Good Friday, Memorial Day, Independence
// Day, Labor Day, Thanksgiving and Christmas, as the exchange kept them.
const std::set<std::string> kHolidays = {
    "860101", "860217", "860328", "860526", "860704", "860901", "861127",
    "861225", "870101", "870216", "870417", "870525", "870703",
};

}  // namespace

std::vector<std::string> tradingDays(const std::string& first, const std::string& last) {
    std::vector<std::string> days;
    const DateParts from = dateParts(first);
    int year = from.year, month = from.month, day = from.day;
    for (;;) {
        const std::string text = dateText(year, month, day);
        // Tested before the day is added, so `last` is included and a `first` after it gives an
        // empty list. Both dates must lie in the same century.
        if (text > last) break;
        const int weekday = weekdayOf(dayNumber(year, month, day));
        if (weekday != kSaturday && weekday != kSunday && !kHolidays.count(text))
            days.push_back(text);
        if (++day > daysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return days;
}

}  // namespace bvl::sample
