// The other two writers with every file operation made to fail in turn: the
// defaults editor's save of CONFIG.DAT, and BVLXPT's QUOTES.DIF.
#include <gtest/gtest.h>

#include "bvlhome.h"
#include "bvlxpt.h"
#include "database_check.h"
#include "export_keys.h"
#include "fault_support.h"

namespace bvl::faults {
namespace {

using check::Snapshot;
using test::RunEnd;
using test::RunResult;
using test::TestMachine;
using test::operator+;
using Rows = std::vector<std::string>;

// A flow: how to set the machine up, the program and its keys, what its
// file operations are for, and what each failing step shows.
struct Flow {
    const char* name;
    void (*prepare)(TestMachine&);
    ProgramMain program;
    std::vector<Key> (*keys)(const Step& failing);
    Classifier classify;  // what each operation of a clean run is for
    void (*expect)(const RunResult&, const Step& failing, const std::string& at);
};

// Runs a flow fault-free, then with each operation failing and once more
// without faults; gives the tally.
void runFlow(const Flow& flow) {
    const Step none{"none", "", "", 0};
    Snapshot before, after;
    int operations = 0;
    {
        TestMachine m;
        flow.prepare(m);
        before = check::snapshotOf(m.root);
        m.files.failOperation(0);
        const auto run = m.run(flow.program, flow.keys(none));
        operations = m.files.operationCount();
        after = check::snapshotOf(m.root);
        flow.expect(run, none, flow.name);
        ASSERT_NE(check::differences(before, after), Rows{}) << flow.name;
    }
    Plan plan;
    {
        TestMachine m;
        flow.prepare(m);
        m.files.failOperation(0);
        m.run(flow.program, flow.keys(none));
        plan = Plan::fromOperations(m.files.operations(), flow.classify);
    }
    ASSERT_EQ(plan.total(), operations) << flow.name;
    Tally tally{flow.name, 0, 0, {}};
    for (int k = 1; k <= operations; ++k) {
        const Step& failing = plan.stepOf(k);
        const std::string at =
            std::string(flow.name) + ", operation " + std::to_string(k) + " (" + failing.kind + ")";
        TestMachine m;
        flow.prepare(m);
        m.files.failOperation(k, faultFor(k));
        flow.expect(m.run(flow.program, flow.keys(failing)), failing, at);
        // Every failure leaves every file as it was.
        EXPECT_EQ(check::differences(check::snapshotOf(m.root), before), Rows{}) << at;

        m.files.failOperation(0);
        flow.expect(m.run(flow.program, flow.keys(none)), none, at + ", second run");
        const Rows left = check::differences(check::snapshotOf(m.root), after);
        EXPECT_EQ(left, Rows{}) << at;
        ++tally.tried;
        if (left.empty()) ++tally.whole;
    }
    tally.print();
}

// The defaults editor: printer type changed, "7" saves; a key for the save
// failure screen; "9" on the main menu ends to DOS.
void homeMachine(TestMachine& m) {
    m.writeConfig("C:", "\\STOCKS");
}

std::vector<Key> editorKeys(const Step&) {
    return {"5", "3", "7", " ", "9"};
}

void expectEditor(const RunResult& run, const Step& failing, const std::string& at) {
    EXPECT_EQ(run.end, RunEnd::EndToDos) << at;
    if (failing.kind == "config") {
        EXPECT_EQ(run.last.trimmedRow(1), "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS")
            << at;
        return;
    }
    const int failure = frameWith(run, 10, 10, "CANNOT ACCESS FILE CONFIG.DAT");
    if (failing.kind == "none") {
        EXPECT_EQ(failure, -1) << at;
        return;
    }
    ASSERT_GE(failure, 0) << at << "\n" << shown(run.last);
    const Screen& s = run.screenAt(static_cast<size_t>(failure));
    EXPECT_EQ(s.trimmedRow(20), "         PRESS ANY KEY TO RETURN TO MAIN MENU") << at;
    EXPECT_EQ(run.frames[static_cast<size_t>(failure)].beeps, 1) << at;
}

// BVLXPT: the newest two daily closes of both datablocks to C:QUOTES.DIF,
// over an older QUOTES.DIF. A datablock that cannot be read is answered
// with Esc, which makes no file.
void difMachine(TestMachine& m) {
    m.writeConfig();
    StockDirectory d{"DIF", {}};
    for (const char* t : {"ABC", "DEF"}) {
        const auto quotes = quotesOn(datesEndingOn("870709", 5));
        d.entries.push_back({t, t, "D", 5, quotes.front().date, quotes.back().date, 0, ""});
        ASSERT_TRUE(writeDatablock(m.files, "C:", t, "D", {{}, quotes}));
    }
    ASSERT_TRUE(saveDirectory(m.files, "C:", d));
    m.write(m.driveC, "QUOTES.DIF", "OLD\r\n");
}

std::vector<Key> difKeys(const Step& failing) {
    const std::vector<Key> choose = test::countMode(2) + std::vector<Key>{"1"};
    if (failing.kind == "datablock") return choose + std::vector<Key>{kEsc};
    return choose + test::toDestination();
}

void expectDif(const RunResult& run, const Step& failing, const std::string& at) {
    const std::string& kind = failing.kind;
    if (kind == "config") {
        EXPECT_EQ(run.end, RunEnd::EndToDos) << at;
        EXPECT_EQ(run.last.trimmedRow(1), "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS")
            << at;
        return;
    }
    EXPECT_EQ(run.end, RunEnd::Handover) << at << "\n" << shown(run.last);
    const int created = frameWith(run, 5, 17, "DIF FILE CREATED");
    EXPECT_EQ(created >= 0, kind == "none") << at;
    if (kind == "directory") {
        EXPECT_GE(frameWith(run, 1, 1, "CANNOT ACCESS DATABASE ON DRIVE C:"), 0) << at;
    }
    if (kind == "datablock") {
        const int error =
            frameWith(run, 1, 1, "ERROR IN ACCESSING QUOTES FILE C:" + failing.ticker + "D.DAT");
        EXPECT_GE(error, 0) << at << "\n" << shown(run.last);
        EXPECT_EQ(run.last.trimmedRow(1), "NO DIF FILE CREATED") << at;
    }
    if (kind == "dif") {
        EXPECT_GE(frameWith(run, 1, 1, "DISK ACCESS ERROR - CANNOT CREATE DIF FILE ON DRIVE C:"), 0)
            << at;
    }
}

TEST(SaveFaults, TheDefaultsEditorsSaveLeavesConfigDatWholeWhateverFails) {
    // CONFIG.DAT read at the start; everything after that is the save.
    bool started = false;
    const Classifier classify = [started](const Files::Operation& op, bool) mutable {
        const Step step{started ? "save" : "config", "", "", 1};
        if (op.op == FileOp::Close) started = true;
        return step;
    };
    runFlow({"BVLHOME defaults editor save", homeMachine, bvlHomeMain, editorKeys, classify,
             expectEditor});
}

TEST(SaveFaults, ADifExportThatFailsLeavesTheOldQuotesDifWhole) {
    const Classifier classify = [](const Files::Operation& op, bool) {
        const std::string& name = op.name;
        auto endsWith = [&](const std::string& tail) {
            return name.size() >= tail.size() &&
                   name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith("CONFIG.DAT")) return Step{"config", "", "", 1};
        // The database's lock, taken to read the quotes, fails as its
        // directory does.
        if (endsWith("STOCK.DIR") || op.op == FileOp::Lock) return Step{"directory", "", "", 1};
        // The export writes only QUOTES.DIF: the one directory flush is its.
        if (endsWith("QUOTES.DIF") || op.op == FileOp::FlushDirectory)
            return Step{"dif", "", "", 1};
        // C:ABCD.DAT: the daily datablock of ABC.
        return Step{"datablock", name.substr(2, name.size() - 7), "D", 1};
    };
    runFlow({"BVLXPT export", difMachine, bvlXptMain, difKeys, classify, expectDif});
}

}  // namespace
}  // namespace bvl::faults
