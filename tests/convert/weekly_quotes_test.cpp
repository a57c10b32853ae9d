#include "weekly_quotes.h"

#include <gtest/gtest.h>

namespace bvl {
namespace {

// Six daily quotes with the given dates. Volumes are powers of two, so a
// week's volume tells which days were counted; the highest high and the
// lowest low lie inside the sequence, not at its ends.
std::vector<QuoteRecord> daily(const std::vector<std::string>& dates) {
    const float highs[] = {12, 15, 11, 19, 13, 14};
    const float lows[] = {8, 5, 9, 3, 7, 6};
    std::vector<QuoteRecord> quotes;
    for (size_t k = 0; k < dates.size(); ++k) {
        const float volume = static_cast<float>(1 << k);
        quotes.push_back({dates[k], volume, highs[k], lows[k], 10.0f + static_cast<float>(k)});
    }
    return quotes;
}

// The weekly quote of daily quotes first..last.
QuoteRecord week(const std::vector<QuoteRecord>& days, size_t first, size_t last) {
    QuoteRecord w{days[last].date, 0, -99999, 99999, days[last].close};
    for (size_t k = first; k <= last; ++k) {
        w.volume += days[k].volume;
        w.high = std::max(w.high, days[k].high);
        w.low = std::min(w.low, days[k].low);
    }
    return w;
}

TEST(WeeklyQuotes, WeeksAreBuiltFromTheirBeginningToTheirEnd) {
    struct Range {
        size_t first;
        size_t last;
    };
    struct Case {
        const char* what;
        std::vector<std::string> dates;
        std::vector<Range> weeks;
        // The same weeks worked out by hand from the volumes 1, 2, 4, 8, 16,
        // 32, the highs 12 15 11 19 13 14, the lows 8 5 9 3 7 6 and the
        // closes 10 to 15 of daily(): date, volume, high, low, close.
        std::vector<QuoteRecord> byHand;
    };
    // 850104 is a Friday, 850107 a Monday.
    const Case cases[] = {
        {"Monday to Friday, the Friday before not counted",
         {"850104", "850107", "850108", "850109", "850110", "850111"},
         {{1, 5}},
         {{"850111", 62, 19, 3, 15}}},
        {"the next Monday closes the week with the Thursday",
         {"850104", "850107", "850108", "850109", "850110", "850114"},
         {{1, 4}},
         {{"850110", 30, 19, 3, 14}}},
        {"no Monday quote: the Tuesday after a Friday begins the week",
         {"850103", "850104", "850108", "850109", "850110", "850111"},
         {{2, 5}},
         {{"850111", 60, 19, 3, 15}}},
        {"a Tuesday after a Thursday begins nothing",
         {"850102", "850103", "850108", "850109", "850110", "850111"},
         {},
         {}},
        {"no Monday at all", {"850109", "850110", "850111"}, {}, {}},
        {"two weeks",
         {"850107", "850110", "850114", "850115", "850117", "850118"},
         {{0, 1}, {2, 5}},
         {{"850110", 3, 15, 5, 11}, {"850118", 60, 19, 3, 15}}},
        // A week is given out only when a later quote closes it, or its
        // last quote is a Friday: the input ending on another day of a
        // begun week gives nothing for that week.
        {"a begun week whose input ends on its Thursday",
         {"850104", "850107", "850108", "850109", "850110"},
         {},
         {}},
        {"a begun week whose input ends on its Monday", {"850110", "850111", "850114"}, {}, {}},
        {"a closed week, then one ending on Thursday",
         {"850107", "850111", "850114", "850115", "850116", "850117"},
         {{0, 1}},
         {{"850111", 3, 15, 5, 11}}},
    };
    for (const auto& c : cases) {
        const auto days = daily(c.dates);
        std::vector<QuoteRecord> expected;
        for (const auto& r : c.weeks) expected.push_back(week(days, r.first, r.last));
        EXPECT_EQ(weeklyQuotes(days), expected) << c.what;
        EXPECT_EQ(weeklyQuotes(days), c.byHand) << c.what << ", by hand";
    }
}

TEST(WeeklyQuotes, HighAndLowStartFromTheirBoundsAndNothingElseBoundsThem) {
    const std::vector<QuoteRecord> days = {
        {"850107", 1, -150000, 150000, 1},
        {"850111", 2, -120000, 120000, 2},
    };
    const std::vector<QuoteRecord> expected = {{"850111", 3, -99999, 99999, 2}};
    EXPECT_EQ(weeklyQuotes(days), expected);
    EXPECT_TRUE(weeklyQuotes({}).empty());
}

}  // namespace
}  // namespace bvl
