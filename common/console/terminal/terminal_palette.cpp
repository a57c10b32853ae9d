#include "terminal_palette.h"

namespace bvl {

namespace {

// curses numbers its colours red first: 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan.
constexpr short kCursesOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

TerminalColor dosToTerminalColor(int dos, int colors) {
    const short base = kCursesOfDos[dos & 7];
    const bool bright = (dos & 8) != 0;
    if (!bright) return {base, false};
    if (colors >= 16) return {static_cast<short>(base + 8), false};
    return {base, true};
}

short dosToTerminalBackground(int dos, int colors) {
    const TerminalColor c = dosToTerminalColor(dos, colors);
    return c.color;
}

}  // namespace bvl
