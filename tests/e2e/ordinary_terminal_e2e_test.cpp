// The suite in the terminals people have: 80 x 24, Ctrl+Z and fg in a shell
// with job control, Ctrl+L, vt100's padded strings, no colours (NO_COLOR, a
// monochrome terminal), and a result that stays readable before a hand-over.
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "e2e_more.h"

namespace bvl::e2e {
namespace {

// The first row (from 1) whose text holds `part`; 0 when none does.
int rowWith(const PtySession& s, const std::string& part) {
    for (int r = 1; r <= s.rows(); ++r)
        if (s.row(r).find(part) != std::string::npos) return r;
    return 0;
}

class OrdinaryTerminalE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLHOME");
        dir.write("CONFIG.DAT", configBytes());
    }
    SessionOptions home(int rows = 25, std::vector<std::string> env = {}) {
        SessionOptions options = programIn("BVLHOME", dir);
        options.rows = rows;
        options.env = std::move(env);
        return options;
    }
    TempDir dir;
};

// 24 rows: rows 1-24 while nothing stands on row 25; the message and the
// prompt of row 25 bring rows 2-25; below 24 rows, the request to enlarge.
TEST_F(OrdinaryTerminalE2e, TwentyFourRowsShowTheRowsThatHoldTheCursorAndTheNewestMessage) {
    PtySession s(home(24));
    ASSERT_TRUE(s.waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>")) << s.dump();
    EXPECT_EQ(s.text(4, 29, 9), "Brandoval");
    EXPECT_TRUE(s.waitUntil([&] { return s.cursorRow() == 22 && s.cursorCol() == 52; }))
        << s.dump();
    // BVLSTOK is not installed: row 24's message and row 25's prompt.
    s.send("1");
    ASSERT_TRUE(s.waitForText(24, 10, "PRESS ANY KEY TO CONTINUE")) << s.dump();
    EXPECT_EQ(s.text(23, 10, 44), "FILE BVLSTOK.EXE IS NOT ON THE PROGRAM DRIVE");
    EXPECT_EQ(s.text(3, 29, 9), "Brandoval");  // one row up
    EXPECT_EQ(s.cursorRow(), 24);
    s.send("x");
    ASSERT_TRUE(s.waitForText(4, 29, "Brandoval")) << s.dump();
    EXPECT_TRUE(s.waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));

    s.resize(23, 80);
    ASSERT_TRUE(s.waitForTextAnywhere("to at least 80 columns and 24 rows")) << s.dump();
    s.resize(24, 80);
    ASSERT_TRUE(s.waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>")) << s.dump();
    s.send("9");
    ASSERT_TRUE(s.waitForExit().has_value());
    EXPECT_EQ(s.row(1), "BVL TERMINATED");
}

// Ctrl+Z in a shell with job control: the shell gets its screen and modes,
// fg draws the whole screen again in its colours, and the next screen is
// drawn on the configured background. Ctrl+L redraws and does nothing else.
TEST_F(OrdinaryTerminalE2e, CtrlZGivesTheShellItsTerminalAndFgRedrawsTheWholeScreen) {
    // An interactive shell, as the user has it.
    SessionOptions options;
    options.program = "/bin/bash";
    options.args = {"--norc", "--noprofile", "-i"};
    options.env = {"PS1=$ "};
    options.workDir = dir.path();
    PtySession s(options);
    ASSERT_TRUE(s.waitForTextAnywhere("$")) << s.dump();
    s.send("'" + (installDir() / "BVLHOME").string() + "'\r");
    ASSERT_TRUE(waitForMainMenu(s));
    const int bells = s.bells();
    const size_t before = s.output().size();
    s.send("\x0c");  // Ctrl+L
    ASSERT_TRUE(s.waitUntil([&] {
        return s.output().find("MAIN MENU", before) != std::string::npos && mainMenuShown(s);
    })) << s.dump();
    EXPECT_EQ(s.bells(), bells);

    s.send("\x1a");  // Ctrl+Z
    ASSERT_TRUE(s.waitForTextAnywhere("Stopped")) << s.dump();
    EXPECT_FALSE(s.altScreen());
    EXPECT_TRUE(s.cursorVisible());
    s.send("fg\r");
    ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && mainMenuShown(s); })) << s.dump();
    EXPECT_EQ(s.colors(4, 29).bg, 4);  // the configured blue, everywhere
    EXPECT_EQ(s.colors(25, 80).bg, 4);
    s.send("5");  // the defaults editor, drawn on blue too
    ASSERT_TRUE(s.waitForTextAnywhere("CURRENT BVL DEFAULTS")) << s.dump();
    EXPECT_EQ(s.colors(1, 1).bg, 4);
    EXPECT_EQ(s.colors(24, 1).bg, 4);
    s.send("7");
    ASSERT_TRUE(waitForMainMenu(s));
    s.send("9");
    ASSERT_TRUE(s.waitForTextAnywhere("BVL TERMINATED")) << s.dump();
    s.send("echo ended $?\r");
    ASSERT_TRUE(s.waitForTextAnywhere("ended 0")) << s.dump();
}

