/*
 * Runs bvlQtMain on a simulated machine with scripted keys and checks the screens, beeps and way
 * of ending that come back. A frame is the screen at a wait for a key, so frame 0 stands before
 * the first key and frame n after the nth; what is shown after the last wait is in run.last. The
 * configuration, database and clock have to be set up before the run. Later tests go through the
 * quotes-date field opened by choice 2, whose date is then used by an update. Rows and columns
 * count from 1.
 */
#include <gtest/gtest.h>

#include "bvlqt.h"
#include "qt_database.h"

namespace bvl {
namespace {

using qt_test::QtDatabase;
using qt_test::rows;
using test::RunEnd;
using test::TestMachine;
using test::operator+;

// The parentheses matter: with braces this would be a string of two characters instead of 80 equal
// ones.
const std::string kDoubleLine(80, '\xcd');

// A machine with a configuration and a one-entry database on C:.
void prepare(TestMachine& m, const std::string& path = "0") {
    // The numbers come back in the first test as colours: 7 for labels, 15 for values, 1 for
    // background and border. The path "0" stands for no path and is shown as (NONE).
    m.writeConfig("C:", path, 7, 15, 1);
    // The menu needs at least one entry; with an empty directory the run shows an error message
    // and goes back to the main menu.
    QtDatabase(m).add("IBM", "D", qt_test::quotes({"870702"})).save();
}

TEST(QtMenu, ShowsDriveTodaysDateEvenOnASaturdayAndTheChoices) {
    TestMachine m;
    // The clock gives MM-DD-YYYY and the menu shows YYMMDD, so this becomes 870704. The Saturday
    // is not moved back to the Friday.
    m.clock.dateText = "07-04-1987";  // a Saturday
    prepare(m);
    const auto run = m.run(bvlQtMain, {});
    // With no keys scripted, the run stops at its first wait, which is the menu.
    ASSERT_EQ(run.frames.size(), 1u);
    const Screen& s = run.frames[0].screen;
    EXPECT_EQ(rows(s, 1, 19),
              (std::vector<std::string>{
                  "",
                  "DATABASE DRIVE:  C:                    PATH NAME: (NONE)",
                  "",
                  "MARKET LINK QUOTES DATE: 870704",
                  "",
                  kDoubleLine,
                  "",
                  "",
                  "                       Market Link File Conversion Menu",
                  "",
                  "",
                  "         1...Update BVL Database from Quotes in Market Link File",
                  "",
                  "         2...Set Date for Market Link Quotes",
                  "",
                  "         3...Return to Main Menu",
                  "",
                  "",
                  "         Type Number of Your Selection",
              }));
    // The prompt on row 19 ends in column 38, so the cursor in column 40 leaves one blank after
    // it.
    EXPECT_EQ(s.cursorRow, 19);
    EXPECT_EQ(s.cursorCol, 40);
    EXPECT_TRUE(s.cursorVisible);
    // Values in the highlight colour, labels in the normal one, on the background.
    for (int col : {18, 19}) EXPECT_EQ(s.at(2, col).fg, 15) << col;
    // "PATH NAME: " fills columns 40 to 50, so the six characters of (NONE) stand in 51 to 56.
    for (int col = 51; col <= 56; ++col) EXPECT_EQ(s.at(2, col).fg, 15) << col;
    // The date label with its blank takes 25 columns, which puts the six digits in 26 to 31.
    for (int col = 26; col <= 31; ++col) EXPECT_EQ(s.at(4, col).fg, 15) << col;
    // These are the first letters of five labels. The first element must name std::pair, since the
    // bare braces after it give the compiler no type to deduce.
    for (auto [row, col] : {std::pair{2, 1}, {2, 40}, {4, 1}, {9, 24}, {19, 10}})
        EXPECT_EQ(s.at(row, col).fg, 7) << row << "," << col;
    EXPECT_EQ(s.at(12, 10).bg, 1);
    EXPECT_EQ(s.border, 1);
}

TEST(QtMenu, PathIsShownOrNone) {
    // A path of "0", an empty one and one of blanks only are all shown as no path.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "(NONE)"}, {"", "(NONE)"}, {"   ", "(NONE)"}, {"\\STOCKS", "\\STOCKS"}};
    for (const auto& [path, shown] : cases) {
        TestMachine m;
        prepare(m, path);
        const auto run = m.run(bvlQtMain, {});
        // substr counts from 0, so 39 starts at column 40, where the path label begins. It throws
        // when the row is shorter than that, which fails the test.
        EXPECT_EQ(run.frames.at(0).screen.trimmedRow(2).substr(39),
                  std::string("PATH NAME: ") + shown)
            << path;
    }
}

TEST(QtMenu, KeysThatAreNotChoicesAreIgnoredSilently) {
    TestMachine m;
    prepare(m);
    const std::vector<Key> keys = {"4",
                                   "5",
                                   "6",
                                   "7",
                                   "8",
                                   "9",
                                   "a",
                                   "Z",
                                   " ",
                                   kEnter,
                                   kBackspace,
                                   extendedKey(kScanLeft),
                                   extendedKey(kScanRight),
                                   extendedKey(kScanF1)};
    const auto run = m.run(bvlQtMain, keys);
    // An ignored key still leads to a new wait and so to a frame: 14 keys give 15 frames, the
    // first being the untouched menu.
    ASSERT_EQ(run.frames.size(), keys.size() + 1);
    for (size_t i = 1; i < run.frames.size(); ++i) {
        EXPECT_EQ(run.frames[i].beeps, 0) << i;
        EXPECT_EQ(run.frames[i].screen, run.frames[0].screen) << i;
    }
}

TEST(QtMenu, EscAndThreeReturnToTheMainMenu) {
    for (const Key& key : {kEsc, Key("3")}) {
        TestMachine m;
        prepare(m);
        // Taken after prepare, so that the comparison below shows only what the run itself
        // changed.
        const auto before = qt_test::snapshot(m.driveC);
        const auto run = m.run(bvlQtMain, {key});
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(run.startedProgram, "BVLHOME");
        EXPECT_EQ(run.last.trimmedRow(12), "                            RETURNING TO MAIN MENU");
        EXPECT_EQ(qt_test::snapshot(m.driveC), before);
    }
}

TEST(QtMenu, MainMenuThatCannotBeStartedEndsToDos) {
    TestMachine m;
    prepare(m);
    // The handover now fails, so the program has to report it and end to DOS instead.
    m.programs.installed.erase("BVLHOME");
    const auto run = m.run(bvlQtMain, {"3"});
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    EXPECT_EQ(run.last.trimmedRow(10), "CANNOT ACCESS PROGRAM BVLHOME - RETURNING TO DOS");
    EXPECT_EQ(run.last.cursorRow, 13);
}

TEST(QtMenu, ConfigurationThatCannotBeReadEndsToDos) {
    TestMachine m;
    // The database is in order, which leaves the absent configuration as the only reason to stop.
    QtDatabase(m).add("IBM", "D", qt_test::quotes({"870702"})).save();
    const auto run = m.run(bvlQtMain, {});
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    EXPECT_TRUE(run.frames.empty());
    EXPECT_EQ(run.last.trimmedRow(1), "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS");
    EXPECT_EQ(run.last.cursorRow, 5);
    // The run never waits for a key, so there is no frame to hold the beep and it is counted as
    // trailing.
    EXPECT_EQ(run.trailingBeeps, 1);
}

TEST(QtMenu, DirectoryThatFailsOrIsEmptyReturnsToTheMainMenuWithoutTheMenu) {
    struct Case {
        const char* stockDir;  // nullptr: no file
        const char* message;
    };
    // The directories are one that announces 0 entries, one that does not exist, and one that
    // announces 2 entries but holds a single one.
    const Case cases[] = {
        {"BVL DATABASE, 0 \r\n", "NO DATA IN DATABASE ON DRIVE C:"},
        {nullptr, "DATABASE FILE ERROR ON DRIVE C:"},
        {"BVL DATABASE, 2 \r\nIBM INC,IBM,D, 1 ,870702,870702, 0 ,\r\n",
         "DATABASE FILE ERROR ON DRIVE C:"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        m.writeConfig();
        if (c.stockDir) m.write(m.driveC, "STOCK.DIR", c.stockDir);
        // The "1" only answers PRESS ANY KEY. Were it taken as a menu choice, there would be a
        // second frame or an IBMD.DAT.
        const auto run = m.run(bvlQtMain, {"1"});
        ASSERT_EQ(run.frames.size(), 1u) << c.message;
        EXPECT_EQ(rows(run.frames[0].screen, 10, 12),
                  (std::vector<std::string>{c.message, "", "PRESS ANY KEY TO CONTINUE"}));
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(run.startedProgram, "BVLHOME");
        EXPECT_FALSE(m.exists(m.driveC, "IBMD.DAT"));
    }
}

// The quotes-date field of choice 2.
class QtDateField : public ::testing::Test {
  protected:
    void SetUp() override { prepare(m); }
    // The leading "2" opens the field, so frame 0 is the menu, frame 1 the empty field, and the
    // nth key given here leads to frame n + 1.
    test::RunResult type(const std::vector<Key>& keys) {
        return m.run(bvlQtMain, std::vector<Key>{"2"} + keys);
    }
    TestMachine m;  // today is 870710
};

TEST_F(QtDateField, SeventhDigitAndBackspaceOnAnEmptyFieldBeep) {
    // Fifteen keys with the leading "2", hence 16 frames: digits in frames 2 to 8, Backspaces in 9
    // to 15.
    const auto run = type(typed("8501017") + std::vector<Key>(7, kBackspace));
    ASSERT_EQ(run.frames.size(), 16u);
    const Screen& prompt = run.frames[1].screen;
    // All 25 rows are compared, so anything left of the menu would show. Index 9 is row 10.
    EXPECT_EQ(rows(prompt, 1, 25), [] {
        std::vector<std::string> expected(25);
        expected[9] = "         ENTER DATE IN YYMMDD FORMAT";
        return expected;
    }());
    EXPECT_EQ(prompt.cursorCol, 38);
    EXPECT_TRUE(prompt.cursorVisible);
    const auto& seventh = run.frames[8];
    EXPECT_EQ(seventh.screen.trimmedRow(10), "         ENTER DATE IN YYMMDD FORMAT 850101");
    // The field starts in column 38; six digits move the cursor to 44, and the refused seventh
    // leaves it there.
    EXPECT_EQ(seventh.screen.cursorCol, 44);
    EXPECT_EQ(seventh.beeps, 1);
    for (size_t i = 2; i <= 7; ++i) EXPECT_EQ(run.frames[i].beeps, 0) << i;
    // Six Backspaces take the digits away again, the seventh beeps.
    const auto& emptied = run.frames[14];
    EXPECT_EQ(emptied.screen.trimmedRow(10), "         ENTER DATE IN YYMMDD FORMAT");
    EXPECT_EQ(emptied.screen.cursorCol, 38);
    EXPECT_EQ(emptied.beeps, 0);
    EXPECT_EQ(run.frames[15].beeps, 1);
    EXPECT_EQ(run.frames[15].screen, emptied.screen);
}

TEST_F(QtDateField, LettersAndExtendedKeysBeep) {
    const auto run = type({"8", "x", extendedKey(kScanLeft), "/"});
    ASSERT_EQ(run.frames.size(), 6u);
    // Frame 2 follows the accepted 8; frames 3 to 5 follow the letter, the arrow key and the
    // slash, none of which changes the field.
    for (size_t i = 3; i <= 5; ++i) {
        EXPECT_EQ(run.frames[i].beeps, 1) << i;
        EXPECT_EQ(run.frames[i].screen.trimmedRow(10), "         ENTER DATE IN YYMMDD FORMAT 8");
    }
}

TEST_F(QtDateField, AcceptedDatesAreShownOnTheMenuRefusedOnesAskAgain) {
    // Month 13, the year 84 and a date of five digits are refused. Day 99 is accepted, so the day
    // is not held to the calendar.
    const std::pair<const char*, bool> cases[] = {
        {"850101", true}, {"851299", true}, {"840101", false}, {"851301", false}, {"85010", false},
    };
    for (const auto& [date, accepted] : cases) {
        // A new machine for each date, so that no case starts from what an earlier one left.
        TestMachine machine;
        prepare(machine);
        const auto run = machine.run(
            bvlQtMain, std::vector<Key>{"2"} + typed(date) + std::vector<Key>{kEnter, "x"});
        // Counted from the end because the dates differ in length: the last frame follows the "x",
        // the one before it follows Enter. For 850101 that is frame 8 of 0 to 9.
        const auto& after = run.frames.at(run.frames.size() - 2);
        const Screen& next = run.frames.back().screen;
        if (accepted) {
            EXPECT_EQ(after.screen.trimmedRow(4), std::string("MARKET LINK QUOTES DATE: ") + date);
            EXPECT_EQ(after.beeps, 0);
            continue;
        }
        EXPECT_EQ(rows(after.screen, 20, 22),
                  (std::vector<std::string>{"         DATE INCORRECT - PLEASE ENTER AGAIN", "",
                                            "         PRESS ANY KEY TO CONTINUE"}))
            << date;
        EXPECT_EQ(after.screen.cursorCol, 36);
        EXPECT_EQ(after.beeps, 1);
        // Any key: the field is asked again on a cleared screen.
        EXPECT_EQ(next.trimmedRow(10), "         ENTER DATE IN YYMMDD FORMAT") << date;
        EXPECT_EQ(next.trimmedRow(20), "");
    }
}

TEST_F(QtDateField, EscLeavesTheQuotesDateAndShowsTheMenuAgain) {
    const auto run = type({"8", "5", kEsc});
    ASSERT_EQ(run.frames.size(), 5u);
    // The two digits typed before Esc are dropped, and the menu is the same as before choice 2.
    EXPECT_EQ(run.frames[4].screen, run.frames[0].screen);
    EXPECT_EQ(run.frames[4].screen.trimmedRow(4), "MARKET LINK QUOTES DATE: 870710");
}

TEST_F(QtDateField, ADateSetOnTheMenuIsTheDateOfTheRun) {
    m.write(m.driveC, "QUOTES.PRN", qt_test::transferLine("IBM", 12, 10, 11, 500));
    // The \r is Enter. The last quote is of 870702, so 870703 is one day on and no gap warning
    // comes between the "1" and the blank that answers the completion prompt.
    const auto run = type(typed("870703\r") + std::vector<Key>{"1", " "});
    EXPECT_EQ(run.end, RunEnd::Handover);
    // The transfer line gives high, low, close and volume; the record holds the date and volume
    // first, then high, low and close.
    EXPECT_EQ(qt_test::quotesOf(m, "IBM", "D").back(), (QuoteRecord{"870703", 500, 12, 10, 11}));
}

}  // namespace
}  // namespace bvl
