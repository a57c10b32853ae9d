// BVLQT's Friday update with every one of its file operations made to fail in
// turn: the message for that failure, files each as before or as a whole run
// leaves them, a database that reads, and a second run that completes it.
#include <gtest/gtest.h>

#include "conversion.h"
#include "database_check.h"
#include "fault_support.h"
#include "numbers.h"

namespace bvl::faults {
namespace {

using check::Snapshot;
using test::RunEnd;
using test::RunResult;
using test::TestMachine;
using Rows = std::vector<std::string>;

const std::string kHeading = "                              UPDATING DATABASE";
const std::string kCompleted = "UPDATE COMPLETED - PRESS ANY KEY TO CONTINUE";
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

// The file work of a run that succeeds.
Plan updatePlan() {
    Plan plan;
    plan.add("config", kRead).add("directory", kRead).add("transfer", kRead);
    for (const auto& s : kSecurities) {
        plan.add("header", kRead, s.ticker, "D");
        if (!s.inStep) continue;
        plan.add("append", kRead + (s.full ? kReplace : kAppend), s.ticker, "D");
        if (!s.weekly) continue;
        plan.add("daily for weekly", kRead, s.ticker, "W");
        plan.add("header", kRead, s.ticker, "W");
        plan.add("append", kRead + (s.full ? kReplace : kAppend), s.ticker, "W");
    }
    plan.add("save", kReplace);
    return plan;
}

bool is(const Step& step, const char* kind, const std::string& ticker, const char* period) {
    return step.kind == kind && step.ticker == ticker && step.period == period;
}

// The rows of the update screen, from row 1 to the completion line, when
// `failing` fails.
Rows updateScreen(const Step& failing) {
    Rows rows = {kHeading, ""};
    auto say = [&](const std::string& text) {
        rows.push_back("");
        rows.push_back(text);
    };
    for (const auto& s : kSecurities) {
        const std::string& t = s.ticker;
        if (is(failing, "header", t, "D")) {
            say(t + ", D FILE ACCESS ERROR - CANNOT UPDATE");
            continue;
        }
        if (!s.inStep) continue;
        say("UPDATING " + t + ", D");
        // The daily quotes left as they were end on a Thursday: no week to add.
        if (is(failing, "append", t, "D")) {
            say("ERROR IN ACCESSING " + t + ", D");
            continue;
        }
        if (!s.weekly) continue;
        if (is(failing, "daily for weekly", t, "W")) {
            say(t + ", D FILE ACCESS ERROR - CANNOT UPDATE");
            continue;
        }
        if (is(failing, "header", t, "W")) {
            say(t + ", W FILE ACCESS ERROR - CANNOT UPDATE");
            continue;
        }
        say("UPDATING " + t + ", W");
        if (is(failing, "append", t, "W")) say("ERROR IN ACCESSING " + t + ", W");
    }
    rows.insert(rows.end(), {"", "", kCompleted});
    return rows;
}

Rows rowsOf(const Screen& screen, size_t count) {
    Rows rows;
    for (int r = 1; r <= static_cast<int>(count); ++r) rows.push_back(screen.trimmedRow(r));
    return rows;
}

// What the run showed for a failing step, and how it ended.
void expectMessages(const RunResult& run, const Step& failing, const std::string& at) {
    if (failing.kind == "config") {
        EXPECT_EQ(run.end, RunEnd::EndToDos) << at;
        EXPECT_EQ(run.last.trimmedRow(1), "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS")
            << at;
        return;
    }
    EXPECT_EQ(run.end, RunEnd::Handover) << at << "\n" << shown(run.last);
    if (failing.kind == "directory") {
        ASSERT_EQ(run.frames.size(), 1u) << at;
        EXPECT_EQ(rowsOf(run.frames[0].screen, 12).back(), "PRESS ANY KEY TO CONTINUE") << at;
        EXPECT_EQ(run.frames[0].screen.trimmedRow(10), "DATABASE FILE ERROR ON DRIVE C:") << at;
        return;
    }
    ASSERT_GE(run.frames.size(), 2u) << at;
    const Screen& screen = run.frames[1].screen;
    if (failing.kind == "transfer") {
        EXPECT_EQ(screen.trimmedRow(10),
                  "           MARKET LINK FILE ACCESS ERROR - PRESS ANY KEY TO CONTINUE")
            << at;
        return;
    }
    const Rows expected = updateScreen(failing);
    EXPECT_EQ(rowsOf(screen, expected.size()), expected) << at;
    const bool accessError = failing.kind == "header" || failing.kind == "daily for weekly";
    EXPECT_EQ(run.frames[1].beeps, accessError ? 1 : 0) << at;
    // Only a failed final save comes after the completion line, with its own screen.
    ASSERT_EQ(run.frames.size(), failing.kind == "save" ? 3u : 2u) << at;
    if (failing.kind == "save") {
        EXPECT_EQ(rowsOf(run.frames[2].screen, 12),
                  (Rows{"", "", "", "", "", "", "", "", "", "DATABASE FILE ERROR ON DRIVE C:", "",
                        "PRESS ANY KEY TO CONTINUE"}))
            << at;
    }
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

TEST(QtFaults, EveryFailingOperationOfAFridayUpdateIsReportedAndASecondRunCompletesIt) {
    Snapshot before, after;
    int operations = 0;
    {
        TestMachine m;
        prepare(m);
        before = check::snapshotOf(m.driveC);
        m.files.failOperation(0);
        const auto run = m.run(bvlQtMain, kKeys);
        operations = m.files.operationCount();
        after = check::snapshotOf(m.driveC);
        ASSERT_EQ(run.end, RunEnd::Handover);
        ASSERT_TRUE(check::checkDatabase(m.files, "C:").sound());
        ASSERT_EQ(after.at("AAAD.DAT").substr(0, 10), " 60 , 10 ,");
        ASSERT_EQ(parseDirectory(after.at("STOCK.DIR"))->entries[0].quoteCount, 50);
    }
    const Plan plan = updatePlan();
    ASSERT_EQ(plan.total(), operations) << "the plan of the run's file work is out of date";

    Tally tally{"BVLQT Friday update", 0, 0, {}};
    for (int k = 1; k <= operations; ++k) {
        const Step& failing = plan.stepOf(k);
        const std::string at = "operation " + std::to_string(k) + " (" + failing.kind + " " +
                               failing.ticker + failing.period + ")";
        TestMachine m;
        prepare(m);
        m.files.failOperation(k, faultFor(k));
        const auto run = m.run(bvlQtMain, kKeys);
        expectMessages(run, failing, at);

        const Snapshot now = check::snapshotOf(m.driveC);
        const bool nothingWritten =
            failing.kind == "config" || failing.kind == "directory" || failing.kind == "transfer";
        if (nothingWritten) {
            EXPECT_EQ(check::differences(now, before), Rows{}) << at;
        }
        EXPECT_EQ(check::neitherBeforeNorAfter(before, after, now, true), Rows{}) << at;
        if (failing.kind == "header" || failing.kind == "append") {
            const std::string file = fileOf(failing.ticker, failing.period);
            EXPECT_EQ(now.at(file), before.at(file)) << at;
        }
        if (failing.kind == "save") {
            EXPECT_EQ(now.at("STOCK.DIR"), before.at("STOCK.DIR")) << at;
        }
        const auto state = check::checkDatabase(m.files, "C:");
        EXPECT_TRUE(state.soundOrRebuildable()) << at << ": " << state.describe();
        // Only the full datablocks, rewritten before the save that failed,
        // are left ahead of STOCK.DIR.
        const Rows rebuilt = failing.kind == "save" ? Rows{"AAA,D", "AAA,W"} : Rows{};
        EXPECT_EQ(state.rebuildable, rebuilt) << at;

        m.files.failOperation(0);
        const auto second = m.run(bvlQtMain, kSecondKeys);
        EXPECT_EQ(second.end, RunEnd::Handover) << at;
        EXPECT_TRUE(check::checkDatabase(m.files, "C:").sound()) << at;
        Snapshot expected = after;
        // The weekly step follows only a daily update that is in step. Once
        // the daily datablock holds the quotes date the second run passes
        // its record over, and the week's quote cannot be added again.
        const bool weekLost = failing.period == "W";
        if (weekLost) {
            expected[fileOf(failing.ticker, "W")] = before.at(fileOf(failing.ticker, "W"));
            expected["STOCK.DIR"] =
                directoryWith(after.at("STOCK.DIR"), before.at("STOCK.DIR"), failing.ticker, "W");
        }
        const Snapshot final = check::snapshotOf(m.driveC);
        EXPECT_EQ(check::differences(final, expected), Rows{}) << at;
        ++tally.tried;
        if (weekLost)
            ++tally.notWhole
                  ["with the week's weekly quote missing (the daily datablock is "
                   "up to date, so its record is passed over)"];
        else if (final == after)
            ++tally.whole;
    }
    tally.print();
}

}  // namespace
}  // namespace bvl::faults
