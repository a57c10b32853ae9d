// Every change of the suite through a power cut at each of its file
// operations: the files left as a disk could hold them (unflushed bytes
// dropped, kept or kept in part; unflushed names undone or made), then the
// database opened as the next program opens it. It is exactly as before the
// change or as after it, or the next program refuses it naming the file
// that keeps it from being put back; nothing is lost.
#include "power_cut.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "bvl_command.h"
#include "bvlqt.h"
#include "bvlxfer.h"
#include "change_records.h"
#include "command_line.h"
#include "config.h"
#include "copy_fixture.h"
#include "copy_write.h"
#include "database.h"
#include "database_check.h"
#include "fault_support.h"
#include "state_fixture.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using check::Snapshot;
using faults::withoutTemporaries;
using test::PowerCut;
using test::TestMachine;
using test::operator+;

// A change to cut: its files set up, the change run with its file
// operations through `operations`, and the host directories it changes
// (each a database at the root of C: for the next program, or for the
// defaults, the directory of CONFIG.DAT).
struct Scenario {
    const char* name;
    std::function<void(TestMachine&)> prepare;
    std::function<void(TestMachine&, FileOperations&)> run;
    std::function<std::vector<fs::path>(const TestMachine&)> directories;
    bool databases = true;
};

// --- The update: a small database of the cases an update meets. ---------

void addDatablock(Files& files, const std::string& prefix, StockDirectory& d,
                  const std::string& ticker, const std::string& period,
                  const std::vector<std::string>& dates, int capacity, int headroom) {
    const auto quotes = faults::quotesOn(dates);
    d.entries.push_back({ticker + " CORP", ticker, period, static_cast<int>(quotes.size()),
                         quotes.front().date, quotes.back().date, 0, "0"});
    const Datablock block{{capacity, headroom, 0, "0", 0, "0", 0, 0}, quotes};
    ASSERT_TRUE(writeDatablock(files, prefix, ticker, period, block));
}

// AAA's daily datablock full (rewritten), BBB's daily and weekly taking an
// append, CCC out of step; QUOTES.PRN for Friday 870710.
void updateDatabase(Files& files, const std::string& prefix, const fs::path& dir) {
    fs::create_directories(dir);
    StockDirectory d{"POWER CUT", {}};
    addDatablock(files, prefix, d, "AAA", "D", faults::datesEndingOn("870709", 40), 40, 8);
    addDatablock(files, prefix, d, "BBB", "D", faults::datesEndingOn("870709", 30), 265, 20);
    addDatablock(files, prefix, d, "BBB", "W", faults::datesEndingOn("870703", 10, 7), 265, 20);
    addDatablock(files, prefix, d, "CCC", "D", faults::datesEndingOn("870708", 20), 265, 20);
    ASSERT_TRUE(saveDirectory(files, prefix, d));
    std::string transfer;
    for (const char* t : {"AAA", "BBB", "CCC"})
        transfer += std::string(t) + ",0,0,31,29,30,4500\r\n";
    std::ofstream(dir / "QUOTES.PRN", std::ios::binary) << transfer;
}

fs::path stocksOf(const TestMachine& m) {
    return m.driveC / "STOCKS";
}

int bvlUpdate(const fs::path& dir, FileOperations* operations, const ChangeContext& changes = {}) {
    Files files({{'C', dir}});
    files.setOperations(operations);
    std::ostringstream out, err;
    const cli::UpdateOptions options{"870710", false, {}, "QUOTES.PRN", "the database"};
    return cli::runUpdate(files, options, out, err, changes);
}

// --- A copy whose target must rename a file stored under its DOS name. ---

// The target (at `prefix`, the host `dir`) holds IBM D and ABCDEFGD W, whose
// file is stored as ABCDEFGD.DAT; the copy adds ABCDEFG D, whose file is
// ABCDEFGD.DAT: ABCDEFGD W's file becomes ABCDEFGDW.DAT first.
void shortNameTarget(TestMachine& m, const std::string& prefix, const fs::path& dir) {
    test::standardMachine(m);
    fs::create_directories(dir);
    StockDirectory d = test::directoryOf({test::entryOf("IBM", "IBM", "D", 3)});
    ASSERT_TRUE(saveDirectory(m.files, prefix, d));
    ASSERT_TRUE(writeDatablock(m.files, prefix, "IBM", "D", test::quotesOf(3, 50)));
    const DirectoryEntry existing = test::entryOf("ABC CORP", "ABCDEFGD", "W", 4);
    const Datablock old = test::quotesOf(4, 70);
    std::string bytes = headerLine(old.header);
    for (const auto& q : old.quotes) bytes += quoteLine(q);
    std::ofstream(dir / "ABCDEFGD.DAT", std::ios::binary) << bytes;
    insertEntry(d, existing);
    ASSERT_TRUE(saveDirectory(m.files, prefix, d));
}

