/*
 * Checks how DOS colour numbers become curses colours, which order red and blue differently, and
 * how the bright half, 8 to 15, depends on the terminal. With sixteen colours or more, bright is
 * the base colour plus 8 and never bold; with eight, it is the base colour with bold set.
 */
#include "terminal_palette.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace bvl {
namespace {

TEST(TerminalPalette, DosColoursOnTerminalsOfSixteenAndOfEightColours) {
    const struct {
        int dos;
        short on16;
        short on8;
        bool boldOn8;
    } cases[] = {
        {0, COLOR_BLACK, COLOR_BLACK, false},     {1, COLOR_BLUE, COLOR_BLUE, false},
        {2, COLOR_GREEN, COLOR_GREEN, false},     {3, COLOR_CYAN, COLOR_CYAN, false},
        {4, COLOR_RED, COLOR_RED, false},         {5, COLOR_MAGENTA, COLOR_MAGENTA, false},
        {6, COLOR_YELLOW, COLOR_YELLOW, false},   {7, COLOR_WHITE, COLOR_WHITE, false},
        {8, 8 + COLOR_BLACK, COLOR_BLACK, true},  {9, 8 + COLOR_BLUE, COLOR_BLUE, true},
        {12, 8 + COLOR_RED, COLOR_RED, true},     {14, 8 + COLOR_YELLOW, COLOR_YELLOW, true},
        {15, 8 + COLOR_WHITE, COLOR_WHITE, true},
    };
    for (const auto& c : cases) {
        const TerminalColor on256 = dosToTerminalColor(c.dos, 256);
        EXPECT_EQ(on256.color, c.on16) << c.dos;
        EXPECT_FALSE(on256.bold) << c.dos;
        const TerminalColor on8 = dosToTerminalColor(c.dos, 8);
        EXPECT_EQ(on8.color, c.on8) << c.dos;
        EXPECT_EQ(on8.bold, c.boldOn8) << c.dos;
        // A background has no bold to fall back on, so on eight colours a bright one becomes its
        // dark base: 12 gives plain COLOR_RED.
        EXPECT_EQ(dosToTerminalBackground(c.dos, 16), c.on16) << c.dos;
        EXPECT_EQ(dosToTerminalBackground(c.dos, 8), c.on8) << c.dos;
    }
}

}  // namespace
}  // namespace bvl
