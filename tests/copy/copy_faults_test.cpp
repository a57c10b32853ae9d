// BVLXFER's copies, each way, of a new datablock and of one that replaces
// another, with every file operation made to fail in turn.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bvlxfer.h"
#include "copy_fixture.h"
#include "database_check.h"
#include "fault_support.h"

namespace bvl::faults {
namespace {

using check::Snapshot;
using test::RunEnd;
using test::RunResult;
using test::TestMachine;
using test::operator+;
using Rows = std::vector<std::string>;

struct Flow {
    const char* name;
    const char* option;  // "1" to the alternate database, "2" from it
    const char* symbol;  // the keys that choose the datablock
    const char* ticker;
    const char* period;
    bool replacing;
};

const Flow kFlows[] = {
    {"BVLXFER copy to the alternate database, new", "1", "AXP\r", "AXP", "D", false},
    {"BVLXFER copy to the alternate database, replacing", "1", "IBM\rD", "IBM", "D", true},
    {"BVLXFER copy from the alternate database, new", "2", "XRX\r", "XRX", "W", false},
    {"BVLXFER copy from the alternate database, replacing", "2", "IBM\r", "IBM", "D", true},
};

// The copy, then Esc for a message that waits, and Esc on the main screen.
std::vector<Key> keysOf(const Flow& f) {
    return test::copyKeys(f.option, f.symbol, "B", "STOCKS") + std::vector<Key>{kEsc, kEsc};
}

// What a copy shows for a failure: one of the program's error texts.
bool showsAnError(const RunResult& run) {
    const char* errors[] = {"CANNOT ACCESS", "IS NOT ON DRIVE", "CANNOT COPY DATABLOCK"};
    for (size_t i = 0; i <= run.frames.size(); ++i)
        for (int r = 1; r <= 25; ++r)
            for (const char* e : errors)
                if (run.screenAt(i).trimmedRow(r).find(e) != std::string::npos) return true;
    return false;
}

// Every file operation of a copy, counted by a clean copy, fails in turn: the
// failure is shown, both databases read, the target is as before or as the
// whole copy leaves it, and a second copy completes it.
TEST(CopyFaults, EveryFailingOperationOfACopyIsReportedAndTheTargetStaysWhole) {
    for (const Flow& f : kFlows) {
        Snapshot before, after;
        int operations = 0;
        {
            TestMachine m;
            test::standardMachine(m);
            before = check::snapshotOf(m.root);
            m.files.failOperation(0);
            const auto run = m.run(bvlXferMain, keysOf(f));
            operations = m.files.operationCount();
            after = withoutTemporaries(check::snapshotOf(m.root));
            ASSERT_EQ(run.end, RunEnd::Handover) << f.name;
            ASSERT_NE(check::differences(before, after), Rows{}) << f.name;
        }
        const std::string target =
            std::string(f.option) == "1" ? "b/STOCKS/STOCK.DIR" : "c/STOCK.DIR";

        Tally tally{f.name, 0, 0, {}};
        for (int k = 1; k <= operations; ++k) {
            const std::string at = std::string(f.name) + ", operation " + std::to_string(k);
            TestMachine m;
            test::standardMachine(m);
            m.files.failOperation(k, faultFor(k));
            const auto run = m.run(bvlXferMain, keysOf(f));
            m.files.failOperation(0);
            EXPECT_NE(run.end, RunEnd::ScriptRanDry) << at << "\n" << shown(run.last);
            const Snapshot now = withoutTemporaries(check::snapshotOf(m.root));
            if (now != after) {
                EXPECT_TRUE(showsAnError(run)) << at << ": a copy not made says nothing\n"
                                               << shown(run.last);
            }
            EXPECT_EQ(check::neitherBeforeNorAfter(before, after, now, false), Rows{}) << at;
            EXPECT_TRUE(now.at(target) == before.at(target) || now.at(target) == after.at(target))
                << at;
            for (const char* prefix : {"C:", "B:\\STOCKS\\"}) {
                const auto state = check::checkDatabase(m.files, prefix);
                EXPECT_TRUE(state.sound()) << at << ", " << prefix << ": " << state.describe();
            }

            EXPECT_EQ(m.run(bvlXferMain, keysOf(f)).end, RunEnd::Handover) << at;
            const Rows left =
                check::differences(withoutTemporaries(check::snapshotOf(m.root)), after);
            EXPECT_EQ(left, Rows{}) << at;
            ++tally.tried;
            if (left.empty()) ++tally.whole;
        }
        tally.print();
    }
}

// Each copy killed at each of its file operations in turn: both databases
// read as the next program finds them, the target is as before or after the
// copy, and the copy made again gives the clean copy's files.
TEST(CopyKills, AKillAtEveryFileOperationOfACopyLosesNothing) {
    for (const Flow& f : kFlows) {
        const auto root = [](const TestMachine& m) { return m.root; };
        const CleanRun clean = cleanRun(test::standardMachine, bvlXferMain, keysOf(f), root);
        const Snapshot& before = clean.before;
        const Snapshot& after = clean.after;
        for (int k = 1; k <= clean.operations; ++k) {
            const std::string at = std::string(f.name) + ", kill at operation " + std::to_string(k);
            TestMachine m;
            test::standardMachine(m);
            ASSERT_TRUE(killedAt(m, k, bvlXferMain, keysOf(f))) << at;
            for (const char* prefix : {"C:", "B:\\STOCKS\\"}) {
                const auto state = check::checkDatabase(m.files, prefix);
                EXPECT_TRUE(state.sound()) << at << ", " << prefix << ": " << state.describe();
            }
            const Snapshot now = withoutTemporaries(check::snapshotOf(m.root));
            EXPECT_TRUE(now == before || now == after)
                << at << ": " << testing::PrintToString(check::differences(now, before));
            m.files.failOperation(0);
            m.run(bvlXferMain, keysOf(f));
            EXPECT_EQ(check::differences(withoutTemporaries(check::snapshotOf(m.root)), after),
                      Rows{})
                << at;
        }
    }
}

}  // namespace
}  // namespace bvl::faults
