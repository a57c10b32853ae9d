/*
 * Reads dates written in three forms and checks the one given for the quotes. parseDateText()
 * picks the form by the text's length and accepts only days that exist; quotesDateArgument()
 * builds on it, narrows the years and returns the date as the database writes it. A refusal comes
 * back as nullopt, with the reason in `why` for the second.
 */
#include "date_argument.h"

#include "dates.h"

namespace bvl::cli {

namespace {

bool digits(std::string_view text) {
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return !text.empty();
}

// Expects text that digits() has accepted; the callers pass at most four digits, so the int cannot
// overflow.
int number(std::string_view text) {
    int n = 0;
    for (char ch : text) n = n * 10 + (ch - '0');
    return n;
}

}  // namespace

std::optional<CalendarDate> parseDateText(std::string_view text) {
    CalendarDate date;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(text.substr(0, 4)) &&
        digits(text.substr(5, 2)) && digits(text.substr(8, 2))) {
        date = {number(text.substr(0, 4)), number(text.substr(5, 2)), number(text.substr(8, 2))};
    } else if (text.size() == 8 && digits(text)) {
        date = {number(text.substr(0, 4)), number(text.substr(4, 2)), number(text.substr(6, 2))};
    } else if (text.size() == 6 && digits(text)) {
        // Two-digit years all fall in the 1900s: 870710 is 1987-07-10.
        date = {1900 + number(text.substr(0, 2)), number(text.substr(2, 2)),
                number(text.substr(4, 2))};
    } else {
        return std::nullopt;
    }
    // The form alone is not enough: 1987-02-30 gets this far and is refused here.
    if (!isCalendarDay(date.year, date.month, date.day)) return std::nullopt;
    return date;
}

std::optional<std::string> quotesDateArgument(std::string_view text, std::string& why) {
    const auto date = parseDateText(text);
    if (!date) {
        why = "'" + std::string(text) + "' is not a date (1987-07-10, 19870710 or 870710)";
        return std::nullopt;
    }
    const std::string yymmdd = dateText(date->year, date->month, date->day);
    // The database's date texts are of the 1900s; the conversion's own check
    // of a quotes date then gives the years it takes.
    if (date->year / 100 != 19 || !checkQuotesDate(yymmdd)) {
        why = isoText(*date) + " lies outside 1985-1999, the years whose dates the database holds";
        return std::nullopt;
    }
    return yymmdd;
}

std::string isoText(const CalendarDate& date) {
    return isoDateText(date.year, date.month, date.day);
}

}  // namespace bvl::cli
