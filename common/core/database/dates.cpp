/*
 * Turns YYMMDD texts into year, month and day, and these into a running day number that gives the
 * weekday. A text can be read in two ways: dateParts puts usable values in place of bad ones,
 * while calendarDateParts refuses what names no day. The weekday table fits only dayNumber's way
 * of counting, so the two must change together.
 */
#include "dates.h"

#include <cstdio>

namespace bvl {

namespace {

// Two digits for each month: the days by which the months before it exceed 28 each. July has 13,
// from 3 + 0 + 3 + 2 + 3 + 2.
constexpr std::string_view kMonthOffsets = "000303060811131619212426";
constexpr std::string_view kWeekdays = "5601234";

int twoDigits(std::string_view text, size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        const char ch = i < text.size() ? text[i] : '0';
        value = value * 10 + ((ch >= '0' && ch <= '9') ? ch - '0' : 0);
    }
    return value;
}

}  // namespace

std::string todayDate(Clock& clock) {
    const std::string date = clock.date();  // MM-DD-YYYY
    if (date.size() < 10) return "000000";
    return date.substr(8, 2) + date.substr(0, 2) + date.substr(3, 2);
}

long dayNumber(int year, int month, int day) {
    if (month < 1 || month > 12) month = 1;
    const int offset = twoDigits(kMonthOffsets, static_cast<size_t>(month - 1) * 2);
    // 10 July 1987: 725,255 + 496 leap days of earlier years + 168 + 13 + 10 = 725,942.
    long n = 365L * year;
    n += (year - 1) / 4;
    n += 28L * (month - 1) + offset;
    if (month > 2 && year % 4 == 0) n += 1;
    n += day;
    return n;
}

int weekdayOf(long n) {
    // The second remainder keeps the index within 0 to 6 for a negative number too. 725,942 leaves
    // 0, which picks 5, Friday.
    const long r = ((n % 7) + 7) % 7;
    return kWeekdays[static_cast<size_t>(r)] - '0';
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isCalendarDay(int year, int month, int day) {
    // The month is tested first because daysInMonth uses it as an index into its table.
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::string dateText(int year, int month, int day) {
    const int digits[3] = {year % 100, month, day};
    std::string text;
    for (int value : digits) {
        text += static_cast<char>('0' + value / 10);
        text += static_cast<char>('0' + value % 10);
    }
    return text;
}

std::string isoDateText(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::optional<DateParts> calendarDateParts(std::string_view dateText) {
    if (dateText.size() != 6) return std::nullopt;
    // Must come before twoDigits, which counts other characters as 0 and would read "8707 1" as 1
    // July.
    for (char ch : dateText)
        if (ch < '0' || ch > '9') return std::nullopt;
    const DateParts parts{1900 + twoDigits(dateText, 0), twoDigits(dateText, 2),
                          twoDigits(dateText, 4)};
    if (!isCalendarDay(parts.year, parts.month, parts.day)) return std::nullopt;
    return parts;
}

DateParts dateParts(std::string_view dateText) {
    DateParts parts;
    parts.year = 1900 + twoDigits(dateText, 0);
    parts.month = twoDigits(dateText, 2);
    if (parts.month < 1 || parts.month > 12) parts.month = 1;
    parts.day = twoDigits(dateText, 4);
    return parts;
}

TradingDay tradingDay(std::string_view dateText) {
    const DateParts parts = dateParts(dateText);
    long n = dayNumber(parts.year, parts.month, parts.day);
    const int w = weekdayOf(n);
    // Only the day number moves: Sunday 870712 gives the number of 870710 with weekday 0.
    if (w == kSaturday) n -= 1;
    if (w == kSunday) n -= 2;
    return TradingDay{n, w};
}

bool checkQuotesDate(std::string_view text) {
    if (text.size() != 6) return false;
    if (text.substr(0, 2) <= "84") return false;
    const std::string_view month = text.substr(2, 2);
    return month >= "01" && month <= "12";
}

}  // namespace bvl
