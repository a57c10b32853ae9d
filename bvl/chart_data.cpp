/*
 * Turns a datablock's records into checked series and joins one or more of them into a chart on a
 * common row of dates. chartSeries checks and filters one datablock, then makeChart checks the
 * series together and works out where each quote stands on the date axis. The Chart methods rely
 * on those checks: they read first elements and divide by the first close without testing again.
 * Scaling to 100 happens when a value is asked for, so the stored quotes keep their own prices.
 */
#include "chart_data.h"

#include <algorithm>
#include <cmath>

#include "cp437.h"

namespace bvl::chart {

// Turns code page 437 into UTF-8, with '?' for control characters, so that text from a database
// cannot send control codes to a terminal. Trailing spaces are cut, inner ones stay.
std::string shownText(std::string_view cp437) {
    std::string out;
    for (char byte : cp437) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7f)
            out += '?';
        else
            out += utf8Of(code < 0x80 ? code : cp437ToUnicode(code));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

namespace {

bool finite(float value) {
    return std::isfinite(value);
}

}  // namespace

int dateKey(const cli::CalendarDate& date) {
    // 10 July 1987 gives 19870710. Keys sort as the dates do, and 0 is left free to mean "no
    // date".
    return date.year * 10000 + date.month * 100 + date.day;
}

// Any other period, not only the daily one, is called "Daily".
const char* periodWord(std::string_view period) {
    if (period == kWeekly) return "Weekly";
    if (period == kMonthly) return "Monthly";
    return "Daily";
}

std::optional<ChartSeries> chartSeries(const DirectoryEntry& entry,
                                       const std::vector<QuoteRecord>& records, int from, int to,
                                       std::string& why) {
    ChartSeries series{shownText(entry.ticker), shownText(entry.name), entry.period, {}};
    // Below every real key, so the first quote passes the order test.
    int previous = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const QuoteRecord& q = records[i];
        const std::string where = "quote " + std::to_string(i + 1) + ": ";
        // parseDateText also takes longer forms such as 1987-07-10; the length test keeps records
        // to six digits.
        const auto date = q.date.size() == 6 ? cli::parseDateText(q.date) : std::nullopt;
        if (!date) {
            why = where + "'" + shownText(q.date) + "' is not a date";
            return std::nullopt;
        }
        const int key = dateKey(*date);
        // Equal dates are refused as well, so each date occurs once in a series.
        if (key <= previous) {
            why = where + cli::isoText(*date) + " does not come after the quote before it";
            return std::nullopt;
        }
        previous = key;
        if (!finite(q.high) || !finite(q.low) || !finite(q.close) || !finite(q.volume)) {
            why = where + "a number that is not finite";
            return std::nullopt;
        }
        // The range is applied after the checks, so a bad quote refuses the datablock even if it
        // lies outside the range. Both ends are included.
        if ((from != 0 && key < from) || (to != 0 && key > to)) continue;
        series.quotes.push_back({*date, q.high, q.low, q.close, q.volume});
    }
    return series;
}

std::optional<Chart> makeChart(std::vector<ChartSeries> series, bool bars, std::string& why) {
    Chart chart;
    chart.bars = bars;
    // More than one series means scaled prices, which is why each first close is then tested
    // below.
    chart.indexed = series.size() > 1;
    for (const auto& s : series) {
        const std::string label = s.ticker + ", " + s.period;
        if (s.quotes.empty()) {
            why = label + ": no quotes to draw";
            return std::nullopt;
        }
        // Written as a negation so that a NaN would be refused along with 0.
        if (chart.indexed && !(std::fabs(s.quotes.front().close) > 0)) {
            why = label + ": its first close is 0, which cannot be scaled to 100";
            return std::nullopt;
        }
    }
    // The sorted union of all dates becomes the axis. With dates 1, 3 in one series and 2, 3 in
    // the other, the axis is 1, 2, 3 and the places are 0, 2 and 1, 2.
    std::vector<int> keys;
    for (const auto& s : series)
        for (const auto& q : s.quotes) keys.push_back(dateKey(q.date));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const auto& s : series) {
        std::vector<size_t> places;
        for (const auto& q : s.quotes)
            places.push_back(static_cast<size_t>(
                std::lower_bound(keys.begin(), keys.end(), dateKey(q.date)) - keys.begin()));
        chart.places.push_back(std::move(places));
    }
    // Takes a key apart again: 19870710 gives 1987, 7 and 10.
    for (int key : keys) chart.dates.push_back({key / 10000, key / 100 % 100, key % 100});
    // Moved only now, because the loops above still read `series`.
    chart.series = std::move(series);
    return chart;
}

namespace {

// With a first close of 50, a value of 55 becomes 110. Highs and lows are scaled by the first
// close too, so a bar keeps its proportions.
double scaled(const Chart& chart, size_t s, double value) {
    return chart.indexed ? value * 100.0 / chart.series[s].quotes.front().close : value;
}

}  // namespace

double Chart::close(size_t s, size_t i) const {
    return scaled(*this, s, series[s].quotes[i].close);
}
double Chart::high(size_t s, size_t i) const {
    return scaled(*this, s, series[s].quotes[i].high);
}
double Chart::low(size_t s, size_t i) const {
    return scaled(*this, s, series[s].quotes[i].low);
}

// Lows count only when bars are drawn; otherwise the scale fits the closes alone. Infinity as the
// start lets the first value replace it.
double Chart::lowest() const {
    double out = HUGE_VAL;
    for (size_t s = 0; s < series.size(); ++s)
        for (size_t i = 0; i < series[s].quotes.size(); ++i)
            out = std::min({out, close(s, i), bars ? low(s, i) : close(s, i)});
    return out;
}

double Chart::highest() const {
    double out = -HUGE_VAL;
    for (size_t s = 0; s < series.size(); ++s)
        for (size_t i = 0; i < series[s].quotes.size(); ++i)
            out = std::max({out, close(s, i), bars ? high(s, i) : close(s, i)});
    return out;
}

// Looks at the first series only; a compared one adds nothing to the volume.
double Chart::highestVolume() const {
    double out = 0;
    for (const auto& q : series.front().quotes) out = std::max(out, q.volume);
    return out;
}

std::string Chart::seriesTitle(size_t s) const {
    const ChartSeries& one = series[s];
    return one.ticker + "  " + periodWord(one.period) + (one.name.empty() ? "" : "  " + one.name);
}

std::string Chart::title() const {
    std::string out;
    for (size_t s = 0; s < series.size(); ++s) out += (s ? kTitleJoint : "") + seriesTitle(s);
    return out;
}

std::string Chart::subtitle() const {
    // Needs at least one date, which makeChart ensures for any list of series that is not empty.
    std::string out = cli::isoText(dates.front()) + " to " + cli::isoText(dates.back());
    if (indexed) out += ", each close scaled to 100 at its first quote";
    return out;
}

}  // namespace bvl::chart
