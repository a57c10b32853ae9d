/*
 * Runs whole updates through bvlQtMain on a small database and checks the screen, the datablock
 * files and STOCK.DIR afterwards. The clock, the database and QUOTES.PRN have to be set before the
 * run, since today's date becomes the date of the quote and decides whether a week is given. A
 * Friday ends the week with its own quote; a Monday gives the week before only if that ended on
 * Thursday. Where the weekly quote cannot be added, the daily one must stand all the same.
 */
#include <gtest/gtest.h>

#include "bvlqt.h"
#include "qt_database.h"
#include "update_screen_texts.h"

namespace bvl {
namespace {

using qt_test::QtDatabase;
using qt_test::quote;
using qt_test::quotes;
using qt_test::rows;
using qt_test::transferLine;
using test::kUpdateCompleted;
using test::kUpdateHeading;
using test::TestMachine;
using test::operator+;
using Rows = std::vector<std::string>;

// Daily quotes 850104 (Friday) and 850107-850110 (Monday to Thursday) with
// closes 10 to 14: high close + 1, low close - 1, volume 1000 each.
std::vector<QuoteRecord> dailyToThursday() {
    // The list stops at Thursday so that it serves both ways of ending a week: a Friday update
    // adds the fifth day, and a Monday update finds the week already complete.
    return {quote("850104", 10), quote("850107", 11), quote("850108", 12), quote("850109", 13),
            quote("850110", 14)};
}

// Each test gets a new fixture and with it a new machine, so no files or clock settings pass from
// one test to the next.
class QtWeekly : public ::testing::Test {
  protected:
    void SetUp() override { m.writeConfig(); }
    // Runs choice 1 with these keys after it.
    test::RunResult update(const std::vector<Key>& keys) {
        // The + that joins two key lists comes from the test namespace by the using declaration
        // above; vectors have none of their own.
        return m.run(bvlQtMain, std::vector<Key>{"1"} + keys);
    }
    TestMachine m;
};

TEST_F(QtWeekly, FridayGivesADailyAndAWeeklyQuote) {
    m.clock.dateText = "01-11-1985";
    QtDatabase(m)
        .add("IBM", "D", dailyToThursday())
        .add("IBM", "W", quotes({"841228", "850104"}))
        .add("XON", "D", quotes({"850110"}))
        .save();
    // Both datablocks end on 850110, one day back, so they are in step. XON has no weekly entry:
    // it gets its daily quote only, and no weekly file may appear for it.
    m.write(m.driveC, "QUOTES.PRN",
            transferLine("IBM", 16, 13.5f, 15, 3000) + transferLine("XON", 5, 4, 4.5f, 10));
    const auto run = update({" "});
    EXPECT_EQ(rows(run.frames.at(1).screen, 1, 11),
              (Rows{kUpdateHeading, "", "", "UPDATING IBM, D", "", "UPDATING IBM, W", "",
                    "UPDATING XON, D", "", "", kUpdateCompleted}));
    // Monday 850107 to Friday 850111; the Friday before is not counted.
    const auto weekly = qt_test::quotesOf(m, "IBM", "W");
    ASSERT_EQ(weekly.size(), 3u);
    // Had Friday 850104 been counted too, the volume would be 8000 and the low 9.
    EXPECT_EQ(weekly.back(), (QuoteRecord{"850111", 7000, 16, 10, 15}));
    const auto& entry = qt_test::entryOf(qt_test::directoryOn(m), "IBM", "W");
    EXPECT_EQ(entry.quoteCount, 3);
    EXPECT_EQ(entry.firstDate, "841228");
    EXPECT_EQ(entry.lastDate, "850111");
    EXPECT_EQ(qt_test::quotesOf(m, "IBM", "D").back(),
              (QuoteRecord{"850111", 3000, 16, 13.5f, 15}));
    EXPECT_FALSE(m.exists(m.driveC, "XONW.DAT"));
}

// The files of a Friday update with every byte written out by hand: the
// day's quote appended to the daily datablock, the week of Monday 850107 to
// Friday 850111 (volumes 4 x 1000 + 3000, highest high 16 and close 15 from
// Friday, lowest low 10 from Monday) to the weekly one, and the entries.
TEST_F(QtWeekly, AFridayUpdateWritesTheseBytes) {
    m.clock.dateText = "01-11-1985";
    // The files are written out here without QtDatabase, so the expected bytes do not depend on
    // the helper that the other tests build with.
    m.write(m.driveC, "STOCK.DIR",
            "MY DATABASE, 2 \r\n"
            "IBM CORP,IBM,D, 5 ,850104,850110, 1.5 ,NOTE\r\n"
            "IBM CORP,IBM,W, 1 ,850104,850104, 0 ,\r\n");
    const std::string daily =
        " 265 , 20 , 0 ,, 0 ,, 0 , 0 \r\n"
        "850104, 1000 , 11 , 9 , 10 \r\n"
        "850107, 1000 , 12 , 10 , 11 \r\n"
        "850108, 1000 , 13 , 11 , 12 \r\n"
        "850109, 1000 , 14 , 12 , 13 \r\n"
        "850110, 1000 , 15 , 13 , 14 \r\n";
    const std::string weekly =
        " 52 , 4 , 0 ,, 0 ,, 0 , 0 \r\n"
        "850104, 5000 , 11 , 8 , 10 \r\n";
    m.write(m.driveC, "IBMD.DAT", daily);
    m.write(m.driveC, "IBMW.DAT", weekly);
    m.write(m.driveC, "QUOTES.PRN", "IBM,0,0,16,13.5,15,3000\r\n");
    update({" "});
    // Comparing with the old text plus one line shows that the first line and the old quotes keep
    // every byte.
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"), daily + "850111, 3000 , 16 , 13.5 , 15 \r\n");
    EXPECT_EQ(m.read(m.driveC, "IBMW.DAT"), weekly + "850111, 7000 , 16 , 10 , 15 \r\n");
    // Only the count and the last date of each entry move, 5 to 6 and 1 to 2; the first date, the
    // 1.5 and the note stay as they were.
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"),
              "MY DATABASE, 2 \r\n"
              "IBM CORP,IBM,D, 6 ,850104,850111, 1.5 ,NOTE\r\n"
              "IBM CORP,IBM,W, 2 ,850104,850111, 0 ,\r\n");
    EXPECT_EQ(m.read(m.driveC, "QUOTES.PRN"), "IBM,0,0,16,13.5,15,3000\r\n");
}

TEST_F(QtWeekly, MondayAfterAThursdayGivesTheWeekThatEndedOnThursday) {
    m.clock.dateText = "01-14-1985";
    QtDatabase(m).add("IBM", "D", dailyToThursday()).add("IBM", "W", quotes({"850104"})).save();
    m.write(m.driveC, "QUOTES.PRN", transferLine("IBM", 16, 13.5f, 15, 3000));
    // Four days, less the weekend: the warning shows 2.
    const auto run = update({"Y", " "});
    EXPECT_EQ(run.frames.at(1).screen.trimmedRow(1),
              "WARNING -  2  weekdays since last database update");
    // The warning takes frame 1, so the update screen is one frame later than in a run without it.
    EXPECT_EQ(rows(run.frames.at(2).screen, 1, 6),
              (Rows{kUpdateHeading, "", "", "UPDATING IBM, D", "", "UPDATING IBM, W"}));
    // Monday's own quote ends the week but is not part of it: its high of 16 and volume of 3000
    // stay out. Four days of 1000 give 4000, high 15 and close 14 come from Thursday, and low 10
    // from Monday 850107.
    EXPECT_EQ(qt_test::quotesOf(m, "IBM", "W").back(), (QuoteRecord{"850110", 4000, 15, 10, 14}));
}

TEST_F(QtWeekly, OtherWeekdaysGiveNoWeeklyQuote) {
    struct Case {
        const char* what;
        const char* today;
        std::vector<QuoteRecord> daily;
        std::vector<Key> keys;  // after choice 1
    };
    // The Monday after a Friday is three days on, less the weekend one, so no warning asks for a Y
    // there. After a Wednesday it is five less two, which gives the 3 of the warning.
    const Case cases[] = {
        {"a Thursday", "01-10-1985", {quote("850107"), quote("850108"), quote("850109")}, {" "}},
        {"a Monday after a Friday",
         "01-14-1985",
         quotes({"850107", "850108", "850109", "850110", "850111"}),
         {" "}},
        // The Monday step is only for a week that ended on Thursday: after a
        // Wednesday (the warning shows 3; Y goes on) the week is not given.
        {"a Monday after a Wednesday",
         "01-14-1985",
         quotes({"850104", "850107", "850108", "850109"}),
         {"Y", " "}},
        {"a Monday after a Tuesday",
         "01-14-1985",
         quotes({"850104", "850107", "850108"}),
         {"Y", " "}},
    };
    for (const auto& c : cases) {
        TestMachine machine;
        machine.clock.dateText = c.today;
        machine.writeConfig();
        QtDatabase(machine).add("IBM", "D", c.daily).add("IBM", "W", quotes({"850104"})).save();
        machine.write(machine.driveC, "QUOTES.PRN", transferLine("IBM", 16, 13.5f, 15, 3000));
        const std::string weeklyBefore = machine.read(machine.driveC, "IBMW.DAT");
        const auto run = machine.run(bvlQtMain, std::vector<Key>{"1"} + c.keys);
        // The screen is found by its text because its place among the frames depends on whether a
        // warning came before it.
        const Screen& completed = qt_test::screenShowing(run, kUpdateCompleted);
        EXPECT_EQ(rows(completed, 1, 7),
                  (Rows{kUpdateHeading, "", "", "UPDATING IBM, D", "", "", kUpdateCompleted}))
            << c.what;
        EXPECT_EQ(machine.read(machine.driveC, "IBMW.DAT"), weeklyBefore) << c.what;
        EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(machine), "IBM", "W").lastDate, "850104")
            << c.what;
        // The daily quote is added, dated today (MM-DD-1985 as 85MMDD).
        EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(machine), "IBM", "D").lastDate,
                  std::string("85") + c.today[0] + c.today[1] + c.today[3] + c.today[4])
            << c.what;
    }
}

