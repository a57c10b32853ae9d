// bvl update: the lines BVLQT would show, the gap warning with and without
// --yes, the refusals, a database in use, a write that fails, and the change
// kept in the history and the undo store.
#include <sys/file.h>
#include <sys/resource.h>

#include "bvlqt.h"
#include "command_line.h"
#include "state_fixture.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using test::bvlRun;
using test::filesIn;
using test::putSample;
using test::StateHome;
using test::TestMachine;

TEST(BvlUpdate, TheFridayUpdatePrintsBvlqtsLinesAndCompletes) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const auto got = bvlRun({"update", "--date", "1987-07-10", (m.driveC / "STOCKS").string()});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    std::string expected;
    for (const char* t : {"AA", "ALD", "AXP", "BA", "CL",  "DD", "EK", "GE", "GM", "IBM",
                          "KO", "MCD", "MMM", "MO", "MRK", "PG", "S",  "T",  "X",  "XON"})
        expected += std::string("UPDATING ") + t + ", D\nUPDATING " + t + ", W\n";
    EXPECT_EQ(got.out, expected +
                           "UPDATE COMPLETED\n"
                           "added 20 daily and 20 weekly quotes to 40 datablocks; passed over 4 "
                           "records: no such ticker CBS, HWP, XRX; not in step with the gap UK\n");
    // A second run finds UK's empty datablock first: 27,000 weekdays behind.
    const auto again = bvlRun({"update", "--date", "870710", (m.driveC / "STOCKS").string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out, "WARNING - 27636 weekdays since last database update\n");
}

// Tuesday 870714 after Thursday 870709: the warning (of the calendar days,
// as BVLQT counts them); without --yes nothing
// is written, with it the update goes on.
TEST(BvlUpdate, TheGapWarningStopsTheRunUnlessYesAnswersIt) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    const auto before = filesIn(stocks);
    const auto refused = bvlRun({"update", "--date", "870714", stocks.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "WARNING - 5 weekdays since last database update\n");
    EXPECT_NE(refused.err.find("nothing written (--yes goes on)"), std::string::npos)
        << refused.err;
    EXPECT_EQ(test::differing(filesIn(stocks), before), "");

    // The refused run changed nothing, so the same machine serves again and the earlier snapshot
    // still describes the state this run starts from.
    const auto answered = bvlRun({"update", "--yes", "--date", "870714", stocks.string()});
    EXPECT_EQ(answered.status, 0) << answered.err;
    // The 63 characters are the warning line, 47 and its newline, and the first update line, 14
    // and its newline: 48 + 15. The warning is still printed when --yes answers it.
    EXPECT_EQ(answered.out.substr(0, 63),
              "WARNING - 5 weekdays since last database update\nUPDATING AA, D\n");
    // On a Tuesday only the daily datablocks change, each named by its ticker and a D (IBM gives
    // IBMD.DAT), together with STOCK.DIR; no weekly file may be listed. Each name comes with a
    // space before it, hence the leading one.
    EXPECT_EQ(test::differing(filesIn(stocks), before),
              " AAD.DAT ALDD.DAT AXPD.DAT BAD.DAT "
              "CLD.DAT DDD.DAT EKD.DAT GED.DAT GMD.DAT "
              "IBMD.DAT KOD.DAT MCDD.DAT MMMD.DAT "
              "MOD.DAT MRKD.DAT PGD.DAT SD.DAT "
              "STOCK.DIR TD.DAT XD.DAT XOND.DAT");
}

TEST(BvlUpdate, RefusalsWriteNothing) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    const std::string dir = stocks.string();
    // The file lies in the machine's root, outside STOCKS, so it plays no part in the comparison
    // of the database.
    m.write(m.root, "broken.prn", "IBM,0,0,12,10\r\n");
    const auto before = filesIn(stocks);
    // Status 2 goes with a date, operand or directory that cannot be accepted at all, status 1
    // with a weekend date or a quotes file that fails on access.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"update", "--date", "870711", dir},
         1,
         "DATE FOR MARKET LINK QUOTES CANNOT BE SATURDAY OR SUNDAY (1987-07-11); give a weekday "
         "with --date"},
        {{"update", "--date", "2001-07-10", dir}, 2, "2001-07-10 lies outside 1985-1999"},
        {{"update", "--date", "870732", dir}, 2, "'870732' is not a date"},
        {{"update", "--date", "870710", dir, dir}, 2, "bvl update: extra operand '" + dir + "'"},
        {{"update", "--date", "870710", "/no/such/dir"}, 2, "/no/such/dir: no such directory"},
        {{"update", "--date", "870710", "--file", (m.root / "broken.prn").string(), dir},
         1,
         "broken.prn: MARKET LINK FILE ACCESS ERROR"},
        {{"update", "--date", "870710", "--file", (m.root / "none.prn").string(), dir},
         1,
         "none.prn: MARKET LINK FILE ACCESS ERROR"},
        {{"update", "--date", "870710", m.driveC.string()},
         2,
         " holds no STOCK.DIR: name the directory of a stock database"},
    };
    // All cases share one database and one snapshot, so a write by one case would also show in
    // those after it.
    for (const auto& c : cases) {
        const auto got = bvlRun(c.args);
        EXPECT_EQ(got.status, c.status) << c.says;
        EXPECT_NE(got.err.find(c.says), std::string::npos) << got.err;
        EXPECT_EQ(test::differing(filesIn(stocks), before), "") << c.says;
    }
    // No run got as far as changing the database, yet the history must hold at least one entry.
    EXPECT_TRUE(state.history().size() > 0);
}

