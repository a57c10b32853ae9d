/*
 * Gives the host's local date and time as text and sleeps until the wall clock's next second.
 */
#include "platform/clock.h"

#include <ctime>

namespace bvl {

namespace {

std::string format(const char* pattern) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, pattern, &local);
    return buf;
}

}  // namespace

std::string HostClock::date() {
    return format("%m-%d-%Y");
}
std::string HostClock::time() {
    return format("%H:%M:%S");
}

void HostClock::sleepToNextSecond() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec pause{0, 1000000000L - now.tv_nsec};
    // On an exact second the pause is 1000000000 ns, which nanosleep refuses as out of range.
    if (pause.tv_nsec >= 1000000000L) pause.tv_nsec = 999999999L;
    // A signal leaves the time still to sleep in pause.
    while (nanosleep(&pause, &pause) != 0) {
    }
}

}  // namespace bvl
