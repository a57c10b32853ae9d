// The PC's colours on a curses terminal.
#pragma once

namespace bvl {

struct TerminalColor {
    short color;  // a curses colour number
    bool bold;    // the bright half of the PC's colours, drawn bold
};

// DOS colour 0-15 (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 white, 8-15 their bright versions) on a terminal with `colors`
// colours: the bright ones from the 16-colour palette when there is one,
// else the base colour drawn bold.
TerminalColor dosToTerminalColor(int dos, int colors);

// The same as a background, which cannot be bold: 8-15 fall back to 0-7
// on a terminal of fewer than 16 colours.
short dosToTerminalBackground(int dos, int colors);

}  // namespace bvl
