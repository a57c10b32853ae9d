/*
 * Runs askDriveLetter for three programs on a test machine with scripted keys, and checks the
 * prompt, the refused keys, the accepted letters and Esc. askDrive does the run and returns the
 * answer with the recorded screens. A frame is recorded each time the program waits for a key and
 * carries the beeps since the frame before, while beeps after the last wait are counted as
 * trailing. The expected prompt positions are kept in one table that the tests share.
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

using test::TestMachine;

// The flag tells two cases apart that both leave drive empty: Esc, where the function returned
// without a letter, and a run whose keys ran out while it was still waiting.
struct Asked {
    std::optional<std::string> drive;
    bool returned = false;
    test::RunResult run;
};

// Asks for the drive of `program` on a screen that held other text before.
Asked askDrive(const ProgramScreens& program, const std::vector<Key>& keys) {
    TestMachine m;
    Asked asked;
    asked.run = m.run(
        [&](Services& s) {
            // Text on a row that no prompt uses; if it is still there afterwards, the screen was
            // not cleared.
            s.console.writeAt(20, 1, "EARLIER SCREEN");
            asked.drive = askDriveLetter(s.console, program);
            asked.returned = true;
        },
        keys);
    return asked;
}

// Holds the program by reference, not as a copy, because promptOf finds the entry by comparing
// addresses.
struct DrivePromptShown {
    const ProgramScreens& program;
    const char* name;
    int row, col;
    std::string prompt;
};

const DrivePromptShown kPrompts[] = {
    {kHomeScreens, "BVLHOME", 15, 10, "TYPE LETTER OF NEW DEFAULT DATABASE DRIVE "},
    {kDifScreens, "BVLXPT", 10, 10,
     "TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED (A-F) "},
    {kCopyScreens, "BVLXFER", 10, 1, "TYPE LETTER OF ALTERNATE DATABASE DRIVE (A-F) "},
};

// The programs used in the cases all have an entry, so the last return only gives the function a
// value on every path.
const DrivePromptShown& promptOf(const ProgramScreens& program) {
    for (const auto& p : kPrompts)
        if (&p.program == &program) return p;
    return kPrompts[0];
}

// With no keys the run stops at the first wait, which leaves exactly one frame: the prompt as the
// user meets it.
TEST(AskDriveLetter, ClearsTheScreenAndWritesThePromptWithTheCursorShownBehindIt) {
    for (const auto& p : kPrompts) {
        const Asked asked = askDrive(p.program, {});
        ASSERT_EQ(asked.run.frames.size(), 1u) << p.name;
        const Screen& s = asked.run.frames[0].screen;
        EXPECT_EQ(s.text(p.row, p.col, static_cast<int>(p.prompt.size())), p.prompt) << p.name;
        EXPECT_EQ(s.trimmedRow(20), "") << p.name;
        EXPECT_EQ(s.cursorRow, p.row) << p.name;
        EXPECT_EQ(s.cursorCol, p.col + static_cast<int>(p.prompt.size())) << p.name;
        EXPECT_TRUE(s.cursorVisible) << p.name;
    }
}

TEST(AskDriveLetter, KeysOutsideTheLettersBeepOnceEachAndChangeNothing) {
    struct Case {
        const ProgramScreens& program;
        const char* name;
        std::vector<Key> refused;
    };
    // The keys lie close to the limits: "@" and "[" are the neighbours of A and Z, "{" follows z,
    // and "g" and "G" are the first letters beyond the A-F that two of the programs accept.
    const Case cases[] = {
        {kHomeScreens,
         "BVLHOME",
         {"1", "[", kEnter, kBackspace, "@", "{", "\x7f", "\xe9", extendedKey(kScanLeft)}},
        {kDifScreens, "BVLXPT", {"g", "G", "z", "1", kEnter, extendedKey(kScanF1)}},
        {kCopyScreens, "BVLXFER", {"g", "G", "Z", " ", kBackspace}},
    };
    for (const auto& c : cases) {
        const Asked asked = askDrive(c.program, c.refused);
        EXPECT_FALSE(asked.returned) << c.name;
        // One frame for each refused key and one more for the wait after the last, so frame i
        // shows the result of key i - 1.
        ASSERT_EQ(asked.run.frames.size(), c.refused.size() + 1) << c.name;
        for (size_t i = 1; i < asked.run.frames.size(); ++i) {
            EXPECT_EQ(asked.run.frames[i].beeps, 1) << c.name << " key " << i - 1;
            EXPECT_EQ(asked.run.frames[i].screen, asked.run.frames[0].screen) << c.name;
        }
    }
}

TEST(AskDriveLetter, ALetterIsTakenInEitherCaseAndWrittenBackAsEachProgramDoes) {
    struct Case {
        const ProgramScreens& program;
        const char* name;
        Key key;
        std::string drive;
        std::string shown;  // behind the prompt
        int cursorRow, cursorCol;
    };
    // The columns follow from the prompt. BVLHOME's starts at column 10 and is 42 characters long,
    // so the cursor stays at 52 with no letter written. BVLXPT's is 62 long and the letter itself
    // moves the cursor from 72 to 73.
    const Case cases[] = {
        {kHomeScreens, "BVLHOME", "d", "D:", " ", 15, 52},
        {kHomeScreens, "BVLHOME", "Z", "Z:", " ", 15, 52},
        {kHomeScreens, "BVLHOME", "a", "A:", " ", 15, 52},
        // BVLXPT writes the letter and leaves the line open.
        {kDifScreens, "BVLXPT", "f", "F:", "F", 10, 73},
        {kDifScreens, "BVLXPT", "A", "A:", "A", 10, 73},
        // BVLXFER writes the letter and ends the line.
        {kCopyScreens, "BVLXFER", "b", "B:", "B", 11, 1},
        {kCopyScreens, "BVLXFER", "F", "F:", "F", 11, 1},
    };
    for (const auto& c : cases) {
        // The refused "1" comes first to show that a letter still works after a beep. That beep
        // belongs to the second frame, so no trailing beep is left for the letter.
        const Asked asked = askDrive(c.program, {"1", c.key});
        ASSERT_TRUE(asked.returned) << c.name << " " << c.key;
        EXPECT_EQ(asked.drive, c.drive) << c.name;
        EXPECT_EQ(asked.run.trailingBeeps, 0) << c.name;
        const DrivePromptShown& p = promptOf(c.program);
        const int behind = p.col + static_cast<int>(p.prompt.size());
        EXPECT_EQ(asked.run.last.text(p.row, behind, 1), c.shown) << c.name;
        EXPECT_EQ(asked.run.last.cursorRow, c.cursorRow) << c.name;
        EXPECT_EQ(asked.run.last.cursorCol, c.cursorCol) << c.name;
    }
}

TEST(AskDriveLetter, EscCancelsWithoutABeep) {
    for (const auto& p : kPrompts) {
        const Asked asked = askDrive(p.program, {"9", kEsc});
        ASSERT_TRUE(asked.returned) << p.name;
        EXPECT_FALSE(asked.drive) << p.name;
        EXPECT_EQ(asked.run.trailingBeeps, 0) << p.name;
        // Esc leaves the screen, cursor included, just as it was when the prompt first appeared.
        EXPECT_EQ(asked.run.last, asked.run.frames[0].screen) << p.name;
    }
}

}  // namespace
}  // namespace bvl
