// bvl check --repair with every file operation made to fail in turn, and
// killed at every one in turn: every entry is as before the repair or as
// after it (a write that fails, or a kill, leaves the whole database before
// or after, as the next program finds it), and a second repair gives the
// clean run's database.
#include <sys/wait.h>
#include <unistd.h>

#include "child_run.h"
#include "command_line.h"
#include "counting_files.h"
#include "database_check.h"
#include "fault_support.h"
#include "state_fixture.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using check::Snapshot;
using faults::withoutTemporaries;
using Rows = std::vector<std::string>;

// AAA's daily entry counts two quotes too few and gives the wrong first
// date; CCC's weekly entry the wrong last date; BBB's is right.
struct Database {
    Database() {
        stocks = machine.driveC / "STOCKS";
        fs::create_directories(stocks);
        Files files({{'C', stocks}});
        StockDirectory d{"REPAIR TEST", {}};
        add(files, d, "AAA", "D", faults::datesEndingOn("870709", 30));
        add(files, d, "BBB", "D", faults::datesEndingOn("870709", 20));
        add(files, d, "CCC", "W", faults::datesEndingOn("870703", 10, 7));
        d.entries[0].quoteCount -= 2;
        d.entries[0].firstDate = "870101";
        d.entries[2].lastDate = "870626";
        EXPECT_TRUE(saveDirectory(files, cli::kDatabasePrefix, d));
    }
    static void add(Files& files, StockDirectory& directory, const std::string& ticker,
                    const std::string& period, const std::vector<std::string>& dates) {
        const auto quotes = faults::quotesOn(dates);
        directory.entries.push_back({ticker + " CORP", ticker, period,
                                     static_cast<int>(quotes.size()), quotes.front().date,
                                     quotes.back().date, 0, "0"});
        const Datablock block{{265, 20, 0, "0", 0, "0", 0, 0}, quotes};
        EXPECT_TRUE(writeDatablock(files, cli::kDatabasePrefix, ticker, period, block));
    }
    int repair(Files& files) const {
        std::ostringstream out, err;
        return cli::runCheck(files, stocks, true, out, err);
    }
    Snapshot now() const { return withoutTemporaries(check::snapshotOf(stocks)); }
    test::TestMachine machine;
    fs::path stocks;
};

struct Clean {
    Snapshot before, after;
    std::vector<Files::Operation> operations;
};

Clean cleanRun() {
    Database db;
    Clean clean{db.now(), {}, {}};
    test::CountingFiles files({{'C', db.stocks}});
    files.failOperation(0);
    EXPECT_EQ(db.repair(files), 0);
    clean.after = db.now();
    clean.operations = files.operations();
    return clean;
}

TEST(BvlCheckFaults, EveryFailingOperationLeavesBeforeOrAfterAndASecondRepairCompletes) {
    test::StateHome state;
    const Clean clean = cleanRun();
    ASSERT_NE(clean.before, clean.after);
    ASSERT_GT(clean.operations.size(), 10u);
    for (int k = 1; k <= static_cast<int>(clean.operations.size()); ++k) {
        const std::string at = "operation " + std::to_string(k);
        Database db;
        test::CountingFiles files({{'C', db.stocks}});
        files.failOperation(k, faults::faultFor(k));
        const int status = db.repair(files);
        files.failOperation(0);
        const Snapshot now = db.now();
        // A datablock that cannot be read keeps its entry as it was; the
        // others are repaired, all in one change.
        EXPECT_EQ(check::neitherBeforeNorAfter(clean.before, clean.after, now, true), Rows{}) << at;
        const FileOp op = clean.operations[static_cast<size_t>(k) - 1].op;
        // A write that fails puts every file back.
        if (op == FileOp::Write || op == FileOp::Flush || op == FileOp::Rename) {
            EXPECT_EQ(check::differences(now, clean.before), Rows{}) << at;
        }
        // Done only when whole; a datablock that could not be read is a
        // finding even where its entry needed nothing.
        if (status == 0) {
            EXPECT_EQ(check::differences(now, clean.after), Rows{}) << at;
        }
        EXPECT_EQ(db.repair(files), 0) << at;
        EXPECT_EQ(check::differences(db.now(), clean.after), Rows{}) << at;
    }
}

TEST(BvlCheckFaults, AKillAtEveryFileOperationLosesNothing) {
    test::StateHome state;
    const Clean clean = cleanRun();
    int rolledBack = 0;
    for (int k = 1; k <= static_cast<int>(clean.operations.size()); ++k) {
        const std::string at = "kill at operation " + std::to_string(k);
        Database db;
        const int status = test::runInChild([&] {
            test::CountingFiles files({{'C', db.stocks}});
            files.crashAtOperation(k);
            db.repair(files);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << at;
        Files files({{'C', db.stocks}});
        // The next program rolls back what the kill cut short.
        const auto next = check::checkDatabase(files, cli::kDatabasePrefix);
        EXPECT_TRUE(next.directoryLoads) << at << ": " << next.describe();
        if (next.journalLeft) ++rolledBack;
        const Snapshot now = db.now();
        EXPECT_TRUE(now == clean.before || now == clean.after)
            << at << ": " << testing::PrintToString(check::differences(now, clean.before));
        EXPECT_EQ(db.repair(files), 0) << at;
        EXPECT_EQ(check::differences(db.now(), clean.after), Rows{}) << at;
    }
    EXPECT_GT(rolledBack, 0);
}

}  // namespace
}  // namespace bvl
