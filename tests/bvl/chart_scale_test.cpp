// The chart's axes and its character form, without a database: round price
// ticks, month ticks, and what the canvas puts on a terminal's lines.
#include "chart_scale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart_data.h"
#include "chart_text.h"

namespace bvl::chart {
namespace {

using cli::CalendarDate;

TEST(ChartScale, PriceTicksAreRoundAndSpanTheRange) {
    const struct {
        double low, high;
        // The labels can outnumber this by one: in these cases it is the spaces between ticks that
        // stay within it. For -3.2 to 1.1 a step of 1 runs from -4 to 2 and makes six spaces, so 6
        // gets seven labels, while 5 falls back to a step of 2.
        int most;
        std::vector<std::string> labels;
    } cases[] = {
        {40.0, 47.75, 5, {"40", "42", "44", "46", "48"}},
        {40.0, 47.75, 9, {"40", "41", "42", "43", "44", "45", "46", "47", "48"}},
        {0.31, 0.88, 4, {"0.2", "0.4", "0.6", "0.8", "1.0"}},
        {100, 100, 5, {"95.0", "97.5", "100.0", "102.5", "105.0"}},
        {1234, 98765, 4, {"0", "25000", "50000", "75000", "100000"}},
        {-3.2, 1.1, 5, {"-4", "-2", "0", "2"}},
        {-3.2, 1.1, 6, {"-4", "-3", "-2", "-1", "0", "1", "2"}},
        {12.125, 12.375, 3, {"12.1", "12.2", "12.3", "12.4"}},
    };
    for (const auto& c : cases) {
        const PriceAxis axis = priceAxis(c.low, c.high, c.most);
        std::vector<std::string> labels;
        for (double tick : axis.ticks) labels.push_back(axis.label(tick));
        EXPECT_EQ(labels, c.labels) << c.low << " to " << c.high;
        // The ends round outwards so that no price falls off the axis: 12.125 to 12.375 with a
        // step of 0.1 is drawn from 12.1 to 12.4.
        EXPECT_LE(axis.bottom, c.low);
        EXPECT_GE(axis.top, c.high);
        // A step of 1, 2, 2.5 or 5 times a power of ten.
        const double mantissa = axis.step / std::pow(10.0, std::floor(std::log10(axis.step)));
        // Dividing by the power of ten at or below the step leaves a number from 1 up to 10: 25000
        // / 10000 is 2.5, and 0.2 / 0.1 is 2. Powers such as 0.1 have no exact double, hence the
        // tolerance.
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                    std::fabs(mantissa - 2.5) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
            << axis.step;
    }
}

TEST(ChartScale, HostileRangesGiveFewTicks) {
    // Two of these ranges have no width, so a step cannot come from high - low alone, and two
    // reach close to the largest float.
    for (auto [low, high] : std::vector<std::pair<double, double>>{
             {-3.4e38, 3.4e38}, {1e-30, 2e-30}, {0, 0}, {-1e-20, 1e-20}, {3.4e38, 3.4e38}}) {
        const PriceAxis axis = priceAxis(low, high, 6);
        EXPECT_GE(axis.ticks.size(), 2u) << low;
        EXPECT_LE(axis.ticks.size(), 8u) << low;
        // Written out in full, 3.4e38 takes 39 digits, so the limit of nine characters forces a
        // shorter form.
        for (double tick : axis.ticks) EXPECT_LE(axis.label(tick).size(), 9u) << tick;
        // Drawn in the least terminal, labels and all.
        ChartSeries s{
            "X", "", "D", {{{1987, 7, 1}, low, low, low, 1}, {{1987, 7, 2}, high, high, high, 1}}};
        std::string why;
        // One series alone may start at a close of 0, as the range of zeros does here; makeChart
        // refuses that when two series are compared.
        EXPECT_TRUE(
            chartText(makeChart({s}, false, why).value(), kTextMinColumns, kTextMinRows, true))
            << low;
    }
}

std::vector<CalendarDate> datesOf(const std::vector<int>& keys) {
    std::vector<CalendarDate> dates;
    // A key is year, month and day in one number: 19860924 gives 1986, then 198609 % 100 = 9, then
    // 24.
    for (int k : keys) dates.push_back({k / 10000, k / 100 % 100, k % 100});
    return dates;
}

std::string ticksText(const std::vector<DateTick>& ticks) {
    std::string out;
    for (const auto& t : ticks)
        out += std::to_string(t.place) + ":" + t.month + (t.year.empty() ? "" : "/" + t.year) + " ";
    return out;
}

TEST(ChartScale, MonthTicksStandAtEachMonthsFirstDate) {
    const auto dates = datesOf(
        {19860924, 19860930, 19861001, 19861015, 19861103, 19861201, 19870102, 19870202, 19870401});
    // Places 0 and 1 get no tick because the quotes begin late in September. March has no quote,
    // so Apr follows Feb. The year is written at the first tick and again where it changes.
    EXPECT_EQ(ticksText(monthTicks(dates, 1)), "2:Oct/1986 4:Nov 5:Dec 6:Jan/1987 7:Feb 8:Apr ");
    // The step counts calendar months, not months that have quotes: April is three after January
    // even though March is absent.
    EXPECT_EQ(ticksText(monthTicks(dates, 3)), "2:Oct/1986 6:Jan/1987 8:Apr ");
    EXPECT_EQ(ticksText(monthTicks(dates, 12)), "6:Jan/1987 ");
    // A first date in its month's first week begins that month.
    EXPECT_EQ(ticksText(monthTicks(datesOf({19870102, 19870202}), 1)), "0:Jan/1987 1:Feb ");
    // Within one month: one tick, at the first date.
    EXPECT_EQ(ticksText(monthTicks(datesOf({19870715, 19870716}), 1)), "0:Jul/1987 ");
    // Every second January over years of monthly quotes.
    std::vector<int> monthly;
    for (int y = 1985; y <= 1990; ++y)
        for (int m = 1; m <= 12; ++m) monthly.push_back(y * 10000 + m * 100 + 28);
    EXPECT_EQ(ticksText(monthTicks(datesOf(monthly), 24)), "12:Jan/1986 36:Jan/1988 60:Jan/1990 ");
    // The step grows until the ticks stand far enough apart: half a column
    // a month, every sixth month would stand 3 apart.
    EXPECT_EQ(ticksText(dateTicks(datesOf(monthly), 36, 4)),
              "12:Jan/1986 24:Jan/1987 36:Jan/1988 48:Jan/1989 60:Jan/1990 ");
    // There are 72 dates but 71 ticks: the first date, 28 January 1985, comes too late in its
    // month to begin it.
    EXPECT_EQ(monthTicks(datesOf(monthly), 1).size(), 71u);
}

// The close climbs by 1 a quote, with the high and low 1 to either side and the volume cycling
// through 1000, 2000 and 3000. Each month takes 20 quotes, so 60 end on 20 March; n must stay
// within 240 for the month to be valid.
Chart straightChart(int n) {
    ChartSeries s{"UP", "RISING CO", "D", {}};
    for (int i = 0; i < n; ++i)
        s.quotes.push_back(
            {{1987, 1 + i / 20, 1 + i % 20}, 11.0 + i, 9.0 + i, 10.0 + i, 1000.0 * (1 + i % 3)});
    std::string why;
    return makeChart({s}, false, why).value();
}

// Code points of a line, its escape sequences left out.
size_t widthOf(const std::string& line) {
    size_t n = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b') {
            while (i < line.size() && line[i] != 'm') ++i;
            // Here i rests on the closing 'm', and the loop's own ++i steps past it.
            continue;
        }
        // UTF-8 continuation bytes have 10 as their top bits and are passed over, so a character
        // of three bytes counts once.
        if ((static_cast<unsigned char>(line[i]) & 0xc0) != 0x80) ++n;
    }
    return n;
}

