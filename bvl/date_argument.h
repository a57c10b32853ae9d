// A quotes date as the commands take it: 1987-07-10, 19870710 or the
// database's own 870710.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bvl::cli {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CalendarDate&) const = default;
};

// The date a text gives in one of the three forms (YYMMDD is of the 1900s),
// when it is a day of the calendar; nothing otherwise.
std::optional<CalendarDate> parseDateText(std::string_view text);

// The YYMMDD text of a date the database can hold (1985-1999); nothing,
// with the reason in `why`, for any other text.
std::optional<std::string> quotesDateArgument(std::string_view text, std::string& why);

// 1987-07-10 for 870710.
std::string isoText(const CalendarDate& date);

}  // namespace bvl::cli
