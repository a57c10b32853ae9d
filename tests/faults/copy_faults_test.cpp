// BVLXFER's copies, each way, of a new datablock and of one that replaces
// another, with every file operation made to fail in turn.
#include <gtest/gtest.h>

#include "copy_fixture.h"
#include "copy_menu.h"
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

// One copy to run under every fault. The option fixes both source and target, so planOf,
// expectMessages and the test each compare it with "1" again.
struct Flow {
    const char* name;
    const char* option;  // "1" to the alternate database, "2" from it
    const char* symbol;  // the keys that choose the datablock
    const char* ticker;
    const char* period;
    // Must agree with what the target database holds before the copy: true puts a "backup" read
    // into the plan, and a wrong value makes its total miss the real operation count.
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

// Steps are added in the order the run makes them, because stepOf(k) names the step that operation
// k falls in. kRead and kReplace are the numbers of file operations a step takes.
Plan planOf(const Flow& f) {
    Plan plan;
    plan.add("config", kRead).add("current directory", kRead);
    // The two reads change places with the direction. Both count kRead operations, so a swapped
    // order would still pass the check of the total and show up only as the wrong message
    // expected.
    if (std::string(f.option) == "1")
        plan.add("choose", kRead).add("alternate directory", kRead);
    else
        plan.add("alternate directory", kRead).add("choose", kRead);
    if (f.replacing) plan.add("backup", kRead);
    plan.add("datablock", kReplace).add("directory", kReplace);
    return plan;
}

// Checks how the run ended and that the failing step's message was shown, and no other.
void expectMessages(const RunResult& run, const Flow& f, const Step& failing,
                    const std::string& at) {
    // This failure ends the run to DOS, where the others end in a handover. It also has no entry
    // in the table below, so going on would stop at the ASSERT.
    if (failing.kind == "config") {
        EXPECT_EQ(run.end, RunEnd::EndToDos) << at;
        EXPECT_EQ(run.last.trimmedRow(10),
                  "           CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS")
            << at;
        return;
    }
    EXPECT_EQ(run.end, RunEnd::Handover) << at << "\n" << shown(run.last);
    // A datablock that cannot be read is reported with the drive it is copied from. For XRX with
    // option "2" the text ends "XRX,W IS NOT ON DRIVE B:\STOCKS\".
    const bool toAlternate = std::string(f.option) == "1";
    const std::string source = toAlternate ? "C:" : "B:\\STOCKS\\";
    struct Message {
        const char* kind;
        int row;
        int col;
        std::string text;
    };
    const Message messages[] = {
        {"current directory", 1, 1, "CANNOT ACCESS DATABASE ON DRIVE C:"},
        {"alternate directory", 1, 1, "CANNOT ACCESS ALTERNATE DATABASE ON DRIVE B:\\STOCKS\\"},
        {"choose", 25, 10,
         std::string("FILE FOR STOCK DATABLOCK ") + f.ticker + "," + f.period +
             " IS NOT ON DRIVE " + source},
        {"backup", 14, 1, "DISK ACCESS ERROR - CANNOT COPY DATABLOCK"},
        {"datablock", 14, 1, "DISK ACCESS ERROR - CANNOT COPY DATABLOCK"},
        {"directory", 14, 1, "DISK ACCESS ERROR - CANNOT COPY DATABLOCK"},
    };
    // Stays null for a kind the table lacks, such as a step newly added to planOf. The ASSERT then
    // leaves this function only, and the caller goes on with its file checks.
    const Message* expected = nullptr;
    for (const auto& m : messages)
        if (failing.kind == m.kind) expected = &m;
    ASSERT_TRUE(expected) << at;
    // Any frame will do, not just the last, since the keys after the copy may already have cleared
    // the message.
    EXPECT_GE(frameWith(run, expected->row, expected->col, expected->text), 0)
        << at << ": no " << expected->text << "\n"
        << shown(run.last);
    // And no message of another failure.
    for (const auto& m : messages)
        if (m.text != expected->text) {
            // Entries are told apart by text, not kind: "backup", "datablock" and "directory"
            // share one message, so when one of them fails the other two must not be looked for as
            // absent.
            EXPECT_EQ(frameWith(run, m.row, m.col, m.text), -1) << at;
        }
}

// For each flow a clean run first gives the two snapshots and the number of operations. Then every
// operation fails once on a machine of its own, and the copy is repeated there without a fault.
TEST(CopyFaults, EveryFailingOperationOfACopyIsReportedAndTheTargetStaysWhole) {
    for (const Flow& f : kFlows) {
        Snapshot before, after;
        int operations = 0;
        {
            TestMachine m;
            test::standardMachine(m);
            before = check::snapshotOf(m.root);
            // Operations are numbered from 1, so 0 lets all of them succeed while they are
            // counted.
            m.files.failOperation(0);
            const auto run = m.run(bvlXferMain, keysOf(f));
            operations = m.files.operationCount();
            after = check::snapshotOf(m.root);
            ASSERT_EQ(run.end, RunEnd::Handover) << f.name;
            // If the clean copy changed nothing, before and after would be equal and the checks
            // below could not tell a finished copy from one that never happened.
            ASSERT_NE(check::differences(before, after), Rows{}) << f.name;
        }
        const Plan plan = planOf(f);
        // With a different total, stepOf would put some operations under the wrong step, and the
        // messages expected for them would be wrong.
        ASSERT_EQ(plan.total(), operations) << f.name << ": the plan is out of date";
        // Snapshots are taken from the machine's root, so the path starts with the folder that
        // stands for the drive.
        const std::string target =
            std::string(f.option) == "1" ? "b/STOCKS/STOCK.DIR" : "c/STOCK.DIR";

        Tally tally{f.name, 0, 0, {}};
        for (int k = 1; k <= operations; ++k) {
            const Step& failing = plan.stepOf(k);
            const std::string at = std::string(f.name) + ", operation " + std::to_string(k) + " (" +
                                   failing.kind + ")";
            // A new machine for each k keeps what one failure left behind out of the next, and
            // makes the snapshots of the clean run valid for comparison.
            TestMachine m;
            test::standardMachine(m);
            m.files.failOperation(k, faultFor(k));
            expectMessages(m.run(bvlXferMain, keysOf(f)), f, failing, at);

            const Snapshot now = check::snapshotOf(m.root);
            EXPECT_EQ(check::neitherBeforeNorAfter(before, after, now, false), Rows{}) << at;
            // A failed copy never leaves the target's directory changed.
            EXPECT_EQ(now.at(target), before.at(target)) << at;
            // Both databases are checked, since the source has to stay readable as well as the
            // target.
            for (const char* prefix : {"C:", "B:\\STOCKS\\"}) {
                const auto state = check::checkDatabase(m.files, prefix);
                EXPECT_TRUE(state.sound()) << at << ", " << prefix << ": " << state.describe();
            }

            // The second copy starts from whatever the failed one left, perhaps a datablock that
            // the directory does not list yet, and must still end exactly where the clean run did.
            m.files.failOperation(0);
            EXPECT_EQ(m.run(bvlXferMain, keysOf(f)).end, RunEnd::Handover) << at;
            const Rows left = check::differences(check::snapshotOf(m.root), after);
            EXPECT_EQ(left, Rows{}) << at;
            ++tally.tried;
            if (left.empty()) ++tally.whole;
        }
        tally.print();
    }
}

}  // namespace
}  // namespace bvl::faults