// vt100 and vt102 pad their strings ("$<5>"): tputs turns the padding into
// what the terminal needs, and no "$<" reaches the screen.
TEST_F(OrdinaryTerminalE2e, PaddedTerminalsShowCleanScreens) {
    for (const char* term : {"TERM=vt100", "TERM=vt102"}) {
        SCOPED_TRACE(term);
        PtySession s(home(24, {term}));
        ASSERT_TRUE(s.waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>")) << s.dump();
        EXPECT_EQ(s.text(4, 29, 9), "Brandoval");
        EXPECT_EQ(s.row(1), "");
        s.send("5");
        ASSERT_TRUE(s.waitForTextAnywhere("CURRENT BVL DEFAULTS")) << s.dump();
        EXPECT_EQ(s.output().find("$<"), std::string::npos);
        for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.row(r).find('$'), std::string::npos) << r;
        s.send("7");
        ASSERT_TRUE(s.waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>")) << s.dump();
        s.send("9");
        ASSERT_TRUE(s.waitForExit().has_value());
    }
}

// Without colours the values (the highlight colour) stay apart from the
// text: bold, the labels plain; no colour is sent.
TEST_F(OrdinaryTerminalE2e, WithoutColoursTheValuesStandOutInBold) {
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{"NO_COLOR=1"}, {"TERM=xterm-mono"}}) {
        SCOPED_TRACE(env[0]);
        PtySession s(home(25, env));
        ASSERT_TRUE(waitForMainMenu(s));
        s.send("5");
        ASSERT_TRUE(s.waitForTextAnywhere("BVL DATABASE DRIVE:")) << s.dump();
        const int row = rowWith(s, "BVL DATABASE DRIVE:");
        const int label = static_cast<int>(s.row(row).find("BVL")) + 1;
        const int value = static_cast<int>(s.row(row).find("C:")) + 1;
        ASSERT_GT(value, label);
        EXPECT_FALSE(s.colors(row, label).bold) << s.dump();
        EXPECT_TRUE(s.colors(row, value).bold) << s.dump();
        EXPECT_EQ(s.colors(row, label).bg, -1);
        EXPECT_EQ(s.colors(row, value).fg, -1);
        s.send("7");
        ASSERT_TRUE(waitForMainMenu(s));
        s.send("9");
        ASSERT_TRUE(s.waitForExit().has_value());
    }
}

// The export's counts come without a key wait just before the main menu:
// they stay at least about 1.5 seconds, or until a key, which is taken (a 9
// typed then does not end the main menu).
TEST(ResultOnScreenE2e, TheExportsCountsStayReadableBeforeTheMainMenu) {
    BVL_REQUIRE_INSTALLED("BVLHOME");
    BVL_REQUIRE_INSTALLED("BVLXPT");
    BVL_REQUIRE_SAMPLE();
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "a key" : "no key");
        SampleCopy disk;
        PtySession s(disk.session("BVLHOME"));
        ASSERT_TRUE(waitForMainMenu(s));
        s.send("6");
        ASSERT_TRUE(s.waitForText(10, 23, "TYPE NUMBER OF YOUR SELECTION: "));
        s.send("2");
        ASSERT_TRUE(s.waitForText(22, 10, "ENTER NUMBER OF QUOTES THROUGH LAST UPDATE "));
        s.send("5\r");
        ASSERT_TRUE(s.waitForText(5, 19, "TYPE SAMPLING PERIOD FOR DIF DATA (D,W,M) "));
        s.send("d");
        ASSERT_TRUE(s.waitForText(18, 18, "TYPE NUMBER OF YOUR SELECTION "));
        s.send("1");
        ASSERT_TRUE(s.waitForTextAnywhere("TYPE LETTER OF DRIVE ON WHICH DIF FILE"));
        s.send("c");
        ASSERT_TRUE(s.waitForText(10, 1, "ENTER PATH NAME OF FOLDER FOR DIF FILE (0 IF NONE) "));
        s.send("0\r");
        ASSERT_TRUE(s.waitForText(5, 17, "DIF FILE CREATED - PRESS ANY KEY TO CONTINUE "));
        s.send("x");
        ASSERT_TRUE(s.waitForText(1, 1, "DIF FILE CONTAINS  20  STOCKS AND  5  DATES PER STOCK"))
            << s.dump();
        const auto shown = std::chrono::steady_clock::now();
        EXPECT_EQ(s.text(12, 29, 22), "RETURNING TO MAIN MENU");
        if (keyed) s.send("9");
        ASSERT_TRUE(waitForMainMenu(s));
        const auto held = std::chrono::steady_clock::now() - shown;
        if (!keyed) {
            EXPECT_GE(held, std::chrono::milliseconds(1300));
        } else {
            // The 9 ended the wait and was taken: the main menu stays.
            EXPECT_FALSE(s.waitForExit(std::chrono::milliseconds(500)).has_value());
            EXPECT_TRUE(mainMenuShown(s));
        }
    }
}

}  // namespace
}  // namespace bvl::e2e