TEST(ChartText, FillsTheTerminalLessOneLineInItsColoursOrNone) {
    const Chart chart = straightChart(60);
    for (auto [columns, rows] : std::vector<std::pair<int, int>>{{80, 24}, {40, 12}, {132, 50}}) {
        for (bool color : {false, true}) {
            const std::string text = chartText(chart, columns, rows, color).value();
            std::vector<std::string> lines;
            // Only text ended by a newline becomes a line, so an unfinished last line would leave
            // the count below short.
            for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
                lines.push_back(text.substr(at, end - at));
            EXPECT_EQ(lines.size(), static_cast<size_t>(rows - 1)) << columns << "x" << rows;
            for (const auto& line : lines) EXPECT_LE(widthOf(line), static_cast<size_t>(columns));
            // The comparison works both ways: colour must bring escape sequences, and without it
            // there may not be a single one.
            EXPECT_EQ(text.find('\x1b') != std::string::npos, color);
            if (color) {
                EXPECT_NE(text.find("\x1b[0;36m"), std::string::npos);  // the close
                EXPECT_NE(text.find("\x1b[0;34m"), std::string::npos);  // the volume
            }
            // A rising close: the first dot row holds the last quote, top right.
            EXPECT_NE(lines[0].find("UP  Daily  RISING CO"), std::string::npos);
        }
    }
    // One column or one row less than the 40 by 12 drawn above is refused.
    EXPECT_FALSE(chartText(chart, 39, 24, false));
    EXPECT_FALSE(chartText(chart, 80, 11, false));
}

