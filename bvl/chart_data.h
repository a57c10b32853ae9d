// What a chart shows: the quotes of one datablock (or two, side by side),
// read from the datablock's records, checked for what a chart needs (dates
// of the calendar, rising; finite numbers), and the dates of both on one axis.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "date_argument.h"
#include "stock_database.h"

namespace bvl::chart {

struct ChartQuote {
    cli::CalendarDate date;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
};

struct ChartSeries {
    std::string ticker;  // UTF-8, control codes shown as '?'
    std::string name;
    std::string period;  // "D", "W" or "M"
    std::vector<ChartQuote> quotes;
};

// A DOS text (CP437) in UTF-8, control codes shown as '?' so that no byte
// of a damaged file reaches a terminal as a command; trailing blanks dropped.
std::string shownText(std::string_view cp437);

// 19870710 for 10 July 1987: dates as numbers that sort as the days do.
int dateKey(const cli::CalendarDate& date);

// The quotes of `records` (a datablock's, oldest first) from `from` to `to`
// (date keys, both taken in; 0 for no bound). Nothing, with the reason in
// `why` naming the quote line ("quote 12: ..."), when a date is not a day
// of the calendar, the dates do not rise, or a number is not finite.
std::optional<ChartSeries> chartSeries(const DirectoryEntry& entry,
                                       const std::vector<QuoteRecord>& records, int from, int to,
                                       std::string& why);

inline constexpr const char* kTitleJoint = "  vs  ";

struct Chart {
    std::vector<ChartSeries> series;  // one, or two compared
    // Every series scaled to 100 at its first quote (two series are).
    bool indexed = false;
    bool bars = false;                     // high-low-close bars, not the close as a line
    std::vector<cli::CalendarDate> dates;  // of all series, rising, once each
    // For each series, the place in `dates` of each of its quotes.
    std::vector<std::vector<size_t>> places;

    // The close (or high, low) as plotted: scaled to 100 when indexed.
    double close(size_t s, size_t i) const;
    double high(size_t s, size_t i) const;
    double low(size_t s, size_t i) const;
    // The lowest and highest value plotted.
    double lowest() const;
    double highest() const;
    double highestVolume() const;  // of the first series, the one whose volume is drawn
    // "AA  Daily  ALUMINUM CO OF AMERICA" for a series; the title is those of
    // all series, joined by kTitleJoint.
    std::string seriesTitle(size_t s) const;
    std::string title() const;
    // "1986-09-24 to 1987-07-09", and the scale when indexed.
    std::string subtitle() const;
};

// The chart of the series (one or two, each with a quote); two are indexed.
// Nothing, with the reason in `why`, when a series has no quote, or one to
// be indexed starts at a close of 0.
std::optional<Chart> makeChart(std::vector<ChartSeries> series, bool bars, std::string& why);

// "Daily", "Weekly", "Monthly".
const char* periodWord(std::string_view period);

}  // namespace bvl::chart