void copyWithRename(TestMachine& m, FileOperations& operations, const std::string& prefix) {
    const DirectoryEntry added = test::entryOf("ABC SEVEN", "ABCDEFG", "D", 6);
    m.files.setOperations(&operations);
    EXPECT_EQ(writeCopy(m.files, prefix, CopyInHand{added, test::quotesOf(6, 10)}),
              CopyOutcome::Copied);
}

// --- The scenarios. ------------------------------------------------------

std::vector<Key> copyKeys(const char* option, const char* symbol) {
    return test::copyKeys(option, symbol, "B", "STOCKS") + std::vector<Key>{kEsc, kEsc};
}

std::vector<fs::path> bothDatabases(const TestMachine& m) {
    return {m.driveC, m.driveB / "STOCKS"};
}

std::vector<Scenario> scenarios() {
    return {
        {"BVLQT's update",
         [](TestMachine& m) {
             m.clock.dateText = "07-10-1987";
             m.writeConfig();
             updateDatabase(m.files, "C:", m.driveC);
         },
         [](TestMachine& m, FileOperations& cut) {
             m.files.setOperations(&cut);
             m.run(bvlQtMain, {"1", " ", " "});
         },
         [](const TestMachine& m) { return std::vector<fs::path>{m.driveC}; }},
        {"bvl update",
         [](TestMachine& m) {
             Files files({{'C', stocksOf(m)}});
             fs::create_directories(stocksOf(m));
             updateDatabase(files, "C:", stocksOf(m));
         },
         [](TestMachine& m, FileOperations& cut) { EXPECT_EQ(bvlUpdate(stocksOf(m), &cut), 0); },
         [](const TestMachine& m) { return std::vector<fs::path>{stocksOf(m)}; }},
        {"BVLXFER's copy to the alternate database, replacing",
         [](TestMachine& m) { test::standardMachine(m); },
         [](TestMachine& m, FileOperations& cut) {
             m.files.setOperations(&cut);
             m.run(bvlXferMain, copyKeys("1", "IBM\rD"));
         },
         bothDatabases},
        {"BVLXFER's copy from the alternate database, new",
         [](TestMachine& m) { test::standardMachine(m); },
         [](TestMachine& m, FileOperations& cut) {
             m.files.setOperations(&cut);
             m.run(bvlXferMain, copyKeys("2", "XRX\r"));
         },
         bothDatabases},
        {"a copy to the alternate database that renames a DOS name",
         [](TestMachine& m) { shortNameTarget(m, test::kAlternate, m.driveB / "STOCKS"); },
         [](TestMachine& m, FileOperations& cut) { copyWithRename(m, cut, test::kAlternate); },
         bothDatabases},
        {"a copy to the current database that renames a DOS name",
         [](TestMachine& m) { shortNameTarget(m, "C:\\STOCKS\\", stocksOf(m)); },
         [](TestMachine& m, FileOperations& cut) { copyWithRename(m, cut, "C:\\STOCKS\\"); },
         [](const TestMachine& m) { return std::vector<fs::path>{stocksOf(m)}; }},
        {"bvl undo of an update",
         [](TestMachine& m) {
             Files files({{'C', stocksOf(m)}});
             updateDatabase(files, "C:", stocksOf(m));
             EXPECT_EQ(bvlUpdate(stocksOf(m), nullptr, changeRecords()), 0);
         },
         [](TestMachine& m, FileOperations& cut) {
             std::ostringstream out, err;
             EXPECT_EQ(cli::undoCommand({stocksOf(m).string()}, out, err, {}, &cut), 0)
                 << err.str();
         },
         [](const TestMachine& m) { return std::vector<fs::path>{stocksOf(m)}; }},
        {"the defaults editor's save of CONFIG.DAT", [](TestMachine& m) { m.writeConfig(); },
         [](TestMachine& m, FileOperations& cut) {
             m.files.setOperations(&cut);
             ConfigRecord config;
             ASSERT_TRUE(loadConfig(m.files, config));
             config.textColor1 = 14;
             config.pathName = "\\QUOTES\\DAILY";
             EXPECT_TRUE(saveConfig(m.files, config));
         },
         [](const TestMachine& m) { return std::vector<fs::path>{m.driveC}; }, false},
    };
}

// How the next program found the files after one cut under one model.
enum class Found { Before, After, Refused, Otherwise };

struct Outcome {
    Found found = Found::Otherwise;
    std::string why;
};

