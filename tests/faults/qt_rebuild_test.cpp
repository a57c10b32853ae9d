// BVLQT meets a full datablock that an earlier run rewrote but could not
// record in STOCK.DIR: the entry is rebuilt from the file, and the update
// goes on as if that run had finished.
#include <gtest/gtest.h>

#include "conversion.h"
#include "database_check.h"
#include "fault_support.h"

namespace bvl::faults {
namespace {

using test::RunEnd;
using test::TestMachine;
using Rows = std::vector<std::string>;

const std::string kHeading = "                              UPDATING DATABASE";
const std::string kCompleted = "UPDATE COMPLETED - PRESS ANY KEY TO CONTINUE";

// AAA's daily datablock is full (60 of 60, headroom 10) through `lastDaily`;
// its weekly one holds Fridays through 870703. STOCK.DIR is written, then
// the daily quote of `rewriteDate` is added to the file alone, as a run that
// stopped before its save leaves it.
void prepare(TestMachine& m, const std::string& lastDaily, const std::string& rewriteDate) {
    m.clock.dateText = "07-10-1987";  // Friday
    m.writeConfig();
    const auto daily = quotesOn(datesEndingOn(lastDaily, 60));
    const auto weekly = quotesOn(datesEndingOn("870703", 8, 7));
    StockDirectory d{"REBUILD", {}};
    d.entries.push_back({"AAA CORP", "AAA", "D", 60, daily.front().date, daily.back().date, 0, ""});
    d.entries.push_back(
        {"AAA CORP", "AAA", "W", 8, weekly.front().date, weekly.back().date, 0, ""});
    ASSERT_TRUE(writeDatablock(m.files, "C:", "AAA", "D", {{60, 10, 0, "", 0, "", 0, 0}, daily}));
    ASSERT_TRUE(writeDatablock(m.files, "C:", "AAA", "W", {{265, 20, 0, "", 0, "", 0, 0}, weekly}));
    ASSERT_TRUE(saveDirectory(m.files, "C:", d));
    StockDirectory lost = d;
    ASSERT_TRUE(appendQuotes(m.files, "C:", lost, 0, {{rewriteDate, 4500, 31, 29, 30}}));
    ASSERT_EQ(lost.entries[0].quoteCount, 50);
    m.write(m.driveC, "QUOTES.PRN", "AAA,0,0,31,29,30,4500\r\n");
}

TEST(QtRebuild, ARewriteOfThisQuotesDateIsKeptAndItsWeekIsAdded) {
    TestMachine m;
    prepare(m, "870709", "870710");
    const std::string daily = m.read(m.driveC, "AAAD.DAT");
    const auto run = m.run(bvlQtMain, {"1", " "});
    EXPECT_EQ(run.end, RunEnd::Handover);
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_EQ(run.frames[1].screen.trimmedRow(4),
              "QUOTES IN DATABLOCK ARE MORE RECENT THAN UPDATE QUOTES FOR AAA, D");
    EXPECT_EQ(run.frames[1].screen.trimmedRow(6), "UPDATING AAA, W");
    EXPECT_EQ(m.read(m.driveC, "AAAD.DAT"), daily);
    const auto directory = parseDirectory(m.read(m.driveC, "STOCK.DIR")).value();
    EXPECT_EQ(directory.entries[0].quoteCount, 50);
    EXPECT_EQ(directory.entries[0].lastDate, "870710");
    EXPECT_EQ(directory.entries[1].quoteCount, 9);
    EXPECT_EQ(directory.entries[1].lastDate, "870710");
    EXPECT_TRUE(check::checkDatabase(m.files, "C:").sound());
}

TEST(QtRebuild, ARewriteOfAnEarlierDayIsKeptAndTodaysQuoteAppended) {
    TestMachine m;
    // Thursday's run rewrote the file and stopped; STOCK.DIR still ends on Wednesday.
    prepare(m, "870708", "870709");
    const auto run = m.run(bvlQtMain, {"1", " "});
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_EQ(run.frames[1].screen.trimmedRow(4), "UPDATING AAA, D");
    EXPECT_EQ(run.frames[1].screen.trimmedRow(6), "UPDATING AAA, W");
    const auto directory = parseDirectory(m.read(m.driveC, "STOCK.DIR")).value();
    EXPECT_EQ(directory.entries[0].quoteCount, 51);
    EXPECT_EQ(directory.entries[0].lastDate, "870710");
    EXPECT_TRUE(check::checkDatabase(m.files, "C:").sound());
}

TEST(QtRebuild, AFileCloseToTheTraceIsLeftAsItIsWithItsError) {
    TestMachine m;
    prepare(m, "870709", "870710");
    std::string bytes = m.read(m.driveC, "AAAD.DAT");
    bytes += "\r\n";  // a line more than a rewrite writes
    m.write(m.driveC, "AAAD.DAT", bytes);
    const auto before = check::snapshotOf(m.driveC);
    const auto run = m.run(bvlQtMain, {"1", " "});
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_EQ(run.frames[1].screen.trimmedRow(4), "UPDATING AAA, D");
    EXPECT_EQ(run.frames[1].screen.trimmedRow(6), "ERROR IN ACCESSING AAA, D");
    EXPECT_EQ(check::differences(check::snapshotOf(m.driveC), before), Rows{});
}

}  // namespace
}  // namespace bvl::faults
