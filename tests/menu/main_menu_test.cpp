/*
 * Runs BVLHOME from its start with scripted keys and checks the main menu, the update menu below
 * it and the ways out. The screen is recorded at each key wait, so frame 0 is the menu before any
 * key and frame n follows the nth key. A choice either starts a program, which ends the run with a
 * handover, or reports that the program is missing and comes back to the menu. A configuration
 * that cannot be read ends the run before any menu is shown.
 */
#include <gtest/gtest.h>

#include "bvlhome.h"
#include "test_machine.h"

namespace bvl {
namespace {

using test::RunEnd;
using test::TestMachine;

// No key is given, so the one frame is the menu as it first appears. The prompt starts at column
// 20 and has 32 characters, which puts the cursor at column 52. The serial number is set to the
// right in 7 columns.
TEST(MainMenu, ShowsTheMenuWithTheSerialNumberInTheConfiguredColours) {
    TestMachine m;
    m.writeConfig("C:", "0", 7, 15, 1);
    const auto run = m.run(bvlHomeMain, {});
    ASSERT_EQ(run.frames.size(), 1u);
    const Screen& s = run.frames[0].screen;
    EXPECT_EQ(s.text(4, 29, 9), "Brandoval");
    EXPECT_EQ(s.text(5, 32, 15), "SERIAL #   3600");
    EXPECT_EQ(s.text(7, 35, 9), "MAIN MENU");
    EXPECT_EQ(s.text(10, 20, 21), "1...Data Base Manager");
    EXPECT_EQ(s.text(18, 20, 17), "9...Return to DOS");
    EXPECT_EQ(s.text(22, 20, 32), "TYPE NUMBER OF YOUR SELECTION =>");
    EXPECT_EQ(s.cursorRow, 22);
    EXPECT_EQ(s.cursorCol, 52);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(s.at(4, 29).fg, 7);
    EXPECT_EQ(s.at(1, 1).bg, 1);
    EXPECT_EQ(s.border, 1);
}

// Esc is refused here like any other wrong key: it does not leave the program, as the main menu
// has nothing to return to.
TEST(MainMenu, KeysThatAreNotChoicesBeepOnceEachAndChangeNothing) {
    TestMachine m;
    m.writeConfig();
    const std::vector<Key> keys = {"8", "0", "a", kEnter, kEsc, extendedKey(kScanLeft)};
    const auto run = m.run(bvlHomeMain, keys);
    ASSERT_EQ(run.frames.size(), keys.size() + 1);
    for (size_t i = 1; i < run.frames.size(); ++i) {
        EXPECT_EQ(run.frames[i].beeps, 1) << i;
        EXPECT_EQ(run.frames[i].screen, run.frames[0].screen) << i;
    }
}

// Frame 1 is the message after "1" and frame 2 the menu after "9". If the dismissing key were
// passed on to the menu, "9" would end the program.
TEST(MainMenu, MissingProgramIsReportedAndTheDismissingKeyIsNotAChoice) {
    TestMachine m;
    m.writeConfig();
    const auto run = m.run(bvlHomeMain, {"1", "9"});
    ASSERT_EQ(run.frames.size(), 3u);
    const Screen& failure = run.frames[1].screen;
    EXPECT_EQ(failure.trimmedRow(24), "         FILE BVLSTOK.EXE IS NOT ON THE PROGRAM DRIVE");
    EXPECT_EQ(failure.text(25, 10, 26), "PRESS ANY KEY TO CONTINUE ");
    EXPECT_EQ(run.frames[1].beeps, 1);
    // The "9" dismissed the message: the menu is back, not ended.
    EXPECT_EQ(run.end, RunEnd::ScriptRanDry);
    EXPECT_EQ(run.frames[2].screen.trimmedRow(24), "");
    EXPECT_EQ(run.frames[2].screen.text(7, 35, 9), "MAIN MENU");
}

// "2" opens the update menu, so its two programs need a second key; the other choices start theirs
// directly.
TEST(MainMenu, ChoicesStartTheirPrograms) {
    struct Case {
        std::vector<Key> keys;
        const char* program;
    };
    const Case cases[] = {
        {{"6"}, "BVLXPT"},        {{"7"}, "BVLXFER"}, {{"2", "2"}, "BVLQT"},
        {{"2", "1"}, "BVLFETCH"}, {{"3"}, "BVLPLOT"}, {{"4"}, "BVLOSC"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        m.writeConfig();
        // Added so that these three are found as well; a program missing from this set gives the
        // failure message and no handover.
        m.programs.installed.insert({"BVLFETCH", "BVLPLOT", "BVLOSC"});
        const auto run = m.run(bvlHomeMain, c.keys);
        EXPECT_EQ(run.end, RunEnd::Handover) << c.program;
        EXPECT_EQ(run.startedProgram, c.program);
    }
}

// Frames 1 to 3 enter the update menu, refuse "x" and leave by Esc. Frames 4 to 6 enter it again,
// fail to start BVLQT and return, after the space, to the main menu and not to the update menu.
TEST(UpdateMenu, EscReturnsWithoutBeepAndAFailedStartComesBackToTheMainMenu) {
    TestMachine m;
    m.writeConfig();
    m.programs.installed.erase("BVLQT");
    const auto run = m.run(bvlHomeMain, {"2", "x", kEsc, "2", "2", " "});
    ASSERT_EQ(run.frames.size(), 7u);
    EXPECT_EQ(run.frames[1].screen.text(8, 16, 48),
              "1...Automatic Update from DJNS Historical Quotes");
    EXPECT_EQ(run.frames[1].screen.text(14, 10, 30), "TYPE NUMBER OF YOUR SELECTION ");
    EXPECT_EQ(run.frames[2].beeps, 1);  // x
    EXPECT_EQ(run.frames[3].beeps, 0);  // Esc
    EXPECT_EQ(run.frames[3].screen.text(7, 35, 9), "MAIN MENU");
    EXPECT_EQ(run.frames[5].screen.text(24, 10, 42), "FILE BVLQT.EXE IS NOT ON THE PROGRAM DRIVE");
    EXPECT_EQ(run.frames[6].screen.text(7, 35, 9), "MAIN MENU");
}

// The message is looked for in the final screen, since ending is not a key wait and has no frame
// of its own.
TEST(MainMenu, NineEndsWithBvlTerminated) {
    TestMachine m;
    m.writeConfig();
    const auto run = m.run(bvlHomeMain, {"9"});
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    EXPECT_EQ(run.last.trimmedRow(1), "BVL TERMINATED");
    EXPECT_EQ(run.last.cursorRow, 10);
    EXPECT_EQ(run.last.cursorCol, 1);
}

// A file of 100 bytes is shorter than one 128-byte record and is treated like a missing one.
TEST(MainMenu, UnreadableConfigurationEndsToDosAndCreatesNothing) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
    };
    const Case cases[] = {{"missing", ""}, {"short", std::string(100, 'x')}};
    for (const auto& c : cases) {
        TestMachine m;
        if (!c.bytes.empty()) m.write(m.driveC, "CONFIG.DAT", c.bytes);
        const auto run = m.run(bvlHomeMain, {});
        EXPECT_EQ(run.end, RunEnd::EndToDos) << c.what;
        EXPECT_EQ(run.last.trimmedRow(1), "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS");
        EXPECT_EQ(run.last.cursorRow, 4);
        // The file must exist afterwards exactly when the case put it there.
        EXPECT_EQ(m.exists(m.driveC, "CONFIG.DAT"), !c.bytes.empty()) << c.what;
    }
}

// The last argument leaves record 5 out of the file. The configuration is still accepted, because
// only the serial number depends on that record.
TEST(MainMenu, SerialNumberWithoutRecordFiveShowsZero) {
    TestMachine m;
    m.writeConfig("C:", "0", 7, 15, 1, '1', 3600, false);
    const auto run = m.run(bvlHomeMain, {});
    EXPECT_EQ(run.frames.at(0).screen.text(5, 32, 15), "SERIAL #      0");
}

}  // namespace
}  // namespace bvl