// The weekly datablock ends on 850111, the very date of the new week. An equal date is enough for
// it to count as more recent, so running an update again cannot give the same week twice.
TEST_F(QtWeekly, WeeklyDatablockThatHoldsTheWeekAlreadyIsLeftAsItWas) {
    m.clock.dateText = "01-11-1985";
    QtDatabase(m).add("IBM", "D", dailyToThursday()).add("IBM", "W", quotes({"850111"})).save();
    m.write(m.driveC, "QUOTES.PRN", transferLine("IBM", 16, 13.5f, 15, 3000));
    const std::string weeklyBefore = m.read(m.driveC, "IBMW.DAT");
    const auto run = update({" "});
    EXPECT_EQ(rows(run.frames.at(1).screen, 3, 6),
              (Rows{"", "UPDATING IBM, D", "",
                    "QUOTES IN DATABLOCK ARE MORE RECENT THAN UPDATE QUOTES FOR IBM, W"}));
    EXPECT_EQ(m.read(m.driveC, "IBMW.DAT"), weeklyBefore);
    EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(m), "IBM", "D").lastDate, "850111");
}

TEST_F(QtWeekly, WeeklyDatablockThatCannotBeReadIsReported) {
    m.clock.dateText = "01-11-1985";
    // The weekly entry is in STOCK.DIR but has no file behind it. The update reports that and must
    // not make a new file in its place.
    QtDatabase(m).add("IBM", "D", dailyToThursday()).addWithoutFile("IBM", "W", "850104").save();
    m.write(m.driveC, "QUOTES.PRN", transferLine("IBM", 16, 13.5f, 15, 3000));
    const auto run = update({" "});
    EXPECT_EQ(rows(run.frames.at(1).screen, 3, 6),
              (Rows{"", "UPDATING IBM, D", "", "IBM, W FILE ACCESS ERROR - CANNOT UPDATE"}));
    EXPECT_EQ(run.frames.at(1).beeps, 1);
    EXPECT_FALSE(m.exists(m.driveC, "IBMW.DAT"));
    EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(m), "IBM", "D").lastDate, "850111");
}

