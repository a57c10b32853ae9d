/*
 * Reads the varying ways CSV files write their separators, headings, dates and numbers, and brings
 * them to one form. separatorOf picks the separator from the first line, columnName maps a heading
 * to a common name, and cellDate and cellNumber turn one cell into a value or say that it is none.
 * Slash dates are ambiguous, so slashNumbers gives the two numbers as written and the caller
 * supplies the order to cellDate. The functions share no state and work on ASCII characters alone,
 * whatever the locale.
 */
#include "csv_dialect.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "dates.h"
#include "numbers.h"

namespace bvl::cli {

namespace {

// Empty text is refused, so that a missing part, as in "/7/1987", does not pass as the number 0.
bool digits(std::string_view text) {
    if (text.empty()) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// Needs text that digits() has accepted. There is no overflow check: the callers here pass four
// digits at most.
int number(std::string_view text) {
    int n = 0;
    for (char ch : text) n = n * 10 + (ch - '0');
    return n;
}

// A date of the calendar from its numbers, of a four-digit year as
// parseDateText takes one.
std::optional<CalendarDate> calendarDate(int year, int month, int day) {
    if (year < 1000 || year > 9999 || !isCalendarDay(year, month, day)) return std::nullopt;
    return CalendarDate{year, month, day};
}

}  // namespace

std::string trimmed(std::string_view text) {
    size_t from = 0, to = text.size();
    // '\r' counts as blank, so the last cell of a line ending in "\r\n" loses it.
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
    while (from < to && blank(text[from])) ++from;
    while (to > from && blank(text[to - 1])) --to;
    return std::string(text.substr(from, to - from));
}

std::string lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// Counts each candidate outside quotes up to the first line end. "Date;High;Low" has two
// semicolons and no comma, so ';' is chosen.
char separatorOf(std::string_view bytes) {
    // The UTF-8 byte order mark is skipped.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const char kCandidates[] = {',', ';', '\t', '|'};
    long counts[4] = {0, 0, 0, 0};
    bool quoted = false;
    for (char ch : bytes) {
        // A doubled quote inside a quoted cell flips the flag twice and so leaves it as it was. A
        // line end within quotes does not end the first line.
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        if (ch == '\n') break;
        for (int i = 0; i < 4; ++i)
            if (ch == kCandidates[i]) ++counts[i];
    }
    int best = 0;
    // The strict comparison leaves a tie to the earlier candidate, and a line with no candidate at
    // all to the comma.
    for (int i = 1; i < 4; ++i)
        if (counts[i] > counts[best]) best = i;
    return kCandidates[best];
}

std::string separatorName(char separator) {
    if (separator == '\t') return "tab";
    return std::string("'") + separator + "'";
}

// "<VOL>" becomes "<vol>", then "vol", then "volume"; a name without an alias comes back trimmed
// and in lower case.
std::string columnName(std::string_view cell) {
    std::string name = lower(trimmed(cell));
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>')
        name = trimmed(name.substr(1, name.size() - 2));
    if (name == "vol") return "volume";
    if (name == "per") return "period";
    if (name == "symbol") return "ticker";
    return name;
}

std::optional<SlashOrder> slashOrderNamed(std::string_view text) {
    const std::string name = lower(std::string(text));
    if (name == "m/d/yyyy") return SlashOrder::MonthFirst;
    if (name == "d/m/yyyy") return SlashOrder::DayFirst;
    return std::nullopt;
}

// No range is checked here: "31/12/1987" gives 31 and 12, whichever is the month. A third slash
// falls into the year part and is refused by its digits test, as in "1/2/3/87".
std::optional<std::pair<int, int>> slashNumbers(std::string_view text) {
    const size_t first = text.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = text.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto a = text.substr(0, first), b = text.substr(first + 1, second - first - 1),
               year = text.substr(second + 1);
    if (!digits(a) || !digits(b) || a.size() > 2 || b.size() > 2 || year.size() != 4 ||
        !digits(year))
        return std::nullopt;
    return std::pair{number(a), number(b)};
}

std::optional<CalendarDate> cellDate(std::string_view text, SlashOrder order) {
    // An ISO date with a time (and a zone) behind it: the date alone.
    if (text.size() > 10 && text[4] == '-' && text[7] == '-' &&
        (text[10] == ' ' || text[10] == 'T'))
        text = text.substr(0, 10);
    // Dotted dates are day first whatever `order` says: "10.07.1987" is 10 July.
    if (text.size() == 10 && text[2] == '.' && text[5] == '.' && digits(text.substr(0, 2)) &&
        digits(text.substr(3, 2)) && digits(text.substr(6, 4)))
        return calendarDate(number(text.substr(6, 4)), number(text.substr(3, 2)),
                            number(text.substr(0, 2)));
    if (const auto pair = slashNumbers(text)) {
        const int year = number(text.substr(text.rfind('/') + 1));
        if (order == SlashOrder::MonthFirst) return calendarDate(year, pair->first, pair->second);
        if (order == SlashOrder::DayFirst) return calendarDate(year, pair->second, pair->first);
        // Without a settled order the date is not guessed, even where one number could only be a
        // day.
        return std::nullopt;
    }
    return parseDateText(text);
}

CellNumber cellNumber(std::string_view text, bool decimalComma) {
    std::string item = trimmed(text);
    if (item.empty() || item == "-" || lower(item) == "null") return {CellNumber::Kind::Empty};
    // With a decimal comma the dots are taken as grouping and dropped: "1.234,5" becomes "1234.5".
    if (decimalComma) {
        std::string plain;
        for (char ch : item)
            if (ch != '.') plain += ch == ',' ? '.' : ch;
        item = plain;
    }
    const auto wide = parseNumber(item);
    if (!wide) {
        // A number of more digits or a larger exponent than a double holds.
        double huge = 0;
        const char* end = item.data() + item.size();
        // from_chars takes no leading '+', so it is stepped over.
        const char* from = item.data() + (item[0] == '+' ? 1 : 0);
        const auto read = std::from_chars(from, end, huge);
        // The end must be reached too: "1e400" is a number too large, "1e400x" is no number.
        if (read.ec == std::errc::result_out_of_range && read.ptr == end && item[0] != '-')
            return {CellNumber::Kind::TooLarge};
        return {CellNumber::Kind::NotANumber};
    }
    if (*wide < 0) return {CellNumber::Kind::Negative};
    if (*wide > FLT_MAX) return {CellNumber::Kind::TooLarge};
    // The single is read from the text again, not narrowed from the double, and must still be
    // finite.
    const auto value = parseSingle(item);
    if (!value || !std::isfinite(*value)) return {CellNumber::Kind::TooLarge};
    return {CellNumber::Kind::Number, *value};
}

}  // namespace bvl::cli