TEST(ChartData, BadQuotesAreNamedByTheirLine) {
    const DirectoryEntry entry{"A\x1b[2JCO", "A\x07", "D", 3, "870701", "870703", 0, ""};
    const struct {
        std::vector<QuoteRecord> quotes;
        const char* says;
    } cases[] = {
        {{{"870701", 1, 2, 1, 1}, {"871301", 1, 2, 1, 1}}, "quote 2: '871301' is not a date"},
        {{{"870701", 1, 2, 1, 1}, {"8707\x1b", 1, 2, 1, 1}}, "quote 2: '8707?' is not a date"},
        {{{"870702", 1, 2, 1, 1}, {"870701", 1, 2, 1, 1}},
         "quote 2: 1987-07-01 does not come after the quote before it"},
        {{{"870701", 1, 2, 1, 1}, {"870701", 1, 2, 1, 1}}, "quote 2: 1987-07-01 does not come"},
        {{{"870701", 1, HUGE_VALF, 1, 1}}, "quote 1: a number that is not finite"},
        {{{"870701", NAN, 2, 1, 1}}, "quote 1: a number that is not finite"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(chartSeries(entry, c.quotes, 0, 0, why));
        // Only the beginning is compared, so a case may leave off the end of its message.
        EXPECT_EQ(why.substr(0, std::string(c.says).size()), c.says);
    }
    std::string why;
    // The entry counts 3 quotes but one is passed: the series is built from the list, not from the
    // entry's count.
    const auto series = chartSeries(entry, {{"870701", 1, 2, 1, 1}}, 0, 0, why).value();
    EXPECT_EQ(series.ticker, "A?");  // no control code reaches a terminal
    EXPECT_EQ(series.name, "A?[2JCO");
    EXPECT_FALSE(makeChart({ChartSeries{"A", "", "D", {}}}, false, why));
    EXPECT_EQ(why, "A, D: no quotes to draw");
    // Two series are compared by scaling each first close to 100, which would divide by this 0.
    ChartSeries zero{"Z", "", "D", {{{1987, 7, 1}, 0, 0, 0, 0}}};
    EXPECT_FALSE(makeChart({series, zero}, false, why));
    EXPECT_EQ(why, "Z, D: its first close is 0, which cannot be scaled to 100");
}

TEST(ChartData, TwoSeriesShareOneDateAxisAndStartAt100) {
    ChartSeries a{"A", "", "D", {{{1987, 7, 1}, 0, 0, 20, 0}, {{1987, 7, 3}, 0, 0, 30, 0}}};
    ChartSeries b{"B", "", "D", {{{1987, 7, 2}, 0, 0, 50, 0}, {{1987, 7, 3}, 0, 0, 25, 0}}};
    std::string why;
    const Chart chart = makeChart({a, b}, false, why).value();
    EXPECT_TRUE(chart.indexed);
    EXPECT_EQ(chart.dates.size(), 3u);
    // The dates of both series merge into 1, 2 and 3 July. Series a has no quote on the 2nd and so
    // takes places 0 and 2; b takes 1 and 2.
    EXPECT_EQ(chart.places, (std::vector<std::vector<size_t>>{{0, 2}, {1, 2}}));
    EXPECT_DOUBLE_EQ(chart.close(0, 0), 100);
    EXPECT_DOUBLE_EQ(chart.close(0, 1), 150);
    EXPECT_DOUBLE_EQ(chart.close(1, 1), 50);
    // The closes scale to 30 / 20 * 100 = 150 and 25 / 50 * 100 = 50. The highs and lows are 0
    // here, so a result of 50 shows that they take no part in the extremes.
    EXPECT_DOUBLE_EQ(chart.lowest(), 50);
    EXPECT_DOUBLE_EQ(chart.highest(), 150);
}

}  // namespace
}  // namespace bvl::chart
