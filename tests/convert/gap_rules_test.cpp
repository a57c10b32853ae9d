/*
 * Runs the whole update program on a simulated machine and checks which datablocks receive the
 * day's quote, judged by the days between their last date and today. Each test sets the clock,
 * writes the configuration, saves a database and a QUOTES.PRN, and only then runs bvlQtMain with
 * scripted keys, since the run works on what the machine holds at that moment. The results are
 * read back from the same machine: frame 1 is the screen reached after the menu's 1, and the
 * directory, quotes or raw files show what was changed.
 */
#include <gtest/gtest.h>

#include "bvlqt.h"
#include "qt_database.h"
#include "update_screen_texts.h"

namespace bvl {
namespace {

using qt_test::QtDatabase;
using qt_test::quotes;
using qt_test::rows;
using qt_test::transferLine;
using test::kUpdateCompleted;
using test::kUpdateHeading;
using test::RunEnd;
using test::TestMachine;
using test::operator+;
using Rows = std::vector<std::string>;

// The rows of a run's screen: the heading, each message after an empty
// line, then two empty lines and the completion prompt.
Rows runScreen(const Rows& messages) {
    // One message gives seven rows: heading, two empty rows, the message, two empty rows and the
    // prompt. Each further message adds two.
    Rows out = {kUpdateHeading, ""};
    for (const auto& text : messages) {
        out.push_back("");
        out.push_back(text);
    }
    out.insert(out.end(), {"", "", kUpdateCompleted});
    return out;
}

// The frame of the run's screen: everything up to the completion prompt.
Rows shown(const test::RunResult& run, size_t frame, size_t count) {
    // Rows count from 1 and both ends are included. Using at() makes a run that stopped too early
    // throw here instead of reading past the recorded frames.
    return rows(run.frames.at(frame).screen, 1, static_cast<int>(count));
}

// Gives every ticker the same prices, so tests using this can differ only in dates and in record
// order, which decides the datablock that sets the gap.
std::string transfer(const std::vector<std::string>& tickers) {
    std::string bytes;
    for (const auto& t : tickers) bytes += transferLine(t, 12, 10, 11, 500);
    return bytes;
}

TEST(QtGapRules, GapOfOneTradingDayGoesOnOtherGapsAreShownAsAWarning) {
    // lastDate is YYMMDD, unlike today. A warning value is the exact number expected on the
    // screen, not just a flag.
    struct Case {
        const char* today;  // MM-DD-YYYY
        const char* lastDate;
        int warning;  // 0: none
    };
    // The weekend is taken off in the Monday rows only: Thursday to Monday is 4 - 2 = 2 and warns.
    // Monday to Wednesday is a plain 2, and Friday to Friday stays 7 although a weekend lies
    // between.
    const Case cases[] = {
        {"01-07-1985", "850104", 0},  // Monday after Friday: gap 3 less 2
        {"01-07-1985", "850105", 0},  // after the Saturday
        {"01-07-1985", "850103", 2},  // after Thursday: gap 4 less 2
        {"01-09-1985", "850107", 2},  // Wednesday after Monday
        {"01-11-1985", "850104", 7},  // a whole week
        {"01-08-1985", "850107", 0},
    };
    for (const auto& c : cases) {
        // A fresh machine for each case, because a run changes the database and would alter the
        // gap of the next case.
        TestMachine m;
        m.clock.dateText = c.today;
        m.writeConfig();
        QtDatabase(m).add("IBM", "D", quotes({"850102", c.lastDate})).save();
        m.write(m.driveC, "QUOTES.PRN", transfer({"IBM"}));
        // The same keys serve both paths. With a warning, Y goes on and the blank answers the
        // completion prompt; without one, Y itself answers that prompt.
        const auto run = m.run(bvlQtMain, {"1", "Y", " "});
        const Rows completed = runScreen({"UPDATING IBM, D"});
        // The completed screen is frame 1 when nothing was asked, and one frame later when the
        // warning took a key first.
        size_t frame = 1;
        if (c.warning) {
            const Screen& warning = run.frames.at(1).screen;
            EXPECT_EQ(rows(warning, 1, 4),
                      (Rows{"WARNING -  " + std::to_string(c.warning) +
                                "  weekdays since last database update",
                            "", "Continue processing Market Link file (Y/N)?", ""}))
                << c.today << " " << c.lastDate;
            EXPECT_EQ(warning.cursorRow, 3);
            // The question is 43 characters long, so column 45 leaves one blank between it and the
            // cursor.
            EXPECT_EQ(warning.cursorCol, 45);
            frame = 2;
        }
        EXPECT_EQ(shown(run, frame, completed.size()), completed) << c.today << " " << c.lastDate;
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(qt_test::quotesOf(m, "IBM", "D").size(), 3u);
    }
}

TEST(QtGapRules, OnlyDatablocksInStepWithTheFirstOneBehindAreUpdated) {
    TestMachine m;
    m.clock.dateText = "01-07-1985";  // Monday
    m.writeConfig();
    QtDatabase(m)
        .add("AAA", "D", quotes({"850104", "850107"}))  // holds the date: passed over
        .add("BBB", "D", quotes({"850103", "850104"}))  // sets the gap: 3
        .add("CCC", "D", quotes({"850102", "850103"}))  // missed an update
        .add("DDD", "D", quotes({"850104", "850105"}))  // a Saturday counts as the Friday
        .add("EEE", "D", quotes({"850107", "850108"}))  // ahead
        .save();
    // The order matters: AAA and EEE come first and must not set the gap, so that BBB does. CCC,
    // with a gap of 4 instead of 3, is then left out without a message or a beep.
    m.write(m.driveC, "QUOTES.PRN", transfer({"AAA", "EEE", "BBB", "CCC", "DDD"}));
    const auto before = qt_test::snapshot(m.driveC);
    const auto run = m.run(bvlQtMain, {"1", " "});
    const Rows expected = runScreen({"UPDATING BBB, D", "UPDATING DDD, D"});
    EXPECT_EQ(shown(run, 1, expected.size()), expected);
    EXPECT_EQ(run.frames.at(1).beeps, 0);
    const auto after = qt_test::snapshot(m.driveC);
    // Whole files are compared, so even a rewrite that kept the same last date but changed other
    // bytes would be noticed.
    for (const char* untouched : {"AAAD.DAT", "CCCD.DAT", "EEED.DAT"})
        EXPECT_EQ(after.at(untouched), before.at(untouched)) << untouched;
    const auto directory = qt_test::directoryOn(m);
    EXPECT_EQ(qt_test::entryOf(directory, "BBB", "D").lastDate, "850107");
    EXPECT_EQ(qt_test::entryOf(directory, "DDD", "D").lastDate, "850107");
    EXPECT_EQ(qt_test::entryOf(directory, "CCC", "D").lastDate, "850103");
}

TEST(QtGapRules, EmptyDatablockMetFirstSetsAGapOfDecadesAndOnlyEmptyOnesFollow) {
    TestMachine m;
    m.clock.dateText = "01-05-1987";  // Monday 870105
    m.writeConfig();
    QtDatabase(m)
        .addEmpty("NEW", "D")
        .add("OLD", "D", quotes({"870102"}))
        .addEmpty("NEXT", "D")
        .save();
    m.write(m.driveC, "QUOTES.PRN", transfer({"NEW", "OLD", "NEXT"}));
    // The x must leave the warning up, the small y accepts it, and the blank ends the completed
    // run, which is therefore frame 3.
    const auto run = m.run(bvlQtMain, {"1", "x", "y", " "});
    ASSERT_GE(run.frames.size(), 4u);
    EXPECT_EQ(run.frames[1].screen.trimmedRow(1),
              "WARNING -  27448  weekdays since last database update");
    EXPECT_EQ(run.frames[2].screen, run.frames[1].screen);  // other keys are ignored
    const Rows expected = runScreen({"UPDATING NEW, D", "UPDATING NEXT, D"});
    EXPECT_EQ(shown(run, 3, expected.size()), expected);
    const auto directory = qt_test::directoryOn(m);
    for (const char* ticker : {"NEW", "NEXT"}) {
        const auto& e = qt_test::entryOf(directory, ticker, "D");
        EXPECT_EQ(e.quoteCount, 1) << ticker;
        EXPECT_EQ(e.firstDate, "870105") << ticker;
        EXPECT_EQ(e.lastDate, "870105") << ticker;
    }
    // OLD is only a Friday-to-Monday step behind and would be updated on its own, but it does not
    // share the gap that NEW set.
    EXPECT_EQ(qt_test::entryOf(directory, "OLD", "D").lastDate, "870102");
}

TEST(QtGapRules, NAtTheWarningLeavesEveryFileAsItWas) {
    // Both letter cases must refuse. The gap is a full week, so the question is sure to appear,
    // and the snapshot is taken after QUOTES.PRN is written so that it covers that file too.
    for (const Key& no : {Key("N"), Key("n")}) {
        TestMachine m;
        m.clock.dateText = "01-11-1985";
        m.writeConfig();
        QtDatabase(m)
            .add("IBM", "D", quotes({"850104"}))
            .add("IBM", "W", quotes({"850104"}))
            .add("XON", "D", quotes({"850104"}))
            .save();
        m.write(m.driveC, "QUOTES.PRN", transfer({"IBM", "XON"}));
        const auto before = qt_test::snapshot(m.driveC);
        const auto run = m.run(bvlQtMain, {"1", no});
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(run.startedProgram, "BVLHOME");
        EXPECT_EQ(run.last.trimmedRow(12), "                            RETURNING TO MAIN MENU");
        EXPECT_EQ(qt_test::snapshot(m.driveC), before);
    }
}

TEST(QtGapRules, TickerTwiceIsUpdatedByItsFirstRecord) {
    TestMachine m;
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    QtDatabase(m).add("IBM", "D", quotes({"850107"})).save();
    m.write(m.driveC, "QUOTES.PRN",
            transferLine("IBM", 121, 119, 120, 900) + transferLine("IBM", 131, 129, 130, 800));
    const auto run = m.run(bvlQtMain, {"1", " "});
    const Rows expected = runScreen({"UPDATING IBM, D"});
    EXPECT_EQ(shown(run, 1, expected.size()), expected);
    // The transfer line gives high, low, close, volume, while the record holds date, volume, high,
    // low, close. A close of 130 here would mean that the second record had won.
    EXPECT_EQ(qt_test::quotesOf(m, "IBM", "D").back(), (QuoteRecord{"850108", 900, 121, 119, 120}));
}

TEST(QtGapRules, BlanksInATickerAreRemovedAndLetterCaseCounts) {
    TestMachine m;
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    QtDatabase(m)
        .add("IBM", "D", quotes({"850107"}))
        .add("XON", "D", quotes({"850101"}))  // would warn if it set the gap
        .save();
    m.write(m.driveC, "QUOTES.PRN",
            transferLine("ibm", 1, 1, 1, 1) + transferLine(" I B M ", 121, 119, 120, 900) +
                transferLine("\" X O N \"", 2, 2, 2, 2));
    // The n merely answers the completion prompt here. If XON had set the gap of seven days, frame
    // 1 would show the warning instead and the n would refuse the update.
    const auto run = m.run(bvlQtMain, {"1", "n"});
    // "ibm" has no datablock and says nothing; " I B M " sets the gap of one
    // day; the quoted " X O N " is XON, five days behind, and left alone.
    const Rows expected = runScreen({"UPDATING IBM, D"});
    EXPECT_EQ(shown(run, 1, expected.size()), expected);
    EXPECT_EQ(qt_test::quotesOf(m, "IBM", "D").back().close, 120);
    EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(m), "XON", "D").lastDate, "850101");
}

