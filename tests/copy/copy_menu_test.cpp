/*
 * Runs the copy program through its start: the main screen, the keys it refuses, its ways out, and
 * a missing configuration, directory or menu program. Each test prepares a machine, feeds keys to
 * a run and then examines what was recorded. A frame is the screen on which the program waits for
 * a key, so frame 0 comes before the first key and frame i after i keys. A key that ends the
 * program adds no frame, and its effect is read from run.last.
 */
#include <gtest/gtest.h>

#include "bvlxfer.h"
#include "copy_fixture.h"

namespace bvl {
namespace {

using namespace test;

TEST(CopyStart, MainScreenShowsTheCurrentDatabaseWithValuesInTheHighlightColour) {
    TestMachine m;
    // The three numbers come back in the checks below: 14 as the colour of the labels, 11 as that
    // of the values, 1 as background and border.
    m.writeConfig("C:", "\\BVL", 14, 11, 1);
    putDatabase(m, "C:\\BVL\\", currentDirectory());
    const auto run = m.run(bvlXferMain, {});
    ASSERT_EQ(run.frames.size(), 1u);
    const Screen& s = run.frames[0].screen;
    expectTexts(s, {
                       {1, 32, "BVL COPY UTILITY"},
                       {4, 5, "CURRENT DATABASE DRIVE:"},
                       {4, 30, "C:"},
                       {5, 5, "CURRENT PATH NAME:"},
                       {5, 30, "\\BVL"},
                       {7, 1, std::string(80, '\xdc')},
                       {9, 33, "COPY OPTIONS"},
                       {13, 10, "1...COPY DATABLOCK FROM CURRENT DATABASE TO ALTERNATE DATABASE"},
                       {14, 10, "2...COPY DATABLOCK FROM ALTERNATE DATABASE TO CURRENT DATABASE"},
                       {15, 10, "3...LIST CURRENT DATABASE DIRECTORY"},
                       {18, 10, "9...RETURN TO MAIN MENU"},
                       {22, 10, "TYPE NUMBER OF SELECTION "},
                   });
    EXPECT_EQ(s.at(4, 5).fg, 14);
    EXPECT_EQ(s.at(4, 30).fg, 11);
    // Column 33 holds the last letter of \BVL, so the highlight is checked at the far end of the
    // value too.
    EXPECT_EQ(s.at(5, 33).fg, 11);
    EXPECT_EQ(s.at(5, 30).bg, 1);
    EXPECT_EQ(s.border, 1);
    EXPECT_EQ(s.cursorRow, 22);
    // The prompt starts in column 10 and is 25 characters long with its final space, which puts
    // the cursor in column 35.
    EXPECT_EQ(s.cursorCol, 35);
    EXPECT_TRUE(s.cursorVisible);
}

TEST(CopyStart, OtherKeysBeepAndNineOrEscReturnToTheMainMenu) {
    TestMachine m;
    standardMachine(m);
    const std::vector<Key> refused = {"4", "0", "a", kEnter, extendedKey(kScanF1)};
    const auto run = m.run(bvlXferMain, refused + std::vector<Key>{"9"});
    // Five refused keys give six frames: the first screen and one after each key. The 9 ends the
    // run and adds none.
    ASSERT_EQ(run.frames.size(), refused.size() + 1);
    for (size_t i = 1; i < run.frames.size(); ++i) {
        EXPECT_EQ(run.frames[i].beeps, 1) << i;
        EXPECT_EQ(run.frames[i].screen, run.frames[0].screen) << i;
    }
    EXPECT_EQ(run.end, RunEnd::Handover);
    EXPECT_EQ(run.startedProgram, "BVLHOME");
    // The 9 is echoed at the cursor before the menu starts; Esc, below, leaves that place blank.
    EXPECT_EQ(run.last.text(22, 35, 1), "9");

    TestMachine e;
    standardMachine(e);
    const auto esc = e.run(bvlXferMain, {kEsc});
    EXPECT_EQ(esc.end, RunEnd::Handover);
    EXPECT_EQ(esc.startedProgram, "BVLHOME");
    EXPECT_EQ(esc.last.text(22, 35, 1), " ");
}

TEST(CopyStart, MissingMenuProgramIsReportedThenTheProgramEndsToDos) {
    TestMachine m;
    standardMachine(m);
    m.programs.installed.erase("BVLHOME");
    // The message asks for Enter, so the x before it is a key that does not answer it.
    const auto run = m.run(bvlXferMain, typed("9x\r"));
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    expectTexts(run.frames.at(1).screen,
                {{2, 1, "MENU PROGRAM (BVLHOME.EXE) IS NOT ON THE DEFAULT DRIVE"},
                 {4, 1, "PRESS ENTER TO CONTINUE"}});
}

TEST(CopyStart, UnreadableConfigurationEndsToDos) {
    TestMachine m;
    // No writeConfig here: the database is in place, and the configuration alone is missing.
    putDatabase(m, kCurrent, currentDirectory());
    const auto run = m.run(bvlXferMain, {});
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    // The program ends without waiting for a key, so there is no frame; the text is in run.last
    // and the beep counts as a trailing one.
    EXPECT_TRUE(run.frames.empty());
    expectTexts(run.last, {{10, 12, "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS"}});
    EXPECT_EQ(run.trailingBeeps, 1);
}

TEST(CopyStart, UnreadableCurrentDirectoryIsReportedThenTheMainMenuStarts) {
    TestMachine m;
    // The configuration can be read but names a path where no database was put.
    m.writeConfig("C:", "\\NOWHERE");
    const auto run = m.run(bvlXferMain, {" "});
    ASSERT_EQ(run.frames.size(), 1u);
    expectTexts(run.frames[0].screen, {{1, 1, "CANNOT ACCESS DATABASE ON DRIVE C:\\NOWHERE\\"},
                                       {3, 1, "PRESS ANY KEY TO CONTINUE "}});
    EXPECT_EQ(run.frames[0].screen.trimmedRow(2), "");
    EXPECT_EQ(run.end, RunEnd::Handover);
    EXPECT_EQ(run.startedProgram, "BVLHOME");
}

TEST(CopyStart, EmptySourceDirectoriesAreReportedAndLeadBackToTheMainScreen) {
    struct Case {
        const char* what;
        bool currentEmpty;
        std::vector<Key> keys;
        const char* message;
    };
    // The first case fails as soon as option 1 is chosen. The second must name the alternate
    // database first: drive B, then 0 and Enter, which reaches the directory put at the root of B.
    const Case cases[] = {
        {"current", true, {"1"}, "NO SECURITY DATABLOCKS IN DATABASE "},
        {"alternate", false, typed("2B0\r"), "NO DATABLOCKS IN ALTERNATE DATABASE"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        m.writeConfig();
        putDatabase(m, kCurrent, c.currentEmpty ? directoryOf({}) : currentDirectory());
        putDatabase(m, "B:\\", directoryOf({}));
        const auto run = m.run(bvlXferMain, c.keys + std::vector<Key>{" "});
        // The message stands in the frame after the last key of the case: frame 1 for the first,
        // frame 4 for the second.
        const Screen& s = run.frames.at(c.keys.size()).screen;
        expectTexts(s, {{1, 1, c.message}, {3, 1, "PRESS ANY KEY TO CONTINUE "}});
        EXPECT_TRUE(isMainScreen(run.last)) << c.what;
    }
}

}  // namespace
}  // namespace bvl