TEST_F(QtWeekly, DailyQuotesThatCannotBeReadLeaveTheWeekOutWithAMessage) {
    m.clock.dateText = "01-11-1985";
    QtDatabase(m).add("IBM", "D", dailyToThursday()).add("IBM", "W", quotes({"850104"})).save();
    // A damaged old quote line: the daily quote is added after it (an append
    // reads line 1 only), but the week cannot be built from it.
    std::string daily = m.read(m.driveC, "IBMD.DAT");
    // The extra item puts text where the volume should be. The line is in the middle of the week,
    // so reading the daily quotes back for the weekly one has to fail.
    daily.replace(daily.find("850108"), 6, "850108,x");
    m.write(m.driveC, "IBMD.DAT", daily);
    m.write(m.driveC, "QUOTES.PRN", transferLine("IBM", 16, 13.5f, 15, 3000));
    const std::string weeklyBefore = m.read(m.driveC, "IBMW.DAT");
    const auto run = update({" "});
    // The message names the daily datablock, not the weekly one, because that is the file the week
    // could not be read from.
    EXPECT_EQ(rows(run.frames.at(1).screen, 3, 6),
              (Rows{"", "UPDATING IBM, D", "", "IBM, D FILE ACCESS ERROR - CANNOT UPDATE"}));
    EXPECT_EQ(m.read(m.driveC, "IBMW.DAT"), weeklyBefore);
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"), daily + "850111, 3000 , 16 , 13.5 , 15 \r\n");
}

}  // namespace
}  // namespace bvl