TEST(QtGapRules, DatablockThatCannotBeReadIsReportedAndTakesNoPartInTheGap) {
    TestMachine m;
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    // GONE has a directory entry but no data file. Its date is seven days back and its record
    // comes first, so a warning would appear if it counted towards the gap.
    QtDatabase(m).addWithoutFile("GONE", "D", "850101").add("IBM", "D", quotes({"850107"})).save();
    m.write(m.driveC, "QUOTES.PRN", transfer({"GONE", "IBM"}));
    const auto run = m.run(bvlQtMain, {"1", " "});
    const Rows expected =
        runScreen({"GONE, D FILE ACCESS ERROR - CANNOT UPDATE", "UPDATING IBM, D"});
    EXPECT_EQ(shown(run, 1, expected.size()), expected);
    EXPECT_EQ(run.frames.at(1).beeps, 1);
    // The failed update must not leave a newly created data file behind.
    EXPECT_FALSE(m.exists(m.driveC, "GONED.DAT"));
}

TEST(QtGapRules, MessagesScrollAsTheScreenFills) {
    TestMachine m;
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    QtDatabase database(m);
    std::vector<std::string> tickers;
    Rows messages;
    // Tickers run from T101 to T115, all one day behind, so each yields a message and no warning
    // interrupts the scrolling.
    for (int i = 1; i <= 15; ++i) {
        const std::string ticker = "T" + std::to_string(100 + i);
        tickers.push_back(ticker);
        messages.push_back("UPDATING " + ticker + ", D");
        database.add(ticker, "D", quotes({"850107"}));
    }
    database.save();
    m.write(m.driveC, "QUOTES.PRN", transfer(tickers));
    const auto run = m.run(bvlQtMain, {"1", " "});
    const Rows all = runScreen(messages);  // 35 lines: the first 11 have moved off
    // Keeps the last 24 of the 35 rows. Message n stands on row 2n + 2, so the top row left is row
    // 12, the message for T105.
    Rows expected(all.end() - 24, all.end());
    expected.push_back("");  // row 25 is never written
    EXPECT_EQ(rows(run.frames.at(1).screen, 1, 25), expected);
    EXPECT_EQ(run.frames.at(1).screen.cursorRow, 24);
}

}  // namespace
}  // namespace bvl
