// BVLQT's Friday update with every one of its file operations made to fail in
// turn: the message for that failure, files each as before or as a whole run
// leaves them, a database that reads, and a second run that completes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bvlqt.h"
#include "database.h"
#include "database_check.h"
#include "fault_support.h"
#include "numbers.h"
#include "update_screen_texts.h"

namespace bvl::faults {
namespace {

using check::Snapshot;
using test::RunEnd;
using test::RunResult;
using test::TestMachine;
using Rows = std::vector<std::string>;

const std::vector<Key> kKeys = {"1", " ", " "};  // update; completed; a failed save
// A second run whose only datablock behind is DDD is asked about its gap: N.
const std::vector<Key> kSecondKeys = {"1", "N", " "};

// The securities of QUOTES.PRN in its order. AAA's daily and weekly
// datablocks are full and are rewritten; BBB's and CCC's take an append;
// DDD missed the last update and is passed over; EEE is not in the file.
struct Security {
    std::string ticker;
    bool inStep;
    bool weekly;
    bool full;
};
// (DDD stands last: a datablock out of step that a second run meets before
// one whose update failed would set that run's gap and ask about it.)
const Security kSecurities[] = {
    {"AAA", true, true, true},
    {"BBB", true, true, false},
    {"CCC", true, false, false},
    {"DDD", false, false, false},
};

void addDatablock(TestMachine& m, StockDirectory& directory, const std::string& ticker,
                  const std::string& period, const std::vector<QuoteRecord>& quotes, int capacity,
                  int headroom) {
    directory.entries.push_back({ticker + " CORP", ticker, period, static_cast<int>(quotes.size()),
                                 quotes.front().date, quotes.back().date, 2.5f, "X" + ticker});
    const Datablock block{{capacity, headroom, 1.5f, "AUX", -2, "", 0, 0}, quotes};
    ASSERT_TRUE(writeDatablock(m.files, "C:", ticker, period, block));
}

void prepare(TestMachine& m) {
    m.clock.dateText = "07-10-1987";  // Friday
    m.writeConfig();
    StockDirectory d{"FAULT TEST", {}};
    addDatablock(m, d, "AAA", "D", quotesOn(datesEndingOn("870709", 60)), 60, 10);
    addDatablock(m, d, "AAA", "W", quotesOn(datesEndingOn("870703", 50, 7)), 50, 5);
    addDatablock(m, d, "BBB", "D", quotesOn(datesEndingOn("870709", 30)), 265, 20);
    addDatablock(m, d, "BBB", "W", quotesOn(datesEndingOn("870703", 10, 7)), 265, 20);
    addDatablock(m, d, "CCC", "D", quotesOn(datesEndingOn("870709", 20)), 265, 20);
    addDatablock(m, d, "DDD", "D", quotesOn(datesEndingOn("870708", 20)), 265, 20);
    addDatablock(m, d, "EEE", "D", quotesOn(datesEndingOn("870709", 5)), 265, 20);
    ASSERT_TRUE(saveDirectory(m.files, "C:", d));
    std::string transfer;
    for (const char* t : {"ZZZ", "AAA", "BBB", "CCC", "DDD"})
        transfer += std::string(t) + ",0,0,31,29,30,4500\r\n";
    m.write(m.driveC, "QUOTES.PRN", transfer);
}

// What a run shows for a failure: one of the system's error texts.
bool showsAnError(const RunResult& run) {
    const char* errors[] = {"FILE ACCESS ERROR", "ERROR IN ACCESSING", "DATABASE FILE ERROR",
                            "MARKET LINK FILE ACCESS ERROR", "CANNOT ACCESS CONFIGURATION FILE"};
    for (size_t i = 0; i <= run.frames.size(); ++i) {
        const Screen& screen = run.screenAt(i);
        for (int r = 1; r <= 25; ++r)
            for (const char* e : errors)
                if (screen.trimmedRow(r).find(e) != std::string::npos) return true;
    }
    return false;
}

std::string fileOf(const std::string& ticker, const std::string& period) {
    return ticker + period + ".DAT";
}

std::string directoryWith(const std::string& after, const std::string& before,
                          const std::string& ticker, const std::string& period) {
    StockDirectory mixed = parseDirectory(after).value();
    const StockDirectory old = parseDirectory(before).value();
    const auto at = findEntry(mixed, ticker, period).value();
    mixed.entries[at] = old.entries[findEntry(old, ticker, period).value()];
    return directoryText(mixed);
}

// Every file operation of the run, counted by a clean run, fails in turn:
// the failure is shown, every file is as before or as after the whole run,
// the database reads, and a second run completes the update.
TEST(QtFaults, EveryFailingOperationOfAFridayUpdateIsReportedAndASecondRunCompletesIt) {
    Snapshot before, after;
    int operations = 0;
    std::vector<Files::Operation> done;  // the clean run's operations
    {
        TestMachine m;
        prepare(m);
        before = check::snapshotOf(m.driveC);
        m.files.failOperation(0);
        const auto run = m.run(bvlQtMain, kKeys);
        operations = m.files.operationCount();
        done = m.files.operations();
        after = withoutTemporaries(check::snapshotOf(m.driveC));
        ASSERT_EQ(run.end, RunEnd::Handover);
        ASSERT_TRUE(check::checkDatabase(m.files, "C:").sound());
        ASSERT_EQ(after.at("AAAD.DAT").substr(0, 10), " 60 , 10 ,");
        ASSERT_EQ(parseDirectory(after.at("STOCK.DIR"))->entries[0].quoteCount, 50);
    }

    Tally tally{"BVLQT Friday update", 0, 0, {}};
    for (int k = 1; k <= operations; ++k) {
        const std::string at = "operation " + std::to_string(k);
        TestMachine m;
        prepare(m);
        m.files.failOperation(k, faultFor(k));
        const auto run = m.run(bvlQtMain, kKeys);
        m.files.failOperation(0);
        const Snapshot now = withoutTemporaries(check::snapshotOf(m.driveC));
        EXPECT_NE(run.end, RunEnd::ScriptRanDry) << at << "\n" << shown(run.last);
        if (now != after) {
            EXPECT_TRUE(showsAnError(run)) << at << ": a run that did not finish says nothing\n"
                                           << shown(run.last);
        }
        EXPECT_EQ(check::neitherBeforeNorAfter(before, after, now, true), Rows{}) << at;
        EXPECT_EQ(now.count("STOCK.JNL"), 0u) << at;
        const auto state = check::checkDatabase(m.files, "C:");
        EXPECT_TRUE(state.sound()) << at << ": " << state.describe();

        const auto second = m.run(bvlQtMain, kSecondKeys);
        EXPECT_EQ(second.end, RunEnd::Handover) << at;
        EXPECT_TRUE(check::checkDatabase(m.files, "C:").sound()) << at;
        // The weekly step follows only a daily update that is in step. Once
        // the daily datablock holds the quotes date the second run passes
        // its record over, and the week's quote cannot be added again.
        Snapshot expected = after;
        std::string weekLost;
        for (const auto& s : kSecurities) {
            if (!s.weekly) continue;
            const std::string w = fileOf(s.ticker, "W");
            if (now.at(w) == before.at(w) &&
                now.at(fileOf(s.ticker, "D")) != before.at(fileOf(s.ticker, "D"))) {
                weekLost = s.ticker;
                expected[w] = before.at(w);
                expected["STOCK.DIR"] =
                    directoryWith(expected.at("STOCK.DIR"), before.at("STOCK.DIR"), s.ticker, "W");
            }
        }
        const Snapshot final = withoutTemporaries(check::snapshotOf(m.driveC));
        EXPECT_EQ(check::differences(final, expected), Rows{}) << at;
        // A write that fails stops the run and puts its files back, so the
        // second run is a whole one: only a read that fails can lose a week.
        const FileOp op = done.at(static_cast<size_t>(k - 1)).op;
        if (op == FileOp::Write || op == FileOp::Flush || op == FileOp::Rename) {
            EXPECT_EQ(check::differences(final, after), Rows{}) << at << " (a failed write)";
        }
        ++tally.tried;
        if (!weekLost.empty())
            ++tally.notWhole
                  ["with the week's weekly quote missing (the daily datablock is "
                   "up to date, so its record is passed over)"];
        else if (final == after)
            ++tally.whole;
    }
    tally.print();
}

// The update killed at each of its file operations in turn, as a machine
// that goes down: the database reads as the next program finds it, every file
// as before or after the whole run, and a second run gives the clean run's
// database byte for byte.
TEST(QtKills, AKillAtEveryFileOperationOfAnUpdateLosesNothing) {
    const auto driveC = [](const TestMachine& m) { return m.driveC; };
    const CleanRun clean = cleanRun(prepare, bvlQtMain, kKeys, driveC);
    const Snapshot& before = clean.before;
    const Snapshot& after = clean.after;
    int rolledBack = 0;
    for (int k = 1; k <= clean.operations; ++k) {
        const std::string at = "kill at operation " + std::to_string(k);
        TestMachine m;
        prepare(m);
        ASSERT_TRUE(killedAt(m, k, bvlQtMain, kKeys)) << at;
        const auto state = check::checkDatabase(m.files, "C:");
        EXPECT_TRUE(state.sound()) << at << ": " << state.describe();
        if (state.journalLeft) ++rolledBack;
        const Snapshot now = withoutTemporaries(check::snapshotOf(m.driveC));
        EXPECT_TRUE(now == before || now == after)
            << at << ": " << testing::PrintToString(check::differences(now, before));
        // A kill after the directory's save leaves the update done: a journal
        // still there names the whole change, done, and goes with nothing put
        // back.
        if (now == after) {
            if (state.journalLeft) {
                EXPECT_FALSE(rollBackLeftJournal(m.files, "C:")) << at;
                EXPECT_FALSE(m.exists(m.driveC, "STOCK.JNL")) << at;
                EXPECT_EQ(withoutTemporaries(check::snapshotOf(m.driveC)), after) << at;
            }
            continue;
        }
        m.files.failOperation(0);
        EXPECT_EQ(m.run(bvlQtMain, kKeys).end, RunEnd::Handover) << at;
        EXPECT_EQ(check::differences(withoutTemporaries(check::snapshotOf(m.driveC)), after),
                  Rows{})
            << at;
    }
    EXPECT_GT(rolledBack, 0);
}

// Two updates started together on one database: one waits for the other's
// lock, finds the quotes date already there and adds nothing; the database
// is that of one run.
TEST(QtKills, TwoUpdatesAtOnceGiveTheDatabaseOfOne) {
    Snapshot after;
    {
        TestMachine m;
        prepare(m);
        m.run(bvlQtMain, kKeys);
        after = withoutTemporaries(check::snapshotOf(m.driveC));
    }
    for (int trial = 0; trial < 8; ++trial) {
        TestMachine m;
        prepare(m);
        pid_t children[2];
        for (pid_t& child : children) {
            child = fork();
            if (child == 0) {
                const auto run = m.run(bvlQtMain, {"1", "N", " ", " "});
                _exit(run.end == RunEnd::Handover ? 0 : 1);
            }
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << trial;
        }
        EXPECT_TRUE(check::checkDatabase(m.files, "C:").sound()) << trial;
        EXPECT_EQ(check::differences(withoutTemporaries(check::snapshotOf(m.driveC)), after),
                  Rows{})
            << trial;
    }
}

}  // namespace
}  // namespace bvl::faults
