// bvl undo on a disk that fills up part-way and stays full: every file
// operation from one on fails, for each operation of the undo in turn. The
// undo says what it left: nothing put back when the files are as after the
// update, or, when it could not finish putting them back, that the database
// is restored when next used, its journal left; the next program to open it
// then finds it as after the update.
#include "bvl_command.h"
#include "command_line.h"
#include "counting_files.h"
#include "database.h"
#include "database_check.h"
#include "fault_support.h"
#include "state_fixture.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using faults::withoutTemporaries;

constexpr const char* kNothing = "; nothing put back\n";
constexpr const char* kRestored =
    "; the database is restored when next used (its journal STOCK.JNL stays)\n";

// A small database of the kinds of file an update touches (a datablock
// rewritten at capacity, one appended to, a weekly one), updated by bvl
// update for the Friday 870710: its change kept in the undo store.
struct Updated {
    Updated() {
        stocks = machine.driveC / "STOCKS";
        fs::create_directories(stocks);
        stocks = fs::canonical(stocks);
        Files files({{'C', stocks}});
        StockDirectory d{"UNDO FAULTS", {}};
        add(files, d, "AAA", "D", faults::datesEndingOn("870709", 60), 60, 10);
        add(files, d, "AAA", "W", faults::datesEndingOn("870703", 50, 7), 265, 20);
        add(files, d, "BBB", "D", faults::datesEndingOn("870709", 30), 265, 20);
        EXPECT_TRUE(saveDirectory(files, cli::kDatabasePrefix, d));
        machine.write(stocks, "QUOTES.PRN", "AAA,0,0,31,29,30,4500\r\nBBB,0,0,31,29,30,4500\r\n");
        const auto update = test::bvlRun({"update", "--date", "870710", stocks.string()});
        EXPECT_EQ(update.status, 0) << update.err;
        after = withoutTemporaries(check::snapshotOf(stocks));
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
    test::Command undo(test::CountingFiles& files) const {
        std::ostringstream out, err;
        const int status = cli::runUndo(files, stocks, false, out, err);
        return {status, out.str(), err.str()};
    }
    test::StateHome state;
    test::TestMachine machine;
    fs::path stocks;
    check::Snapshot after;
};

int undoOperations() {
    Updated db;
    test::CountingFiles files({{'C', db.stocks}});
    files.failOperation(0);
    const auto done = db.undo(files);
    EXPECT_EQ(done.status, 0) << done.err;
    return files.operationCount();
}

TEST(BvlUndoFaults, ADiskThatStaysFullFromAnyOperationOnIsToldAsItLeftTheDatabase) {
    const int count = undoOperations();
    ASSERT_GT(count, 10);
    int restoredLater = 0;
    for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE("full from operation " + std::to_string(k) + " of " + std::to_string(count));
        Updated db;
        test::CountingFiles files({{'C', db.stocks}});
        std::vector<int> from;
        for (int i = k; i <= count + 50; ++i) from.push_back(i);
        files.failOperations(from, FileFault::DiskFull);
        const auto done = db.undo(files);
        if (done.status == 0) continue;  // the failures came after all that counts
        const bool journal = fs::exists(db.stocks / kJournalFile);
        const bool nothing = done.err.ends_with(kNothing);
        const bool later = done.err.ends_with(kRestored);
        EXPECT_TRUE(nothing != later) << done.err;
        // "Nothing put back" only when it is true; otherwise the journal is
        // there to put the update's state back.
        if (nothing) {
            EXPECT_FALSE(journal) << done.err;
            EXPECT_EQ(withoutTemporaries(check::snapshotOf(db.stocks)), db.after) << done.err;
        }
        if (later) {
            EXPECT_TRUE(journal) << done.err;
            ++restoredLater;
        }
        // The next program, with room on the disk again.
        Files plain({{'C', db.stocks}});
        ASSERT_TRUE(DatabaseReading::open(plain, cli::kDatabasePrefix).has_value());
        EXPECT_FALSE(fs::exists(db.stocks / kJournalFile));
        EXPECT_EQ(withoutTemporaries(check::snapshotOf(db.stocks)), db.after) << done.err;
    }
    // The case of the report: some files put back, then the disk full.
    EXPECT_GT(restoredLater, 0);
}

}  // namespace
}  // namespace bvl
