#include "title_main.h"

#include <optional>
#include <string>

#include "common_screens.h"
#include "logo_image.h"

namespace bvl {

namespace {

constexpr long kLogoSeconds = 5;
constexpr long kSecondsOfDay = 86400;

// Seconds since midnight of a time of day HH:MM:SS; nothing when the text is
// not such a time.
std::optional<long> secondsOfDay(const std::string& time) {
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return std::nullopt;
    long parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char hi = time[static_cast<size_t>(i * 3)];
        const char lo = time[static_cast<size_t>(i * 3 + 1)];
        if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return std::nullopt;
        parts[i] = (hi - '0') * 10 + (lo - '0');
    }
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Waits until the clock has moved on by `seconds`, sleeping to the next whole
// second between readings; each reading is the one the sleep woke by. A
// reading below the first one has passed midnight. A clock whose time cannot
// be read ends the wait.
void waitSeconds(Clock& clock, long seconds) {
    const std::optional<long> start = secondsOfDay(clock.time());
    if (!start) return;
    const long end = *start + seconds;
    for (;;) {
        std::optional<long> now = secondsOfDay(clock.sleepToNextSecond());
        if (!now) return;
        if (*now < *start) *now += kSecondsOfDay;
        if (*now >= end) return;
    }
}

// The logo of LOGO.DAT for five seconds; a file that is missing or cannot be
// read shows nothing and costs no wait.
void showLogo(Services& services) {
    std::optional<Picture> picture;
    try {
        picture = decodeLogo(services.files.readAll(kLogoFile));
    } catch (const FileError&) {
        return;
    }
    if (!picture) return;
    services.console.showPicture(*picture);
    waitSeconds(services.clock, kLogoSeconds);
}

}  // namespace

void bvlTitleMain(Services& services) {
    Console& console = services.console;
    // The display's own colours: this program reads no CONFIG.DAT.
    console.color(7, 0, 0);
    showLogo(services);
    console.clear();
    console.locate(5, 29);
    console.printLine("Brandoval");
    console.writeAt(24, 27, "PRESS ANY KEY TO CONTINUE");
    waitAnyKey(console);
    startProgram(services, "BVLHOME");
    noteMenuProgramMissing(services);
    console.clear();
    console.beep();
    console.locate(1, 1);
    console.printLine("PROGRAM BVLHOME IS NOT ON THE DEFAULT PROGRAM DRIVE");
    endToDos(Ending::Error);
}

}  // namespace bvl
