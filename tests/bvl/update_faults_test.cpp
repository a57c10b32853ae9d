// bvl update's Friday update of a small database with every file operation
// made to fail in turn, and killed at every one in turn: each time the database
// holds together, every file is as before or as after the whole run, and a
// second run gives the clean run's database.
#include <sys/wait.h>
#include <unistd.h>

#include "child_run.h"
#include "command_line.h"
#include "database_check.h"
#include "fault_support.h"
#include "state_fixture.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using check::Snapshot;
using faults::withoutTemporaries;
using Rows = std::vector<std::string>;

const cli::UpdateOptions kOptions{"870710", false, {}, "QUOTES.PRN", "the database"};

// A small database of the cases an update meets: AAA's daily and weekly
// datablocks full (rewritten), BBB's taking an append, CCC without a weekly
// datablock, DDD out of step; QUOTES.PRN for the Friday 870710.
struct Database {
    Database() {
        stocks = machine.driveC / "STOCKS";
        fs::create_directories(stocks);
        Files files({{'C', stocks}});
        StockDirectory d{"FAULT TEST", {}};
        add(files, d, "AAA", "D", faults::datesEndingOn("870709", 60), 60, 10);
        add(files, d, "AAA", "W", faults::datesEndingOn("870703", 50, 7), 50, 5);
        add(files, d, "BBB", "D", faults::datesEndingOn("870709", 30), 265, 20);
        add(files, d, "BBB", "W", faults::datesEndingOn("870703", 10, 7), 265, 20);
        add(files, d, "CCC", "D", faults::datesEndingOn("870709", 20), 265, 20);
        add(files, d, "DDD", "D", faults::datesEndingOn("870708", 20), 265, 20);
        EXPECT_TRUE(saveDirectory(files, cli::kDatabasePrefix, d));
        std::string transfer;
        for (const char* t : {"ZZZ", "AAA", "BBB", "CCC", "DDD"})
            transfer += std::string(t) + ",0,0,31,29,30,4500\r\n";
        machine.write(stocks, "QUOTES.PRN", transfer);
    }
    static void add(Files& files, StockDirectory& directory, const std::string& ticker,
                    const std::string& period, const std::vector<std::string>& dates, int capacity,
                    int headroom) {
        const auto quotes = faults::quotesOn(dates);
        directory.entries.push_back({ticker + " CORP", ticker, period,
                                     static_cast<int>(quotes.size()), quotes.front().date,
                                     quotes.back().date, 0, "0"});
        const Datablock block{{capacity, headroom, 0, "0", 0, "0", 0, 0}, quotes};
        EXPECT_TRUE(writeDatablock(files, cli::kDatabasePrefix, ticker, period, block));
    }
    int update(Files& files) const {
        std::ostringstream out, err;
        return cli::runUpdate(files, kOptions, out, err);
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
    EXPECT_EQ(db.update(files), 0);
    clean.after = db.now();
    clean.operations = files.operations();
    return clean;
}

TEST(BvlUpdateFaults, EveryFailingOperationLeavesBeforeOrAfterAndASecondRunCompletes) {
    test::StateHome state;
    const Clean clean = cleanRun();
    ASSERT_GT(clean.operations.size(), 30u);
    for (size_t k = 1; k <= clean.operations.size(); ++k) {
        const std::string at = "operation " + std::to_string(k);
        Database db;
        test::CountingFiles files({{'C', db.stocks}});
        files.failOperation(static_cast<int>(k), faults::faultFor(static_cast<int>(k)));
        db.update(files);
        files.failOperation(0);
        const Snapshot now = db.now();
        EXPECT_EQ(check::neitherBeforeNorAfter(clean.before, clean.after, now, true), Rows{}) << at;
        EXPECT_EQ(now.count("STOCK.JNL"), 0u) << at;
        EXPECT_TRUE(check::checkDatabase(files, cli::kDatabasePrefix).sound()) << at;
        const FileOp op = clean.operations[k - 1].op;
        const bool write = op == FileOp::Write || op == FileOp::Flush || op == FileOp::Rename;
        // A write that fails puts every file back.
        if (write) {
            EXPECT_EQ(check::differences(now, clean.before), Rows{}) << at;
        }
        // The second run, the disk mended. Only a failed read can have cost
        // a week's quote (the daily one added, its weekly step passed over).
        db.update(files);
        if (write || now == clean.before) {
            EXPECT_EQ(check::differences(db.now(), clean.after), Rows{}) << at;
        }
    }
}

TEST(BvlUpdateFaults, AKillAtEveryFileOperationLosesNothing) {
    test::StateHome state;
    const Clean clean = cleanRun();
    int rolledBack = 0;
    for (size_t k = 1; k <= clean.operations.size(); ++k) {
        const std::string at = "kill at operation " + std::to_string(k);
        Database db;
        const int status = test::runInChild([&] {
            test::CountingFiles files({{'C', db.stocks}});
            files.crashAtOperation(static_cast<int>(k));
            db.update(files);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << at;
        Files files({{'C', db.stocks}});
        const auto check = check::checkDatabase(files, cli::kDatabasePrefix);
        EXPECT_TRUE(check.sound()) << at << ": " << check.describe();
        if (check.journalLeft) ++rolledBack;
        const Snapshot now = db.now();
        EXPECT_TRUE(now == clean.before || now == clean.after)
            << at << ": " << testing::PrintToString(check::differences(now, clean.before));
        if (now == clean.before) {
            EXPECT_EQ(db.update(files), 0) << at;
        }
        EXPECT_EQ(check::differences(db.now(), clean.after), Rows{}) << at;
    }
    EXPECT_GT(rolledBack, 0);
}

}  // namespace
}  // namespace bvl
