// A clock whose date lies outside the years the database holds (today's,
// say): the menu shows it, and choice 1 asks for a date before it writes
// anything.
#include <gtest/gtest.h>

#include "bvlqt.h"
#include "qt_database.h"

namespace bvl {
namespace {

using qt_test::QtDatabase;
using qt_test::quotes;
using qt_test::rows;
using qt_test::transferLine;
using test::RunEnd;
using test::TestMachine;
using test::operator+;
using Rows = std::vector<std::string>;

// Sets up a database that can take an update for 870710 while the clock says 261220, and keeps the
// drive's bytes so that a test can show nothing was written.
class QtDateOutsideTheYears : public ::testing::Test {
  protected:
    void SetUp() override {
        m.clock.dateText = "12-20-2026";
        m.writeConfig();
        // IBM is one weekday short of Friday 870710; XON has a directory entry but no quotes. Both
        // get a transfer record, so an XON left empty is not for want of one.
        QtDatabase(m).add("IBM", "D", quotes({"870709"})).addEmpty("XON", "D").save();
        m.write(m.driveC, "QUOTES.PRN",
                transferLine("IBM", 12, 10, 11, 500) + transferLine("XON", 12, 10, 11, 500));
        before = qt_test::snapshot(m.driveC);
    }
    TestMachine m;
    std::map<std::string, std::string> before;
};

TEST_F(QtDateOutsideTheYears, ChoiceOneAsksForADateAndEscGoesBackToTheMenu) {
    const auto run = m.run(bvlQtMain, std::vector<Key>{"1", kEsc});
    ASSERT_EQ(run.frames.size(), 3u);
    EXPECT_EQ(run.frames[0].screen.trimmedRow(4), "MARKET LINK QUOTES DATE: 261220");
    const Screen& asked = run.frames[1].screen;
    // Index 0 is row 1. Comparing all 25 rows also shows that nothing of the menu is left.
    Rows expected(25);
    expected[0] = "DATE FOR MARKET LINK QUOTES IS OUTSIDE THE YEARS 1985-1999";
    expected[9] = "         ENTER CORRECT DATE IN YYMMDD FORMAT";
    EXPECT_EQ(rows(asked, 1, 25), expected);
    EXPECT_TRUE(asked.cursorVisible);
    EXPECT_EQ(asked.cursorRow, 10);
    // Nine blanks and 35 characters of prompt end at column 44; one blank follows, and typing
    // starts at 46.
    EXPECT_EQ(asked.cursorCol, 46);
    // The menu again, with the clock's date, and nothing written.
    EXPECT_EQ(run.frames[2].screen.trimmedRow(4), "MARKET LINK QUOTES DATE: 261220");
    EXPECT_EQ(run.frames[2].screen.text(19, 10, 29), "Type Number of Your Selection");
    // The menu waits for a key the script no longer has, so Esc did not end the program.
    EXPECT_EQ(run.end, RunEnd::ScriptRanDry);
    EXPECT_EQ(qt_test::snapshot(m.driveC), before);
}

TEST_F(QtDateOutsideTheYears, TheDateTypedIsTheDateOfTheRun) {
    const auto run =
        m.run(bvlQtMain, std::vector<Key>{"1"} + typed("870710\r") + std::vector<Key>{" "});
    EXPECT_EQ(run.end, RunEnd::Handover);
    const auto ibm = qt_test::quotesOf(m, "IBM", "D");
    ASSERT_EQ(ibm.size(), 2u);
    EXPECT_EQ(ibm.back().date, "870710");
    // The empty datablock was not in step: it got nothing.
    EXPECT_TRUE(qt_test::quotesOf(m, "XON", "D").empty());
}

TEST_F(QtDateOutsideTheYears, ADateThatIsRefusedIsAskedAgain) {
    // The date typed is the clock's own, so it is refused as well; the blank leaves the message
    // and Esc the prompt.
    const auto run =
        m.run(bvlQtMain, std::vector<Key>{"1"} + typed("261220\r ") + std::vector<Key>{kEsc});
    size_t refused = 0;
    while (refused < run.frames.size() &&
           run.frames[refused].screen.text(20, 10, 35) != "DATE INCORRECT - PLEASE ENTER AGAIN")
        ++refused;
    // Stops here, before the frames are indexed, when the message was never shown or no frame
    // follows it.
    ASSERT_LT(refused + 1, run.frames.size());
    EXPECT_EQ(run.frames[refused].beeps, 1);
    EXPECT_EQ(run.frames[refused + 1].screen.text(10, 10, 28), "ENTER DATE IN YYMMDD FORMAT ");
    EXPECT_EQ(qt_test::snapshot(m.driveC), before);
}

}  // namespace
}  // namespace bvl