TEST(BvlUpdate, ADatabaseInUseIsSaidSoAndNothingIsWritten) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    const auto before = filesIn(stocks);
    Files files({{'C', stocks}});
    // The lock is never given up during this test, so a short wait keeps the refusal quick.
    files.setLockWait(std::chrono::milliseconds(50));
    // The lock is taken through a second Files object, since the update must meet it as a
    // stranger's. It has to stay in a named variable: the Files is a temporary that ends with this
    // statement, while the lock must last until runUpdate has returned.
    DirectoryLock held =
        Files({{'C', stocks}})
            .lock(cli::kDatabasePrefix, LockKind::Exclusive, std::chrono::milliseconds(0));
    cli::UpdateOptions options{"870710", false, {}, "QUOTES.PRN", stocks.string()};
    std::ostringstream out, err;
    EXPECT_EQ(cli::runUpdate(files, options, out, err), 1);
    EXPECT_EQ(err.str(), "bvl update: " + stocks.string() +
                             ": DATABASE IN USE BY ANOTHER PROGRAM; nothing written\n");
    EXPECT_EQ(test::differing(filesIn(stocks), before), "");
}

// A write that fails (here the disk fills at IBM's rewrite at capacity)
// stops the run: every file back as before; a rerun gives the clean run's
// database.
TEST(BvlUpdate, AWriteThatFailsLeavesTheDatabaseAsBefore) {
    StateHome state;
    TestMachine clean;
    putSample(clean);
    const fs::path cleanStocks = clean.driveC / "STOCKS";
    test::CountingFiles counted({{'C', cleanStocks}});
    cli::UpdateOptions options{"870710", false, {}, "QUOTES.PRN", "the database"};
    std::ostringstream ignored;
    ASSERT_EQ(cli::runUpdate(counted, options, ignored, ignored), 0);
    const int failAt = test::operationNumber(counted, FileOp::Write, "C:\\IBMD.DAT");
    ASSERT_GT(failAt, 0);

    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    const auto before = filesIn(stocks);
    test::CountingFiles files({{'C', stocks}});
    files.failOperation(failAt, FileFault::DiskFull);
    std::ostringstream out, err;
    EXPECT_EQ(cli::runUpdate(files, options, out, err), 1);
    const std::string last = "\nUPDATING IBM, D\nERROR IN ACCESSING IBM, D\n";
    ASSERT_GT(out.str().size(), last.size());
    EXPECT_EQ(out.str().substr(out.str().size() - last.size()), last);
    // The file and the reason of the write that failed.
    EXPECT_EQ(err.str(), "bvl update: a write failed (" + (stocks / "IBMD.DAT").string() +
                             ": injected failure); DATABASE UNCHANGED: every file the update "
                             "touched is put back\n");
    EXPECT_EQ(test::differing(filesIn(stocks), before), "");
    files.failOperation(0);
    std::ostringstream rerun;
    EXPECT_EQ(cli::runUpdate(files, options, rerun, rerun), 0);
    EXPECT_EQ(test::differing(filesIn(stocks), filesIn(cleanStocks)), "");
}

// The change is kept as BVLQT's is: in the history under bvl update, and in
// the undo store, so that bvl undo puts it back.
// A process that may open few files at once: the update keeps fewer of its
// writes open for their flushes, and gives the clean run's database.
TEST(BvlUpdate, FewFilesOpenAtOnceGiveTheSameDatabase) {
    StateHome state;
    cli::UpdateOptions options{"870710", false, {}, "QUOTES.PRN", "the database"};
    std::ostringstream ignored;
    TestMachine clean;
    putSample(clean);
    const fs::path cleanStocks = clean.driveC / "STOCKS";
    Files cleanFiles({{'C', cleanStocks}});
    ASSERT_EQ(cli::runUpdate(cleanFiles, options, ignored, ignored), 0);

    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    Files files({{'C', stocks}});
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    struct rlimit few = was;
    few.rlim_cur = 20;  // the sample's update writes 40 datablocks
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    std::ostringstream out, err;
    // The status is kept and checked later because the limit holds for the whole process: it must
    // be restored before filesIn opens files, and before any check could leave the test.
    const int status = cli::runUpdate(files, options, out, err);
    ::setrlimit(RLIMIT_NOFILE, &was);
    EXPECT_EQ(status, 0) << out.str() << err.str();
    EXPECT_EQ(test::differing(filesIn(stocks), filesIn(cleanStocks)), "");
}

TEST(BvlUpdate, TheChangeIsInTheHistoryAndCanBeUndone) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    const auto before = filesIn(stocks);
    ASSERT_EQ(bvlRun({"update", "--date", "870710", stocks.string()}).status, 0);
    // The history is read before bvl undo runs, so that its first entry is the update's.
    const auto history = state.history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front().program, "bvl update");
    // The first 40 characters reach just into the day of the month, enough to fix the quotes date
    // and its weekday.
    EXPECT_EQ(history.front().text.substr(0, 40), "update with quotes date 870710 (Friday 1");
    const auto undone = bvlRun({"undo", stocks.string()});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_NE(undone.out.find("as before bvl update's change of"), std::string::npos) << undone.out;
    EXPECT_EQ(test::differing(filesIn(stocks), before), "");
}

}  // namespace
}  // namespace bvl
