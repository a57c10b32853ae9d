// The suite's calendar: date texts YYMMDD (years of the 1900s), the days of
// the months, day numbers and weekdays. Every program, bvl and the sample's
// generator take their date rules from here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "clock.h"

namespace bvl {

// Weekday codes: 0 Sunday .. 6 Saturday.
enum Weekday { kSunday = 0, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };

struct TradingDay {
    long dayNumber = 0;
    int weekday = 0;
    bool operator==(const TradingDay&) const = default;
};

// Today's date from the clock: from MM-DD-YYYY, the year's last two digits,
// the month and the day (4 July 1987 gives 870704).
std::string todayDate(Clock& clock);

// The day number of a full year, month (1-12) and day; 1 January 1985 is
// 725,022. Right for every date from 1901 to 2099.
long dayNumber(int year, int month, int day);

int weekdayOf(long dayNumber);

// The Gregorian calendar: leap years, the days of a month (1-12) and whether
// a year, month and day name a day of it.
bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isCalendarDay(int year, int month, int day);

// The date text YYMMDD of a day of the 1900s (1987, 7, 10 gives 870710).
std::string dateText(int year, int month, int day);
// YYYY-MM-DD (1987-07-10).
std::string isoDateText(int year, int month, int day);

// The day number of a date text, carried back to the Friday before when the
// date is a Saturday or Sunday, and the weekday of the date itself.
//
// A text that is not six digits, or whose month is not 01-12, can come only
// from a directory that another program wrote or damaged: characters that are
// not digits count as 0, missing characters too, and a month outside 1-12 is
// taken as 1 (its offset table has no other entries), so the result is some
// day of that year and nothing is read out of bounds.
TradingDay tradingDay(std::string_view dateText);

// The quotes date typed in the conversion: six characters, the year above
// "84", the month 01-12; the day is not examined.
bool checkQuotesDate(std::string_view text);

// year, month and day of a date text, counted as tradingDay counts them.
struct DateParts {
    int year = 1900;
    int month = 1;
    int day = 0;
};
DateParts dateParts(std::string_view dateText);

// The year, month and day of a date text that is six digits naming a day of
// the calendar; nothing for any other text.
std::optional<DateParts> calendarDateParts(std::string_view dateText);

}  // namespace bvl
