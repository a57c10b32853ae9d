// BVLQT's choice 1 with a QUOTES.PRN that was already added (not fetched
// anew the next day): the warning, N that writes nothing, Y that adds.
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
using test::kUpdateHeading;
using test::RunEnd;
using test::TestMachine;
using Rows = std::vector<std::string>;

// Every quote of qt_test::quote: high 11, low 9, close 10, volume 1000.
std::string sameAsNewest(const std::string& ticker) {
    return transferLine(ticker, 11, 9, 10, 1000);
}

Rows warningRows(const std::string& lastDate) {
    return {"WARNING - QUOTES IN MARKET LINK FILE ALREADY IN DATABASE AS OF " + lastDate, "",
            "Continue processing Market Link file (Y/N)?", ""};
}

// Tuesday 850108; IBM and XON last updated on Monday 850107.
void putDatabase(TestMachine& m) {
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    QtDatabase(m)
        .add("IBM", "D", quotes({"850104", "850107"}))
        .add("XON", "D", quotes({"850104", "850107"}))
        .save();
}

TEST(QtAddedBefore, TheWarningNamesTheDateAndNWritesNothing) {
    for (const Key& no : {Key("N"), Key("n")}) {
        TestMachine m;
        putDatabase(m);
        // A record of a ticker without a daily datablock tells nothing.
        m.write(m.driveC, "QUOTES.PRN",
                sameAsNewest("IBM") + transferLine("NEW", 1, 1, 1, 1) + sameAsNewest("XON"));
        const auto before = qt_test::snapshot(m.driveC);
        const auto run = m.run(bvlQtMain, {"1", "x", no});
        ASSERT_GE(run.frames.size(), 3u);
        const Screen& warning = run.frames.at(1).screen;
        EXPECT_EQ(rows(warning, 1, 4), warningRows("850107"));
        EXPECT_EQ(warning.cursorRow, 3);
        EXPECT_EQ(warning.cursorCol, 45);
        EXPECT_EQ(run.frames.at(2).screen, warning);  // other keys are ignored
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(run.startedProgram, "BVLHOME");
        EXPECT_EQ(qt_test::snapshot(m.driveC), before);
    }
}

TEST(QtAddedBefore, YAddsTheQuotesAgainUnderTheQuotesDate) {
    TestMachine m;
    putDatabase(m);
    m.write(m.driveC, "QUOTES.PRN", sameAsNewest("IBM") + sameAsNewest("XON"));
    const auto run = m.run(bvlQtMain, {"1", "y", " "});
    ASSERT_GE(run.frames.size(), 3u);
    EXPECT_EQ(rows(run.frames.at(1).screen, 1, 1), Rows{warningRows("850107")[0]});
    EXPECT_NE(qt_test::screenShowing(run, "UPDATE COMPLETED").trimmedRow(4), "");
    for (const char* ticker : {"IBM", "XON"})
        EXPECT_EQ(qt_test::quotesOf(m, ticker, "D").back(),
                  (QuoteRecord{"850108", 1000, 11, 9, 10}))
            << ticker;
}

// One number off in one record, or the newest quote dated on the quotes
// date: the file is new, and no warning is shown.
TEST(QtAddedBefore, AFileThatDiffersInAnyRecordIsNoWarning) {
    const struct {
        const char* what;
        std::string transfer;
        const char* today;
    } cases[] = {
        {"XON's volume differs", sameAsNewest("IBM") + transferLine("XON", 11, 9, 10, 1001),
         "01-08-1985"},
        {"IBM's close differs", transferLine("IBM", 11, 9, 10.125F, 1000) + sameAsNewest("XON"),
         "01-08-1985"},
        {"the quotes date is the newest quote's own", sameAsNewest("IBM") + sameAsNewest("XON"),
         "01-07-1985"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        putDatabase(m);
        m.clock.dateText = c.today;
        m.writeConfig();
        m.write(m.driveC, "QUOTES.PRN", c.transfer);
        const auto run = m.run(bvlQtMain, {"1", " "});
        ASSERT_GE(run.frames.size(), 2u);
        EXPECT_EQ(run.frames.at(1).screen.trimmedRow(1), kUpdateHeading) << c.what;
    }
}

// The datablocks behind the newest date (one not in step at that update,
// one never updated) tell nothing: the others carry their newest quotes.
TEST(QtAddedBefore, DatablocksBehindTheNewestDateTellNothing) {
    TestMachine m;
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    QtDatabase(m)
        .add("IBM", "D", quotes({"850107"}))
        .add("OLD", "D", quotes({"850103"}))
        .addEmpty("NEW", "D")
        .save();
    m.write(
        m.driveC, "QUOTES.PRN",
        transferLine("NEW", 5, 4, 4, 70) + sameAsNewest("IBM") + transferLine("OLD", 5, 4, 4, 70));
    const auto before = qt_test::snapshot(m.driveC);
    const auto run = m.run(bvlQtMain, {"1", "n"});
    ASSERT_GE(run.frames.size(), 2u);
    EXPECT_EQ(rows(run.frames.at(1).screen, 1, 1), Rows{warningRows("850107")[0]});
    EXPECT_EQ(qt_test::snapshot(m.driveC), before);
}

// A file a week old on a Friday: the warning that it was added comes first,
// then the gap warning; N at either writes nothing.
TEST(QtAddedBefore, TheGapWarningFollowsAndEitherNWritesNothing) {
    const struct {
        std::vector<Key> keys;
        bool added;
    } cases[] = {{{"1", "n"}, false}, {{"1", "y", "n"}, false}, {{"1", "y", "y", " "}, true}};
    for (const auto& c : cases) {
        TestMachine m;
        m.clock.dateText = "01-11-1985";  // Friday, a week after the last update
        m.writeConfig();
        QtDatabase(m).add("IBM", "D", quotes({"850103", "850104"})).save();
        m.write(m.driveC, "QUOTES.PRN", sameAsNewest("IBM"));
        const auto before = qt_test::snapshot(m.driveC);
        const auto run = m.run(bvlQtMain, c.keys);
        EXPECT_EQ(rows(run.frames.at(1).screen, 1, 1), Rows{warningRows("850104")[0]});
        if (c.keys.size() > 2) {
            EXPECT_EQ(run.frames.at(2).screen.trimmedRow(1),
                      "WARNING -  7  weekdays since last database update");
        }
        if (c.added)
            EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(m), "IBM", "D").lastDate, "850111");
        else
            EXPECT_EQ(qt_test::snapshot(m.driveC), before);
    }
}

}  // namespace
}  // namespace bvl
