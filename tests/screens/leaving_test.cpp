/*
 * Checks how the programs pause and leave: waiting for any key, handing over to BVLHOME, and
 * ending to DOS when BVLHOME or the configuration cannot be reached. The test machine runs each
 * step and reports how it ended, the frames recorded at each wait for a key, and the last screen.
 * An empty list of frames therefore proves that no key was waited for. Text is written before each
 * call so that the tests can tell a cleared screen from a kept one.
 */
#include <gtest/gtest.h>

#include "common_screens.h"
#include "copy_screens.h"
#include "dif_screens.h"
#include "home_screens.h"
#include "quotes_screens.h"
#include "test_machine.h"

namespace bvl {
namespace {

using test::RunEnd;
using test::TestMachine;

// Rows 1-24 of a screen, trailing blanks removed, from `first` to `last`.
std::vector<std::string> rows(const Screen& s, int first, int last) {
    // Both ends are included, and the first element is row `first`, so the result compares
    // directly with a list of expected lines.
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) out.push_back(s.trimmedRow(r));
    return out;
}

TEST(WaitAnyKey, ReturnsTheFirstKeyOfAnyKindAndWritesNothing) {
    // Extended keys, Esc and a plain character all count: none is filtered out or treated as a
    // cancel.
    for (const Key& key : {extendedKey(kScanF1), extendedKey(kScanDel), kEsc, Key("x")}) {
        TestMachine m;
        Key got;
        const auto run = m.run(
            [&](Services& s) {
                s.console.writeAt(5, 5, "PRESS ANY KEY TO CONTINUE ");
                got = waitAnyKey(s.console);
            },
            {key, "y"});
        EXPECT_EQ(got, key);
        // The script holds a second key, "y". A single frame shows that only one key was waited
        // for and the other left unread.
        ASSERT_EQ(run.frames.size(), 1u);
        EXPECT_EQ(run.last, run.frames[0].screen);
        EXPECT_EQ(run.totalBeeps(), 0);
    }
}

// Runs returnToMainMenu of `program` after writing a line of the program's
// last screen.
test::RunResult leave(TestMachine& m, const ProgramScreens& program,
                      const std::vector<Key>& keys = {}) {
    // The machine comes from the caller, who can take BVLHOME off it before the run; how the
    // program ended is read from the result.
    return m.run(
        [&](Services& s) {
            s.console.writeAt(3, 1, "LAST SCREEN OF THE PROGRAM");
            returnToMainMenu(s, program);
        },
        keys);
}

TEST(ReturnToMainMenu, HandsOverToBvlHomeAfterTheLeavingText) {
    struct Case {
        const ProgramScreens& program;
        const char* name;
        std::string row3;   // the program's own screen, kept or cleared
        std::string row12;  // the leaving text
    };
    // The programs differ in two ways. BVLQT clears its screen before the leaving text, BVLXPT
    // writes the text and keeps its screen, and BVLXFER keeps its screen and writes nothing.
    const Case cases[] = {
        {kQuotesScreens, "BVLQT", "", "                            RETURNING TO MAIN MENU"},
        {kDifScreens, "BVLXPT", "LAST SCREEN OF THE PROGRAM",
         "                            RETURNING TO MAIN MENU"},
        {kCopyScreens, "BVLXFER", "LAST SCREEN OF THE PROGRAM", ""},
    };
    for (const auto& c : cases) {
        TestMachine m;
        const auto run = leave(m, c.program);
        // The end of the run and the started program are checked together: leaving counts only as
        // a handover, and only to BVLHOME.
        EXPECT_EQ(run.end, RunEnd::Handover) << c.name;
        EXPECT_EQ(run.startedProgram, "BVLHOME") << c.name;
        EXPECT_TRUE(run.frames.empty()) << c.name;
        EXPECT_EQ(run.last.trimmedRow(3), c.row3) << c.name;
        EXPECT_EQ(run.last.trimmedRow(12), c.row12) << c.name;
        EXPECT_EQ(run.totalBeeps(), 0) << c.name;
    }
}

TEST(ReturnToMainMenu, WithoutBvlHomeEachProgramShowsItsFailureScreenAndEndsToDos) {
    struct Case {
        const ProgramScreens& program;
        const char* name;
        int firstRow;
        std::vector<std::string> shown;  // from firstRow on
        int cursorRow;
    };
    // The two empty strings are the blank rows below the message. The cursor ends three rows below
    // it, one for the message's line end and two for the empty lines: from 10 to 13 and from 1 to
    // 4.
    const Case cases[] = {
        {kQuotesScreens,
         "BVLQT",
         10,
         {"CANNOT ACCESS PROGRAM BVLHOME - RETURNING TO DOS", "", ""},
         13},
        {kDifScreens, "BVLXPT", 1, {"CANNOT RUN BVL MENU PROGRAM - EXITING TO DOS", "", ""}, 4},
    };
    for (const auto& c : cases) {
        TestMachine m;
        // Must come before the run, since the attempt to start BVLHOME is what has to fail.
        m.programs.installed.erase("BVLHOME");
        const auto run = leave(m, c.program);
        EXPECT_EQ(run.end, RunEnd::EndToDos) << c.name;
        EXPECT_TRUE(run.frames.empty()) << c.name;
        // The last of the listed rows, inclusive: 10 + 3 - 1 = 12 for BVLQT. The loop below skips
        // this span and expects the other rows to be blank.
        const int lastRow = c.firstRow + static_cast<int>(c.shown.size()) - 1;
        EXPECT_EQ(rows(run.last, c.firstRow, lastRow), c.shown) << c.name;
        // The screen was cleared: nothing else is left on it.
        for (int r = 1; r <= 25; ++r) {
            if (r >= c.firstRow && r <= lastRow) continue;
            EXPECT_EQ(run.last.trimmedRow(r), "") << c.name << r;
        }
        EXPECT_EQ(run.last.cursorRow, c.cursorRow) << c.name;
        EXPECT_EQ(run.last.cursorCol, 1) << c.name;
    }
}

// BVLXFER differs from the two programs above in that it stops for an Enter, so this test has keys
// and looks at the waiting screen as well as the last one.
TEST(ReturnToMainMenu, WithoutBvlHomeTheCopyWaitsForEnterBeforeItEndsToDos) {
    TestMachine m;
    m.programs.installed.erase("BVLHOME");
    const auto run = leave(m, kCopyScreens, {"n", "o", kEnter});
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    // One frame for each of "n", "o" and Enter: the letters do not end the wait.
    ASSERT_EQ(run.frames.size(), 3u);
    const Screen& waiting = run.frames[0].screen;
    EXPECT_EQ(rows(waiting, 1, 5), (std::vector<std::string>{
                                       "", "MENU PROGRAM (BVLHOME.EXE) IS NOT ON THE DEFAULT DRIVE",
                                       "", "PRESS ENTER TO CONTINUE", ""}));
    EXPECT_EQ(waiting.cursorRow, 4);
    // The prompt is 23 characters long and has no blank after it, so the cursor waits at column 24
    // and typed text joins the last word.
    EXPECT_EQ(waiting.cursorCol, 24);
    // The typed text is echoed and ignored; Enter ends the line, then two
    // empty lines.
    EXPECT_EQ(run.last.trimmedRow(4), "PRESS ENTER TO CONTINUEno");
    EXPECT_EQ(run.last.cursorRow, 7);
    EXPECT_EQ(run.last.cursorCol, 1);
}

TEST(ConfigLoadFailure, EachProgramsScreenThenTheEndToDos) {
    struct Case {
        const ProgramScreens& program;
        const char* name;
        int row, col;
        int beeps;
        int cursorRow;  // after the line end and the empty lines
    };
    // The message's row plus the lines ended after it gives the cursor row: three for BVLHOME,
    // BVLXPT and BVLXFER, and four for BVLQT, which goes from 1 to 5. Only BVLQT and BVLXFER beep.
    const Case cases[] = {
        {kHomeScreens, "BVLHOME", 1, 1, 0, 4},
        {kQuotesScreens, "BVLQT", 1, 1, 1, 5},
        {kDifScreens, "BVLXPT", 1, 1, 0, 4},
        {kCopyScreens, "BVLXFER", 10, 12, 1, 13},
    };
    const std::string message = "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS";
    for (const auto& c : cases) {
        TestMachine m;
        const auto run = m.run(
            [&](Services& s) {
                s.console.writeAt(20, 1, "EARLIER SCREEN");
                configLoadFailure(s.console, c.program);
            },
            {});
        EXPECT_EQ(run.end, RunEnd::EndToDos) << c.name;
        EXPECT_TRUE(run.frames.empty()) << c.name;
        // With no wait for a key there is no frame to carry the beep, so it is counted as
        // trailing.
        EXPECT_EQ(run.trailingBeeps, c.beeps) << c.name;
        // Only trailing blanks are trimmed, so the expected row needs its leading ones: 11 of them
        // for BVLXFER's column 12.
        EXPECT_EQ(run.last.trimmedRow(c.row),
                  std::string(static_cast<size_t>(c.col - 1), ' ') + message)
            << c.name;
        EXPECT_EQ(run.last.trimmedRow(20), "") << c.name;
        EXPECT_EQ(run.last.cursorRow, c.cursorRow) << c.name;
        EXPECT_EQ(run.last.cursorCol, 1) << c.name;
    }
}

}  // namespace
}  // namespace bvl
