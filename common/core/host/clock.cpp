#include "clock.h"

#include <ctime>

namespace bvl {

namespace {

// One clock for everything: the readings that the sleep goes by are the ones
// the time of day is read from (time() may still give the second before
// just after a boundary).
timespec now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

std::string format(std::time_t seconds, const char* pattern) {
    std::tm local{};
    localtime_r(&seconds, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, pattern, &local);
    return buf;
}

}  // namespace

std::string HostClock::date() {
    return format(now().tv_sec, "%m-%d-%Y");
}

std::string HostClock::time() {
    return format(now().tv_sec, "%H:%M:%S");
}

std::string HostClock::sleepToNextSecond() {
    const std::time_t start = now().tv_sec;
    for (;;) {
        const timespec t = now();
        // The next second reached, or the clock set back: the wait is over.
        if (t.tv_sec > start || t.tv_sec < start) return format(t.tv_sec, "%H:%M:%S");
        timespec pause{0, 1000000000L - t.tv_nsec};
        if (pause.tv_nsec >= 1000000000L) pause.tv_nsec = 999999999L;
        nanosleep(&pause, nullptr);  // a signal only makes the loop read the clock again
    }
}

}  // namespace bvl
