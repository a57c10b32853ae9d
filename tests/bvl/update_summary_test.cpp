// bvl update on the sample: the transfer file already added (refused, and
// added with --add-again), the summary line and the status of a run that
// adds nothing, and the dry run that writes nothing at all.
#include "update_summary.h"

#include <sys/stat.h>

#include "bvlqt.h"
#include "state_fixture.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using test::bvlRun;
using test::filesIn;
using test::putSample;
using test::StateHome;
using test::TestMachine;

// Every file under a directory by its path below it: its bytes and mode.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        const std::string name = fs::relative(entry.path(), root).string();
        files[name] = std::to_string(st.st_mode) + ":" +
                      (entry.is_regular_file() ? host::readFile(entry.path()).value() : "");
    }
    return files;
}

const std::string kWarning =
    "WARNING - QUOTES IN MARKET LINK FILE ALREADY IN DATABASE AS OF 870710";

// Friday's QUOTES.PRN again on Monday: refused, nothing written, the
// history says so; --add-again adds it under Monday's date.
TEST(BvlUpdateAddedBefore, TheSameFileTheNextDayIsRefusedUnlessAddAgainAnswers) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    ASSERT_EQ(bvlRun({"update", "--date", "870710", stocks.string()}).status, 0);
    const auto friday = filesIn(stocks);
    const size_t historyLines = state.history().size();

    const auto refused = bvlRun({"update", "--date", "870713", stocks.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "bvl update: " + kWarning +
                               ": nothing written (--add-again adds them again as of "
                               "1987-07-13)\n");
    EXPECT_EQ(test::differing(filesIn(stocks), friday), "");
    const auto history = state.history();
    ASSERT_GT(history.size(), historyLines);
    EXPECT_NE(history.back().text.find("QUOTES.PRN was already added"), std::string::npos);
    EXPECT_NE(history.back().text.find("answer N, the run stops: nothing written"),
              std::string::npos)
        << history.back().text;

    // --yes answers the gap warning only.
    EXPECT_EQ(bvlRun({"update", "--yes", "--date", "870713", stocks.string()}).status, 1);
    const auto added = bvlRun({"update", "--add-again", "--date", "870713", stocks.string()});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out.substr(0, kWarning.size() + 16), kWarning + "\nUPDATING AA, D\n");
    EXPECT_NE(test::differing(filesIn(stocks), friday), "");
}

// A week later with the same file: both warnings, each with its option.
TEST(BvlUpdateAddedBefore, TheGapWarningNeedsItsOwnAnswer) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    ASSERT_EQ(bvlRun({"update", "--date", "870710", stocks.string()}).status, 0);
    const auto friday = filesIn(stocks);
    const auto noYes = bvlRun({"update", "--add-again", "--date", "870717", stocks.string()});
    EXPECT_EQ(noYes.status, 1);
    EXPECT_EQ(noYes.out, kWarning + "\nWARNING - 7 weekdays since last database update\n");
    EXPECT_EQ(test::differing(filesIn(stocks), friday), "");
    const auto both =
        bvlRun({"update", "--add-again", "--yes", "--date", "870717", stocks.string()});
    EXPECT_EQ(both.status, 0) << both.err;
}

// Files named as one source names them give tickers the database does not
// hold: nothing is added, the summary says why, the status is 1.
TEST(BvlUpdateSummary, ARunThatAddsNothingSaysWhyAndFails) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    m.write(stocks, "OTHER.PRN",
            "AA_US, 0 , 0 , 47.875 , 47 , 47.75 , 9180 \r\n"
            "IBM_US, 0 , 0 , 152.5 , 149.125 , 151 , 12000 \r\n");
    const auto got = bvlRun(
        {"update", "--date", "870710", "--file", (stocks / "OTHER.PRN").string(), stocks.string()});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out,
              "UPDATE COMPLETED\nadded 0 daily and 0 weekly quotes to 0 datablocks; passed over "
              "2 records: no such ticker AA_US, IBM_US\n");
    EXPECT_EQ(got.err, "bvl update: no quote was added to " + stocks.string() + "\n");

    m.write(stocks, "EMPTY.PRN", "");
    const auto empty = bvlRun(
        {"update", "--date", "870710", "--file", (stocks / "EMPTY.PRN").string(), stocks.string()});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out.substr(0, 30), "NO QUOTES IN MARKET LINK FILE\n");
}

TEST(BvlUpdateSummary, TheFirstFewTickersOfEachReasonAreNamedTheOthersCounted) {
    UpdateSummary summary;
    summary.added("AA", "D");
    summary.added("AA", "W");
    summary.added("IBM", "D");
    for (const char* t : {"A1", "A2", "A3", "A4", "A5"}) summary.passed("no such ticker", t);
    summary.passed("not in step with the gap", "UK");
    EXPECT_EQ(summary.line(),
              "added 2 daily and 1 weekly quote to 3 datablocks; passed over 6 "
              "records: no such ticker A1, A2, A3 and 2 more; not in step with the "
              "gap UK");
    EXPECT_EQ(UpdateSummary().line(true),
              "would add 0 daily and 0 weekly quotes to 0 datablocks; passed over no record");
}

// The dry run prints the run's lines with the quotes each datablock would
// get, and the summary; no file of the database or of the state directory
// changes, in bytes or in mode; its status is the run's.
TEST(BvlUpdateDryRun, ItShowsTheRunAndWritesNothingAtAll) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    ASSERT_EQ(bvlRun({"update", "--date", "870710", stocks.string()}).status, 0);
    const auto database = tree(stocks);
    const auto stateFiles = tree(state.root);
    const struct {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> says;
    } cases[] = {
        {{"--date", "870713"}, 1, {}},
        {{"--date", "870713", "--add-again"},
         0,
         {kWarning + "\nUPDATING AA, D\n  daily quote 870713: high 47.875, low 47, close 47.75, "
                     "volume 9180\nUPDATING ALD, D\n",
          "UPDATE COMPLETED\nwould add 20 daily and 0 weekly quotes to 20 datablocks; would pass "
          "over 4 records: no such ticker CBS, HWP, XRX; not in step with the gap UK\n"
          "dry run: nothing written\n"}},
        {{"--date", "870717", "--add-again", "--yes"},
         0,
         {"UPDATING AA, W\n  weekly quote 870717: high 47.875, low 45.625, close 47.75, "
          "volume 48840\n"}},
        {{"--date", "870718"}, 1, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"update", "--dry-run"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(stocks.string());
        const auto got = bvlRun(args);
        EXPECT_EQ(got.status, c.status) << c.args[1] << got.err;
        for (const auto& text : c.says)
            EXPECT_NE(got.out.find(text), std::string::npos) << text << "\n---\n" << got.out;
        EXPECT_EQ(tree(stocks), database) << c.args[1];
        EXPECT_EQ(tree(state.root), stateFiles) << c.args[1];
    }
    // The run itself prints the same lines, without the quotes.
    const auto dry = bvlRun(
        {"update", "--dry-run", "--add-again", "--yes", "--date", "870717", stocks.string()});
    const auto run =
        bvlRun({"update", "--add-again", "--yes", "--date", "870717", stocks.string()});
    EXPECT_EQ(run.status, 0);
    std::string expected;
    std::istringstream lines(dry.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  ") || line.starts_with("dry run")) continue;
        if (line.starts_with("would add ")) {
            line = "added " + line.substr(10);
            line.replace(line.find("would pass over"), 15, "passed over");
        }
        expected += line + "\n";
    }
    EXPECT_EQ(run.out, expected);
}

}  // namespace
}  // namespace bvl
