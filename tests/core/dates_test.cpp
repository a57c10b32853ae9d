#include "dates.h"

#include <gtest/gtest.h>

#include "test_machine.h"

namespace bvl {
namespace {

TEST(Dates, TradingDayCarriesTheWeekendBackToFriday) {
    struct Case {
        const char* date;
        long dayNumber;
        int weekday;
    };
    const Case cases[] = {
        {"850101", 725022, kTuesday},
        {"850104", 725025, kFriday},
        {"850105", 725025, kSaturday},
        {"850106", 725025, kSunday},
        {"850107", 725028, kMonday},
        {"880226", 726173, kFriday},
        {"880229", 726176, kMonday},
        {"880301", 726177, kTuesday},
        {"851231", 725386, kTuesday},
        {"860101", 725387, kWednesday},
        {"111111", 698306, kSaturday},
        // 1 January 1900 by these rules, which count 1900 as a leap year: a
        // Sunday, carried back to the Friday before.
        {"000101", 693973, kSunday},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tradingDay(c.date), (TradingDay{c.dayNumber, c.weekday})) << c.date;
    }
}

TEST(Dates, DayNumberAndWeekdayOfPlainDays) {
    EXPECT_EQ(dayNumber(1985, 1, 1), 725022);
    EXPECT_EQ(weekdayOf(725022), kTuesday);
    // Saturday 111111 has the day number before the carry.
    EXPECT_EQ(dayNumber(1911, 11, 11), 698307);
    EXPECT_EQ(weekdayOf(698307), kSaturday);
    // Consecutive day numbers run through the week.
    for (long n = 725022; n < 725022 + 14; ++n)
        EXPECT_EQ(weekdayOf(n), static_cast<int>((n - 725022 + kTuesday) % 7)) << n;
    // 1 January 1900 reads as the day after 31 December 1899.
    EXPECT_EQ(dayNumber(1900, 1, 1), dayNumber(1899, 12, 31) + 1);
}

TEST(Dates, CheckQuotesDate) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"870706", true},   {"870799", true},  {"850101", true},  {"991231", true},
        {"840706", false},  {"871306", false}, {"870006", false}, {"87070", false},
        {"8707061", false}, {"", false},       {"000101", false},
    };
    for (const auto& c : cases) EXPECT_EQ(checkQuotesDate(c.text), c.valid) << c.text;
}

// The one calendar of the suite: Gregorian leap years (1900 and 2100 are
// none, 2000 is one), and a date text a day only when it is six digits that
// name one.
TEST(Dates, TheCalendarsDaysAndDateTexts) {
    struct Case {
        const char* text;
        bool day;
    };
    const Case cases[] = {
        {"870710", true},  {"880229", true},  {"870229", false}, {"000229", false},
        {"991231", true},  {"870732", false}, {"871301", false}, {"870700", false},
        {"870001", false}, {"8707", false},   {"87O710", false}, {"8707100", false},
        {"870431", false}, {"870430", true},
    };
    for (const auto& c : cases) EXPECT_EQ(calendarDateParts(c.text).has_value(), c.day) << c.text;
    const auto parts = calendarDateParts("880229");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->year, 1988);
    EXPECT_EQ(parts->month, 2);
    EXPECT_EQ(parts->day, 29);

    EXPECT_TRUE(isLeapYear(1988));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_FALSE(isLeapYear(2100));
    EXPECT_FALSE(isLeapYear(1987));
    EXPECT_EQ(daysInMonth(1987, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(1987, 12), 31);
    EXPECT_FALSE(isCalendarDay(1987, 13, 1));
    EXPECT_FALSE(isCalendarDay(1987, 0, 1));

    EXPECT_EQ(dateText(1987, 7, 10), "870710");
    EXPECT_EQ(dateText(1901, 1, 1), "010101");
    EXPECT_EQ(isoDateText(1987, 7, 10), "1987-07-10");
}

TEST(Dates, TodayDateFromTheClock) {
    struct Case {
        const char* clock;
        const char* date;
    };
    const Case cases[] = {
        {"07-04-1987", "870704"}, {"01-01-2000", "000101"}, {"12-31-1999", "991231"}};
    for (const auto& c : cases) {
        test::TestClock clock;
        clock.dateText = c.clock;
        EXPECT_EQ(todayDate(clock), c.date) << c.clock;
    }
    test::TestClock y2k;
    y2k.dateText = "01-01-2000";
    const std::string today = todayDate(y2k);
    EXPECT_FALSE(checkQuotesDate(today));
    const DateParts parts = dateParts(today);
    EXPECT_EQ(parts.year, 1900);
    EXPECT_EQ(parts.month, 1);
    EXPECT_EQ(parts.day, 1);
    EXPECT_EQ(tradingDay(today).dayNumber, dayNumber(1900, 1, 1) - 2);
}

TEST(Dates, DamagedDateTextsGiveSomeDayOfTheirYearAndNeverReadOutside) {
    // Each text goes through a buffer of exactly its length, so that a read
    // past its end shows under the address sanitizer.
    const char* texts[] = {"",
                           "ABCDEF",
                           "8713",
                           "871399",
                           "87 1 5",
                           "8",
                           "87\xff\x80"
                           "01"};
    for (const char* text : texts) {
        const std::string exact(text);
        const TradingDay day = tradingDay(std::string_view(exact.data(), exact.size()));
        EXPECT_GE(day.weekday, 0) << text;
        EXPECT_LE(day.weekday, 6) << text;
        EXPECT_GE(day.dayNumber, dayNumber(1900, 1, 1) - 2) << text;
        EXPECT_LT(day.dayNumber, dayNumber(2000, 1, 1) + 100) << text;
        EXPECT_FALSE(checkQuotesDate(exact)) << text;
    }
    // A month outside 01-12 counts as January of that year.
    EXPECT_EQ(tradingDay("871399"), tradingDay("870199"));
    // A clock text that is too short gives no date rather than a crash.
    test::TestClock broken;
    broken.dateText = "7-4-87";
    EXPECT_EQ(todayDate(broken).size(), 6u);
}

}  // namespace
}  // namespace bvl
