// The host's clock: the time of day that a sleep to the next second gives,
// and the one read right after it, are of the new second.
#include <gtest/gtest.h>

#include <ctime>

#include "clock.h"

namespace bvl {
namespace {

std::string timeOfDay(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

std::time_t realNow() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec;
}

TEST(HostClock, TheTimeOfDayAfterASleepIsThatOfTheNextSecond) {
    HostClock clock;
    for (int turn = 0; turn < 2; ++turn) {
        const std::time_t before = realNow();
        const std::string woke = clock.sleepToNextSecond();
        const std::string read = clock.time();
        const std::time_t after = realNow();
        if (timeOfDay(after) < timeOfDay(before)) continue;  // midnight passed
        EXPECT_GE(woke, timeOfDay(before + 1));
        EXPECT_LE(woke, timeOfDay(after));
        EXPECT_GE(read, woke);
    }
}

TEST(HostClock, TheDateIsMonthDayAndFourDigitYear) {
    const std::string date = HostClock().date();
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[2], '-');
    EXPECT_EQ(date[5], '-');
}

}  // namespace
}  // namespace bvl
