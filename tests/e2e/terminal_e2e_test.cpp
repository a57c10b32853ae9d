// The terminal device as a user's terminal sees it: the screen centred and
// its margin, a terminal that is too small, keys as terminals send them,
// colours on terminals of 256 and of 8 colours, a terminal without Unicode.
#include <sys/wait.h>

#include <memory>

#include "e2e_support.h"

namespace bvl::e2e {
namespace {

class TerminalE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLHOME");
        dir.write("CONFIG.DAT", configBytes());
    }

    std::unique_ptr<PtySession> home(int rows = 25, int cols = 80,
                                     std::vector<std::string> env = {}) {
        SessionOptions options = programIn("BVLHOME", dir);
        options.rows = rows;
        options.cols = cols;
        options.env = std::move(env);
        return std::make_unique<PtySession>(options);
    }

    TempDir dir;
};

TEST_F(TerminalE2e, ScreenIsCentredInALargerTerminalWithTheMarginInTheBorderColour) {
    auto s = home(30, 100);  // 2 rows above the screen, 10 columns to its left
    ASSERT_TRUE(s->waitForText(24, 30, "TYPE NUMBER OF YOUR SELECTION =>"));
    EXPECT_EQ(s->row(6), std::string(38, ' ') + "Brandoval");
    EXPECT_EQ(s->row(9), std::string(44, ' ') + "MAIN MENU");
    EXPECT_TRUE(s->waitUntil([&] { return s->cursorRow() == 24 && s->cursorCol() == 62; }))
        << s->dump();
    const CellColors whiteOnBlue{7, 4, false, false};
    EXPECT_EQ(s->colors(6, 39), whiteOnBlue);
    for (const auto& [row, col] :
         {std::pair{1, 1}, {2, 50}, {15, 10}, {15, 91}, {28, 50}, {30, 100}})
        EXPECT_EQ(s->colors(row, col).bg, 4) << row << "," << col;

    // The end: the shell's screen, in its own colours, with the message.
    s->send("9");
    ASSERT_TRUE(s->waitForExit().has_value());
    EXPECT_EQ(s->row(1), "BVL TERMINATED");
    EXPECT_EQ(s->cursorRow(), 2);
    EXPECT_EQ(s->cursorCol(), 1);
    for (const auto& [row, col] : {std::pair{1, 1}, {15, 91}, {30, 100}})
        EXPECT_EQ(s->colors(row, col).bg, -1) << row << "," << col;
}

TEST_F(TerminalE2e, TooSmallATerminalIsAskedToGrowAndTheScreenFollowsItsSize) {
    auto s = home(20, 70);
    ASSERT_TRUE(s->waitForTextAnywhere("at least 80 columns and 24 rows"));
    EXPECT_TRUE(s->waitForTextAnywhere("(it has 70 columns and 20 rows)"));
    EXPECT_FALSE(s->cursorVisible());

    s->resize(25, 80);
    ASSERT_TRUE(s->waitForText(4, 29, "Brandoval"));
    EXPECT_TRUE(s->waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));
    EXPECT_TRUE(s->cursorVisible());

    s->resize(23, 80);
    ASSERT_TRUE(s->waitForTextAnywhere("(it has 80 columns and 23 rows)"));
    s->resize(27, 90);
    ASSERT_TRUE(s->waitForText(5, 34, "Brandoval"));
    EXPECT_EQ(s->colors(1, 1).bg, 4);
    s->send("9");
    ASSERT_TRUE(s->waitForExit().has_value());
    EXPECT_EQ(s->row(1), "BVL TERMINATED");
}

// Each key reaches the menu as one key: one beep, whatever the terminal sends
// for it (an escape sequence that curses knows, one that it does not, UTF-8).
TEST_F(TerminalE2e, KeysArriveWholeOneBeepEach) {
    auto s = home();
    ASSERT_TRUE(s->waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));
    const struct {
        const char* name;
        const char* bytes;
    } keys[] = {
        {"Left (application mode)", "\x1bOD"},
        {"Left", "\x1b[D"},
        {"Ctrl+Left", "\x1b[1;5D"},
        {"Ins", "\x1b[2~"},
        {"Del", "\x1b[3~"},
        {"PgDn", "\x1b[6~"},
        {"Home", "\x1b[H"},
        {"F1", "\x1bOP"},
        {"F5", "\x1b[15~"},
        {"F1 of the Linux console", "\x1b[[A"},
        {"Esc", "\x1b"},
        {"Enter", "\r"},
        {"Backspace", "\x7f"},
        {"e acute", "\xc3\xa9"},
        {"0", "0"},
        {"8", "8"},
    };
    int bells = s->bells();
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        s->send(key.bytes);
        ++bells;
        ASSERT_TRUE(s->waitUntil([&] { return s->bells() >= bells; })) << s->dump();
    }
    // A key with a screen of its own: every beep before it has come by then.
    s->send("1");
    ASSERT_TRUE(s->waitForText(24, 10, "FILE BVLSTOK.EXE IS NOT ON THE PROGRAM DRIVE"));
    EXPECT_TRUE(s->waitUntil([&] { return s->bells() >= bells + 1; }));
    EXPECT_EQ(s->bells(), bells + 1);
    EXPECT_EQ(s->row(22), std::string(19, ' ') + "TYPE NUMBER OF YOUR SELECTION =>1");
}

// Bright white (the defaults screen shows its values in textColor2, 15):
// colour 15 of a 16-colour palette, or white in bold on an 8-colour terminal.
TEST_F(TerminalE2e, BrightColoursOnTerminalsOf256AndOf8Colours) {
    const struct {
        const char* term;
        CellColors value;
        int highestColour;
    } cases[] = {
        {"TERM=xterm-256color", {15, 4, false, false}, 15},
        {"TERM=xterm", {7, 4, true, false}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        auto s = home(25, 80, {c.term});
        ASSERT_TRUE(s->waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));
        s->send("5");
        ASSERT_TRUE(s->waitForTextAnywhere("HIGH INTENSITY WHITE"));
        ASSERT_TRUE(s->waitForTextAnywhere("▄▄▄▄▄▄▄▄▄▄"));  // CP437 220
        int values = 0;
        int highest = 0;
        for (int r = 1; r <= 25; ++r)
            for (int col = 1; col <= 80; ++col) {
                const CellColors colours = s->colors(r, col);
                highest = std::max({highest, colours.fg, colours.bg});
                if (s->glyph(r, col) != U' ' && colours == c.value) ++values;
            }
        EXPECT_GE(values, 10) << s->dump();
        EXPECT_EQ(highest, c.highestColour);
    }
}

// In a locale without UTF-8 the screen is plain ASCII; CP437's graphics are
// look-alikes, or the terminal's own line drawing where it has the shape
// (xterm has no solid block: 220, the lower half block, is "#").
TEST_F(TerminalE2e, WithoutUnicodeTheScreenIsPlainAscii) {
    auto s = home(25, 80, {"LANG=C"});
    ASSERT_TRUE(s->waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));
    EXPECT_EQ(s->row(4), std::string(28, ' ') + "Brandoval");
    s->send("5");
    ASSERT_TRUE(s->waitForTextAnywhere("HIGH INTENSITY WHITE"));
    ASSERT_TRUE(s->waitForTextAnywhere(std::string(80, '#')));
    for (int r = 1; r <= 25; ++r)
        for (int col = 1; col <= 80; ++col) {
            const char32_t g = s->glyph(r, col);
            EXPECT_TRUE(g == 0 || (g >= 0x20 && g < 0x7f)) << r << "," << col;
        }
}

}  // namespace
}  // namespace bvl::e2e
