/*
 * Gathers every fault in a datablock's text as a line number and a sentence, going on after a bad
 * line. examineDatablock splits the bytes, reads the header, then takes each quote line through
 * unreadable (form and numbers) and examineQuote (date, order, weekend, high, low and close),
 * which adds to the same DatablockLines. periodDisagreements works on quotes already read: it
 * gathers the daily ones into weeks or months by periodKey and compares each weekly or monthly
 * quote with its period. It needs the daily quotes in rising date order.
 */
#include "datablock_findings.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "dates.h"
#include "items.h"
#include "numbers.h"

namespace bvl {

namespace {

// In the order of a quote line's items, so that an item's index picks its name.
constexpr const char* kQuoteItems[] = {"date", "volume", "high", "low", "close"};

// A real as the files write it, without its blanks.
std::string shownNumber(float value) {
    std::string text = realItem(value);
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? text : text.substr(first, last - first + 1);
}

std::string_view trimmed(std::string_view item) {
    const size_t first = item.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return item.substr(first, item.find_last_not_of(" \t") - first + 1);
}

bool blankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

long dayNumberOf(std::string_view date) {
    const DateParts parts = dateParts(date);
    return dayNumber(parts.year, parts.month, parts.day);
}

const char* weekdayName(int weekday) {
    return weekday == kSaturday ? "Saturday" : "Sunday";
}

// What is wrong with a quote line that does not read; nothing when it reads.
std::optional<std::string> unreadable(std::string_view line) {
    if (line.find('\0') != std::string_view::npos) return "the line holds a NUL byte";
    const auto items = splitItems(line);
    if (items.size() < 5)
        return std::to_string(items.size()) + " item" + (items.size() == 1 ? "" : "s") +
               ", a quote has five (date, volume, high, low, close)";
    // Starts at 1 because the date is left to examineQuote: a line with a bad date but good
    // numbers still gives a quote. Items past the fifth are not looked at.
    for (size_t n = 1; n < 5; ++n)
        if (!parseSingle(items[n]))
            return std::string("the ") + kQuoteItems[n] + " '" + shownItem(trimmed(items[n])) +
                   "' is not a number";
    return std::nullopt;
}

// The findings of a quote that reads, against the one before it in order.
void examineQuote(const QuoteRecord& quote, int line, const QuoteRecord* before, int beforeLine,
                  std::string_view period, DatablockLines& out) {
    // Without a day of the calendar neither order nor weekday can be judged, so the check of this
    // quote ends here. The quote itself stays in out.quotes, so code that uses them must test the
    // dates or allRead.
    if (!isCalendarDate(quote.date)) {
        out.findings.push_back({line, "the date '" + shownItem(quote.date) +
                                          "' is not a date YYMMDD of the calendar"});
        out.allRead = false;
        return;
    }
    // Six digits compare as text in date order, and a repeated date is a finding too. The caller
    // takes this quote as the next `before` even when it steps back, so 870710, 870703, 870706
    // gives one finding, on the second line.
    if (before && isCalendarDate(before->date) && quote.date <= before->date) {
        out.findings.push_back({line, "the date " + quote.date + " does not come after " +
                                          before->date + " of line " + std::to_string(beforeLine) +
                                          " (dates not strictly rising)"});
        out.inOrder = false;
    }
    if (period == kDaily) {
        const int weekday = weekdayOf(dayNumberOf(quote.date));
        if (weekday == kSaturday || weekday == kSunday)
            out.findings.push_back({line, "a daily quote on a " +
                                              std::string(weekdayName(weekday)) + " (" +
                                              quote.date + ")"});
    }
    // At most one finding: once the high is below the low, no close could lie between them.
    // Neither this nor a weekend changes allRead or inOrder.
    if (quote.high < quote.low)
        out.findings.push_back({line, "the high " + shownNumber(quote.high) + " is below the low " +
                                          shownNumber(quote.low)});
    else if (quote.close < quote.low || quote.close > quote.high)
        out.findings.push_back({line, "the close " + shownNumber(quote.close) +
                                          " lies outside the low " + shownNumber(quote.low) +
                                          " and the high " + shownNumber(quote.high)});
}

// Whether two reals agree as far as the files keep them (seven digits).
bool agree(float a, float b) {
    // The tolerance grows with the larger value, but for values below 1 it stays at 0.000002.
    // 1234567 and 1234569 agree (2 against about 2.47 allowed); 1234567 and 1234570 do not.
    const double scale = std::max({1.0, std::fabs(double(a)), std::fabs(double(b))});
    return std::fabs(double(a) - double(b)) <= 2e-6 * scale;
}

// The key of a date's period: the day number of its week's Monday, or its
// year and month.
long periodKey(std::string_view period, std::string_view date) {
    if (period == kWeekly) {
        const long day = dayNumberOf(date);
        // (weekday + 6) % 7 is the number of days since Monday: 0 for Monday, 6 for Sunday, so a
        // Sunday belongs to the week before it. Friday 870710 is day 725,942, less 4 gives Monday,
        // 725,938.
        return day - (weekdayOf(day) + 6) % 7;
    }
    const DateParts parts = dateParts(date);
    return parts.year * 100L + parts.month;
}

// `days` is 0 only in an entry that the map has just made; periodDisagreements knows by it when to
// set the starting values.
struct PeriodOfDays {
    QuoteRecord quote;  // the date and close of the last day, the sums
    size_t days = 0;
};

}  // namespace

std::string shownItem(std::string_view item) {
    constexpr size_t kMost = 20;
    std::string shown;
    for (size_t i = 0; i < item.size() && i < kMost; ++i) {
        const auto ch = static_cast<unsigned char>(item[i]);
        shown += ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?';
    }
    if (item.size() > kMost) shown += "...";
    return shown;
}

bool isCalendarDate(std::string_view date) {
    return calendarDateParts(date).has_value();
}

DatablockLines examineDatablock(std::string_view bytes, std::string_view period) {
    DatablockLines out;
    const auto lines = splitLines(bytes);
    if (lines.empty()) {
        out.findings.push_back({1, "the file is empty: no header line"});
        return out;
    }
    if (lines[0].text.find('\0') == std::string_view::npos)
        if (auto parsed = parseDatablock(bytes.substr(0, lines[0].end), 0))
            out.header = parsed->header;
    if (!out.header)
        out.findings.push_back({1,
                                "the header line does not read (eight items: capacity, "
                                "headroom and six of the suite's other programs)"});
    size_t last = lines.size();
    while (last > 1 && blankLine(lines[last - 1].text)) --last;
    out.quoteLines = last - 1;
    // A header that does not read makes allRead false from the start, and through it inOrder,
    // however good the quote lines are.
    out.allRead = out.header.has_value();
    out.inOrder = true;
    // The last quote with a date of the calendar, by its place in `quotes`.
    std::optional<size_t> before;
    int beforeLine = 0;
    for (size_t i = 1; i < last; ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::string_view text = lines[i].text;
        if (const auto why = unreadable(text)) {
            out.findings.push_back({line, *why});
            out.allRead = false;
            continue;
        }
        // The result is used without a test, so unreadable must refuse whatever parseQuote
        // refuses.
        out.quotes.push_back(*parseQuote(text));
        const QuoteRecord quote = out.quotes.back();
        // `before` is kept as an index because push_back may move the quotes; the pointer made
        // from it serves this call only.
        examineQuote(quote, line, before ? &out.quotes[*before] : nullptr, beforeLine, period, out);
        if (isCalendarDate(quote.date)) {
            before = out.quotes.size() - 1;
            beforeLine = line;
        }
    }
    // Rising dates among the lines that read say nothing about the place of those that do not.
    out.inOrder = out.inOrder && out.allRead;
    return out;
}

std::vector<LineFinding> periodDisagreements(std::string_view period,
                                             const std::vector<QuoteRecord>& periodQuotes,
                                             const std::vector<int>& lines,
                                             const std::vector<QuoteRecord>& daily,
                                             const std::string& dailyName) {
    std::vector<LineFinding> found;
    if ((period != kWeekly && period != kMonthly) || daily.empty()) return found;
    // One daily date off the calendar stops the whole comparison: its volume and prices could not
    // be put in the right period.
    for (const auto& day : daily)
        if (!isCalendarDate(day.date)) return found;
    // The daily quotes period by period.
    std::map<long, PeriodOfDays> periods;
    for (const auto& day : daily) {
        PeriodOfDays& p = periods[periodKey(period, day.date)];
        // The high starts very low and the low very high, so that the first day's values replace
        // them. Date and close are overwritten day by day and end as those of the last one.
        if (p.days == 0) p.quote = QuoteRecord{day.date, 0, -99999, 99999, day.close};
        p.quote.date = day.date;
        p.quote.close = day.close;
        p.quote.volume += day.volume;
        p.quote.high = std::max(p.quote.high, day.high);
        p.quote.low = std::min(p.quote.low, day.low);
        ++p.days;
    }
    const long firstPeriod = periodKey(period, daily.front().date);
    const char* what = period == kWeekly ? "week" : "month";
    const std::string kind = period == kWeekly ? "weekly" : "monthly";
    for (size_t i = 0; i < periodQuotes.size(); ++i) {
        const QuoteRecord& q = periodQuotes[i];
        if (!isCalendarDate(q.date)) continue;
        const long key = periodKey(period, q.date);
        // Only a period that the daily quotes hold whole.
        if (key <= firstPeriod || q.date > daily.back().date) continue;
        const int line = i < lines.size() ? lines[i] : 0;
        const std::string head = "warning: the " + kind + " quote of " + q.date;
        const auto days = periods.find(key);
        // The daily quotes run past this period on both sides, yet none falls in it.
        if (days == periods.end()) {
            found.push_back({line, head + " has no daily quote of its " + what + " in " +
                                       dailyName + " (it may have been entered by hand)"});
            continue;
        }
        const QuoteRecord& d = days->second.quote;
        std::string differs;
        auto add = [&](const std::string& item, const std::string& mine,
                       const std::string& dailyText) {
            differs += (differs.empty() ? "" : ", ") + item + " " + mine +
                       " (the daily quotes: " + dailyText + ")";
        };
        // The items that differ are joined into one finding for the quote.
        if (q.date != d.date) add("date", q.date, d.date);
        if (!agree(q.volume, d.volume)) add("volume", shownNumber(q.volume), shownNumber(d.volume));
        if (!agree(q.high, d.high)) add("high", shownNumber(q.high), shownNumber(d.high));
        if (!agree(q.low, d.low)) add("low", shownNumber(q.low), shownNumber(d.low));
        if (!agree(q.close, d.close)) add("close", shownNumber(q.close), shownNumber(d.close));
        if (!differs.empty())
            found.push_back({line, head + " disagrees with the daily quotes of its " + what +
                                       " in " + dailyName + ": " + differs +
                                       " (it may have been entered by hand)"});
    }
    return found;
}

}  // namespace bvl