Snapshot stateOf(const std::vector<fs::path>& dirs) {
    Snapshot all;
    for (size_t d = 0; d < dirs.size(); ++d)
        for (auto& [name, bytes] : withoutTemporaries(check::snapshotOf(dirs[d])))
            all[std::to_string(d) + "/" + name] = std::move(bytes);
    return all;
}

Outcome nextProgram(const Scenario& s, const std::vector<fs::path>& dirs, const Snapshot& before,
                    const Snapshot& after) {
    Outcome outcome;
    if (!s.databases) {
        // The next program reads CONFIG.DAT: its record 1 whole, old or new.
        const Snapshot now = stateOf(dirs);
        outcome.found = now == before  ? Found::Before
                        : now == after ? Found::After
                                       : Found::Otherwise;
        Files files({{'C', dirs[0]}});
        ConfigRecord config;
        if (!loadConfig(files, config)) outcome = {Found::Otherwise, "CONFIG.DAT does not read"};
        return outcome;
    }
    for (const auto& dir : dirs) {
        Files files({{'C', dir}});
        const Snapshot left = withoutTemporaries(check::snapshotOf(dir));
        auto change = DatabaseChange::begin(files, "C:", "NEXT");
        if (!change && change.error() == DatabaseFault::ChangedSince) {
            // Refused: the journal and every file stay, the file named.
            const auto named = journalConflict(files, "C:");
            if (!named || named->empty() || withoutTemporaries(check::snapshotOf(dir)) != left)
                return {Found::Otherwise, dir.string() + ": refused without a name, or changed"};
            return {Found::Refused, *named};
        }
        if (!change) return {Found::Otherwise, dir.string() + ": does not open"};
        change->rollBack();
    }
    const Snapshot now = stateOf(dirs);
    if (now == before) return {Found::Before, ""};
    if (now == after) {
        // (Before the copy that renames it, a file stands under its DOS name,
        // which the check does not look for.)
        for (const auto& dir : dirs) {
            Files files({{'C', dir}});
            const auto state = check::checkDatabase(files, "C:");
            if (!state.sound()) return {Found::Otherwise, dir.string() + ": " + state.describe()};
        }
        return {Found::After, ""};
    }
    std::string why = "neither before nor after:";
    for (const auto& name : check::differences(now, after)) why += " " + name;
    return {Found::Otherwise, why};
}

// The test's name for a scenario: its words run together.
std::string testName(const ::testing::TestParamInfo<size_t>& info) {
    std::string name;
    bool wordStart = true;
    for (const char ch : std::string(scenarios()[info.param].name)) {
        const bool letter = std::isalnum(static_cast<unsigned char>(ch)) != 0;
        if (letter)
            name +=
                wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        wordStart = !letter && ch != '\'';
    }
    return name;
}

class PowerCutOf : public ::testing::TestWithParam<size_t> {};

// One change at a time, so that they run side by side.
TEST_P(PowerCutOf, ACutAtEachOperationIsFoundBeforeOrAfterOrRefusedByName) {
    const Scenario s = scenarios()[GetParam()];
    const auto started = std::chrono::steady_clock::now();
    Snapshot before, after;
    int operations = 0;
    {
        TestMachine m;
        test::StateHome state;
        s.prepare(m);
        const auto dirs = s.directories(m);
        before = stateOf(dirs);
        PowerCut counting(dirs);
        counting.cutAt(0);
        s.run(m, counting);
        operations = counting.operationCount();
        after = stateOf(dirs);
        ASSERT_NE(before, after) << s.name;
        ASSERT_GT(operations, 0) << s.name;
    }
    std::map<Found, int> found;
    for (int k = 1; k <= operations; ++k) {
        TestMachine m;
        test::StateHome state;
        s.prepare(m);
        const auto dirs = s.directories(m);
        PowerCut cut(dirs);
        cut.cutAt(k);
        s.run(m, cut);
        ASSERT_TRUE(cut.cut()) << s.name << ", operation " << k;
        for (const auto& model : PowerCut::models()) {
            cut.leave(model);
            const Outcome outcome = nextProgram(s, dirs, before, after);
            ++found[outcome.found];
            EXPECT_NE(outcome.found, Found::Otherwise)
                << s.name << ", a cut at operation " << k << " of " << operations << ", "
                << PowerCut::describe(model) << ": " << outcome.why;
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::printf(
        "%s: %d cuts of %zu models each: %d before, %d after, %d refused by name (%lld ms)\n",
        s.name, operations, PowerCut::models().size(), found[Found::Before], found[Found::After],
        found[Found::Refused], static_cast<long long>(took.count()));
}

INSTANTIATE_TEST_SUITE_P(EveryChange, PowerCutOf, ::testing::Range<size_t>(0, scenarios().size()),
                         testName);

}  // namespace
}  // namespace bvl
