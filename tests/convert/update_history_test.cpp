// The history of BVLQT's update runs: every record of QUOTES.PRN with its
// outcome, the gap and the warning, the counts, and every way a run ends.
#include <sys/stat.h>

#include "bvlqt.h"
#include "qt_database.h"
#include "state_fixture.h"
#include "transfer_file.h"

namespace bvl {
namespace {

using qt_test::QtDatabase;
using qt_test::quotes;
using qt_test::transferLine;
using qt_test::weekdaysEndingOn;
using test::StateHome;
using test::TestMachine;

// Leaves out program, run and directory, so that a whole block of history can be compared, in
// order, with plain strings.
std::vector<std::string> texts(const std::vector<HistoryLine>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.text);
    return out;
}

// Tickers come out of the transfer file with their blanks, while the directory and the history
// have them without. This brings a record's ticker to the form that findEntry and recordTexts
// need.
std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

// The texts of the lines of record `number` (from 1), after "record N TICKER: ".
std::vector<std::string> recordTexts(const std::vector<HistoryLine>& lines, size_t number,
                                     const std::string& ticker) {
    // The blank after the number keeps record 1 from matching record 10, and the colon keeps AA
    // from matching a longer ticker that begins with AA. Searching backwards from position 0 finds
    // the lead only at the very start of a line.
    const std::string lead = "record " + std::to_string(number) + " " + ticker + ": ";
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.text.rfind(lead, 0) == 0) out.push_back(line.text.substr(lead.size()));
    return out;
}

// Works out what happened to each record from the directory before and after the run, and only
// then looks at the words the history has for it. The history is thus checked against the database
// and not against itself.
TEST(UpdateHistory, FridayUpdateOfTheSampleNamesEveryRecordsOutcome) {
    TestMachine m;
    test::putSample(m);
    StateHome state;
    m.changes = changeRecords();
    const auto records = readTransferFile(m.read(m.driveC, "STOCKS/QUOTES.PRN")).value();
    ASSERT_GT(records.size(), 10u);
    const StockDirectory before = loadDirectory(m.files, "C:").value();
    m.run(bvlQtMain, {"1", " "});
    const StockDirectory after = loadDirectory(m.files, "C:").value();
    // With an unchanged directory the loop below would take each known ticker for one passed over,
    // and no added quote would be checked.
    ASSERT_NE(before, after);

    const auto lines = state.history();
    // At least one line for each record, besides the heading, the completion and the counts.
    ASSERT_GE(lines.size(), records.size() + 3);
    // The history names the directory by its canonical host path, not as C:, so the expected value
    // goes through the same function.
    const std::string directory = host::canonicalDirectory(m.driveC / "STOCKS").value().string();
    for (const auto& line : lines) {
        EXPECT_EQ(line.program, "BVLQT");
        EXPECT_EQ(line.run, lines[0].run);  // one run, its lines together
        EXPECT_EQ(line.directory, directory);
    }
    EXPECT_EQ(lines[0].text,
              "update with quotes date 870710 (Friday 1987-07-10); QUOTES.PRN holds " +
                  std::to_string(records.size()) + " records");
    // The gap is set once, before the first quote is added.
    size_t gapAt = 0, firstAdded = 0;
    for (size_t i = lines.size(); i-- > 0;) {
        if (lines[i].text.rfind("reference gap ", 0) == 0) gapAt = i;
        if (lines[i].text.find(" quote 870710 added") != std::string::npos) firstAdded = i;
    }
    ASSERT_GT(gapAt, 0u);
    EXPECT_LT(gapAt, firstAdded);
    EXPECT_EQ(lines[gapAt].text.rfind("reference gap 1 day, set by ", 0), 0u) << lines[gapAt].text;

    // Each record's lines, checked against what the files show now.
    int daily = 0, weekly = 0, rewritten = 0, unknown = 0, passed = 0;
    std::set<std::string> updated;
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string ticker = withoutBlanks(records[i].ticker);
        SCOPED_TRACE("record " + std::to_string(i + 1) + " " + ticker);
        const auto got = recordTexts(lines, i + 1, ticker);
        // A record has one line, or two when its weekly datablock was dealt with as well; got[0]
        // is read below, so none at all ends the test here.
        ASSERT_FALSE(got.empty());
        // The entry is looked up as it was before the run. Only the daily one decides whether a
        // ticker is known: a weekly entry alone would still be reported as no such ticker.
        const auto d = findEntry(before, ticker, "D");
        if (!d) {
            EXPECT_EQ(got,
                      std::vector<std::string>{"passed over: no such ticker (no daily datablock)"});
            ++unknown;
            continue;
        }
        const DirectoryEntry& was = before.entries[*d];
        const DirectoryEntry& now = after.entries[*findEntry(after, ticker, "D")];
        // The directory shows only the state after the whole run. When a ticker stands twice in
        // the file, its date has changed for the second record too, so the set tells that the
        // quote already went to the first one.
        if (now.lastDate == was.lastDate || updated.count(ticker)) {
            EXPECT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].rfind("passed over: ", 0), 0u) << got[0];
            ++passed;
            continue;
        }
        updated.insert(ticker);
        EXPECT_EQ(now.lastDate, "870710");
        // An append raises the count by exactly one, for example from 5 to 6. Any other count
        // means that the file was written anew at its capacity, with old quotes dropped.
        const bool rewrote = now.quoteCount != was.quoteCount + 1;
        EXPECT_EQ(got[0], std::string("daily quote 870710 added (") +
                              (rewrote ? "file rewritten at capacity" : "appended") + ")");
        ++daily;
        rewritten += rewrote;
        const auto w = findEntry(before, ticker, "W");
        // A ticker with a daily datablock only has no second line, not even one saying that the
        // weekly quote was left out.
        if (!w) {
            EXPECT_EQ(got.size(), 1u);
            continue;
        }
        ASSERT_EQ(got.size(), 2u);
        const DirectoryEntry& weekWas = before.entries[*w];
        const DirectoryEntry& weekNow = after.entries[*findEntry(after, ticker, "W")];
        EXPECT_EQ(weekNow.lastDate, "870710");
        const bool weekRewrote = weekNow.quoteCount != weekWas.quoteCount + 1;
        EXPECT_EQ(got[1], std::string("weekly quote 870710 added (") +
                              (weekRewrote ? "file rewritten at capacity" : "appended") + ")");
        ++weekly;
        rewritten += weekRewrote;
    }
    EXPECT_GT(unknown, 0);  // the sample holds tickers the database does not
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text, "update completed: STOCK.DIR saved");
    // The expected text stops at "file" because the word goes on as "file" or "files" with the
    // count. Only the start of the line is compared here; the first of the reasons that follow is
    // checked next.
    EXPECT_EQ(
        lines.back().text.rfind("counts: " + std::to_string(records.size()) + " records; " +
                                    std::to_string(daily) + " daily and " + std::to_string(weekly) +
                                    " weekly quotes added (" + std::to_string(rewritten) + " file",
                                0),
        0u)
        << lines.back().text;
    EXPECT_NE(lines.back().text.find("passed over: " + std::to_string(unknown) + " no such ticker"),
              std::string::npos)
        << lines.back().text;
    (void)passed;
}

// One record for each outcome, and the whole history compared line by line. The test sets no date
// of its own: it relies on the machine standing at Friday 870710, one day after most of the
// datablocks end.
TEST(UpdateHistory, EveryOutcomeOfARecordInItsOwnWords) {
    TestMachine m;
    m.writeConfig();
    QtDatabase db(m);
    // The last dates decide the outcomes. FIRST and AHEAD end on the quotes date itself, LATE two
    // days before it. FULL holds 60 quotes with a capacity of 60, so one more forces a rewrite.
    // WK's weekly datablock has this Friday already, and WNF's has an entry but no file.
    db.add("FIRST", "D", quotes({"870709", "870710"}))
        .add("AA", "D", weekdaysEndingOn("870709", 10))
        .add("AA", "W", quotes({"870626", "870703"}))
        .add("FULL", "D", weekdaysEndingOn("870709", 60), 60, 10)
        .add("LATE", "D", weekdaysEndingOn("870708", 5))
        .add("AHEAD", "D", weekdaysEndingOn("870710", 5))
        .addWithoutFile("NOFILE", "D", "870709")
        .add("DMG", "D", weekdaysEndingOn("870709", 5))
        .add("WK", "D", weekdaysEndingOn("870709", 10))
        .add("WK", "W", quotes({"870703", "870710"}))
        .add("WNF", "D", weekdaysEndingOn("870709", 10))
        .addWithoutFile("WNF", "W", "870703");
    // DMG's entry counts a quote more than its file holds: it cannot be
    // appended to, and the run goes on.
    db.directory.entries[*findEntry(db.directory, "DMG", "D")].quoteCount = 6;
    // Saved only after the count was changed, or STOCK.DIR would hold the right number and DMG
    // could be appended to.
    db.save();
    std::string transfer;
    // GONE was not added to the database. FIRST has to stand before AA: it is up to date and
    // cannot set the gap, so that is left to the next record.
    for (const char* t :
         {"FIRST", "AA", "FULL", "LATE", "AHEAD", "NOFILE", "GONE", "DMG", "WK", "WNF"})
        transfer += transferLine(t, 12, 10, 11, 500);
    m.write(m.driveC, "QUOTES.PRN", transfer);
    StateHome state;
    m.changes = changeRecords();
    m.run(bvlQtMain, {"1", " ", " ", " "});

    // FIRST and AHEAD both end on 870710 but get different words. No gap is set yet when FIRST is
    // met, so its quotes are more recent; AHEAD comes after AA has set the gap to 1, and 0 days
    // against 1 is a day ahead. The counts take daily and weekly outcomes together: 4 daily, 1
    // weekly and 8 passed over or failed make 13 for 10 records, since AA, WK and WNF have two
    // each. More recent, for instance, counts FIRST and the weekly quote of WK.
    EXPECT_EQ(texts(state.history()),
              (std::vector<std::string>{
                  "update with quotes date 870710 (Friday 1987-07-10); QUOTES.PRN holds 10 records",
                  "record 1 FIRST: passed over: quotes more recent (last update 870710; a later "
                  "datablock sets the gap)",
                  "reference gap 1 day, set by AA, D last updated 870709; no warning",
                  "record 2 AA: daily quote 870710 added (appended)",
                  "record 2 AA: weekly quote 870710 added (appended)",
                  "record 3 FULL: daily quote 870710 added (file rewritten at capacity)",
                  "record 4 LATE: passed over: not in step with the gap (2 days since its last "
                  "update 870708, the gap is 1: 1 day behind)",
                  "record 5 AHEAD: passed over: not in step with the gap (0 days since its last "
                  "update 870710, the gap is 1: 1 day ahead)",
                  "record 6 NOFILE: passed over: file access error (NOFILE, D)",
                  "record 7 GONE: passed over: no such ticker (no daily datablock)",
                  "record 8 DMG: daily quote 870710 not added: error in accessing DMG, D",
                  "record 9 WK: daily quote 870710 added (appended)",
                  "record 9 WK: weekly quote 870710 passed over: quotes more recent (WK, W)",
                  "record 10 WNF: daily quote 870710 added (appended)",
                  "record 10 WNF: weekly quote passed over: file access error (WNF, W)",
                  "update completed: STOCK.DIR saved",
                  "counts: 10 records; 4 daily and 1 weekly quotes added (1 file rewritten at "
                  "capacity); passed over: 1 no such ticker, 2 not in step with the gap, 2 quotes "
                  "more recent, 2 file access error, 1 error in accessing",
              }));
}

// A QUOTES.PRN of 100,000 records, nearly all of tickers the database does
// not hold (one of them 100 characters long): the first few are named, the
// others counted in one line, and the run adds little to the history.
TEST(UpdateHistory, ManyRecordsPassedOverForOneReasonAreCountedInOneLine) {
    TestMachine m;
    m.writeConfig();
    QtDatabase db(m);
    db.add("AA", "D", weekdaysEndingOn("870709", 10));
    db.save();
    std::string transfer = transferLine("AA", 12, 10, 11, 500);
    transfer += transferLine(std::string(100, 'Q'), 12, 10, 11, 500);
    // With AA in front, the long ticker after it and AA again at the end, 1 + 1 + 99,997 + 1
    // records make 100,000. X0 is therefore record 3.
    for (int i = 0; i < 99'997; ++i) transfer += transferLine("X" + std::to_string(i), 1, 1, 1, 1);
    transfer += transferLine("AA", 12, 10, 11, 500);
    m.write(m.driveC, "QUOTES.PRN", transfer);
    StateHome state;
    m.changes = changeRecords();
    m.run(bvlQtMain, {"1", " ", " "});

    // A history that cannot be read becomes an empty string and would pass the size check; the
    // comparison of the texts below catches that case.
    const auto bytes = host::readFile(state.dir() / kHistoryFile).value_or("");
    // A line of its own for each unknown ticker takes some 60 bytes in its text alone, so 100,000
    // of them would need about 6 MB.
    EXPECT_LT(bytes.size(), 64u * 1024);
    // A long ticker is cut to its first 40 characters and marked with dots, so a record cannot
    // swell the history by its name.
    const std::string q40 = std::string(40, 'Q') + "...";
    // Unknown tickers are 99,998: the long one and X0 to X99996. Five of them are named, which
    // leaves 99,993 for the summary line; that line follows the last record, when the number is
    // known. The second AA still gets its own line because its reason is a different one: the
    // first AA moved the datablock to 870710, 0 days before the quotes date.
    EXPECT_EQ(
        texts(state.history()),
        (std::vector<std::string>{
            "update with quotes date 870710 (Friday 1987-07-10); QUOTES.PRN holds 100000 records",
            "reference gap 1 day, set by AA, D last updated 870709; no warning",
            "record 1 AA: daily quote 870710 added (appended)",
            "record 2 " + q40 + ": passed over: no such ticker (no daily datablock)",
            "record 3 X0: passed over: no such ticker (no daily datablock)",
            "record 4 X1: passed over: no such ticker (no daily datablock)",
            "record 5 X2: passed over: no such ticker (no daily datablock)",
            "record 6 X3: passed over: no such ticker (no daily datablock)",
            "record 100000 AA: passed over: not in step with the gap (0 days since its last "
            "update 870710, the gap is 1: 1 day ahead)",
            "and 99,993 more records passed over: no such ticker",
            "update completed: STOCK.DIR saved",
            "counts: 100000 records; 1 daily and 0 weekly quotes added (0 files rewritten at "
            "capacity); passed over: 99998 no such ticker, 1 not in step with the gap, 0 quotes "
            "more recent, 0 file access error, 0 error in accessing",
        }));
}

// A write that fails stops the run: the history says so, and that the files
// were put back.
TEST(UpdateHistory, ARunStoppedByAWriteThatFailedSaysSo) {
    TestMachine m;
    m.writeConfig();
    // RO stands in the middle on purpose of the order: AA has been dealt with when the write to
    // ROD.DAT fails, and BB would be reached only if the run went on. The refusal rests on the
    // file's mode, which holds for an ordinary user but not for root.
    QtDatabase(m)
        .add("AA", "D", weekdaysEndingOn("870709", 10))
        .add("RO", "D", weekdaysEndingOn("870709", 5))
        .add("BB", "D", weekdaysEndingOn("870709", 5))
        .save();
    ::chmod((m.driveC / "ROD.DAT").c_str(), 0444);  // may not be written
    std::string transfer;
    for (const char* t : {"AA", "RO", "BB"}) transfer += transferLine(t, 12, 10, 11, 500);
    m.write(m.driveC, "QUOTES.PRN", transfer);
    StateHome state;
    m.changes = changeRecords();
    m.run(bvlQtMain, {"1", " "});
    const auto lines = texts(state.history());
    ASSERT_GE(lines.size(), 3u);
    // Counted from the end, because the number of lines before the failure does not matter here:
    // the record that failed, then the stop, then one closing line.
    EXPECT_EQ(lines[lines.size() - 3],
              "record 2 RO: daily quote 870710 not added: error in accessing RO, D");
    EXPECT_EQ(lines[lines.size() - 2],
              "update stopped: a write failed; every file the run touched put back as it was "
              "(database unchanged)");
}

// The appends are flushed together after the last record: a flush that
// fails names its datablock, and the run stops with every file put back.
TEST(UpdateHistory, AFlushThatFailedAfterTheLastRecordNamesItsDatablock) {
    // Both machines are prepared by the same steps, so the operations of their runs come in the
    // same order and a number found on one fits the other.
    auto prepare = [](TestMachine& machine) {
        machine.writeConfig();
        QtDatabase(machine)
            .add("AA", "D", weekdaysEndingOn("870709", 10))
            .add("BB", "D", weekdaysEndingOn("870709", 5))
            .save();
        machine.write(machine.driveC, "QUOTES.PRN",
                      transferLine("AA", 12, 10, 11, 500) + transferLine("BB", 12, 10, 11, 500));
    };
    // A trial run without a fault. Its only use is to tell which operation is the flush of
    // BBD.DAT.
    TestMachine counted;
    prepare(counted);
    counted.run(bvlQtMain, {"1", " "});
    TestMachine m;
    prepare(m);
    // Set up after the trial run, and only this machine records changes, so the history read below
    // holds the failing run alone. The number found in the trial fits only as long as keeping a
    // history adds no operation to m.files ahead of that flush.
    StateHome state;
    m.changes = changeRecords();
    m.files.failOperation(test::operationNumber(counted.files, FileOp::Flush, "C:BBD.DAT"));
    m.run(bvlQtMain, {"1", " "});
    const auto lines = texts(state.history());
    ASSERT_GE(lines.size(), 3u);
    // The line names a datablock and no record, since the records are all done when the flushes
    // are made.
    EXPECT_EQ(lines[lines.size() - 3], "the flush of BB, D failed");
    EXPECT_EQ(lines[lines.size() - 2],
              "update stopped: a write failed; every file the run touched put back as it was "
              "(database unchanged)");
}

// Runs that end before their records, or at the warning: one block each,
// saying that nothing was written.
TEST(UpdateHistory, RunsThatWriteNothingSaySo) {
    // A transfer of nullopt means that there is no file, an empty string that there is an empty
    // one; the two end differently. Empty lines mark the one case that goes through with its
    // update, of which only the gap line is compared.
    struct Case {
        const char* name;
        const char* today;  // MM-DD-YYYY
        std::optional<std::string> transfer;
        std::vector<Key> keys;
        std::vector<std::string> lines;
    };
    const std::string ibm = transferLine("IBM", 12, 10, 11, 500);
    // The first two runs end before the heading with the quotes date and the record count is
    // written, so their single line has to say everything. The other runs have the heading first,
    // and their reason after it.
    const Case cases[] = {
        {"no transfer file",
         "07-10-1987",
         std::nullopt,
         {"1", " "},
         {"QUOTES.PRN cannot be read (MARKET LINK FILE ACCESS ERROR): nothing written"}},
        {"weekend date left with Esc",
         "07-11-1987",
         ibm,
         {"1", kEsc},
         {"quotes date 870711 (Saturday 1987-07-11) is not a weekday; left with Esc at the "
          "date prompt: nothing written"}},
        {"no records",
         "07-10-1987",
         "",
         {"1", " "},
         {"update with quotes date 870710 (Friday 1987-07-10); QUOTES.PRN holds 0 records",
          "no quotes in QUOTES.PRN: nothing written"}},
        {"N at the warning",
         "07-10-1987",
         ibm,
         {"1", "N"},
         {"update with quotes date 870710 (Friday 1987-07-10); QUOTES.PRN holds 1 record",
          "reference gap 2 days, set by IBM, D last updated 870708",
          "warning shown: 2 weekdays since last database update; answer N, the run stops: "
          "nothing written"}},
        {"Monday after a Friday", "07-13-1987", ibm, {"1", " "}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        m.clock.dateText = c.today;
        m.writeConfig();
        // For 870710 the last quote is of 870708, two days back, which brings up the warning that
        // N answers. For Monday 870713 it is the Friday before. The date is made a string first so
        // that its text is compared, not its address.
        QtDatabase(m)
            .add("IBM", "D",
                 quotes({"870707", std::string(c.today) == "07-13-1987" ? "870710" : "870708"}))
            .save();
        if (c.transfer) m.write(m.driveC, "QUOTES.PRN", *c.transfer);
        StateHome state;
        m.changes = changeRecords();
        m.run(bvlQtMain, c.keys);
        const auto got = texts(state.history());
        if (c.lines.empty()) {
            // Gap 3 less 2 on a Monday: shown in days and weekdays, no warning.
            ASSERT_GE(got.size(), 2u);
            EXPECT_EQ(got[1],
                      "reference gap 3 days (1 weekday), set by IBM, D last updated 870710; no "
                      "warning");
        } else {
            // The whole block is compared, so a run that wrote nothing must not have a completion
            // or a counts line either.
            EXPECT_EQ(got, c.lines);
        }
    }
}

// A history that cannot be written does not stop the update; it is noted
// once for the end of the program.
TEST(UpdateHistory, UnwritableHistoryNeverStopsTheUpdate) {
    TestMachine m;
    test::putSample(m);
    StateHome state;
    // A file where the state directory should be.
    host::replaceFile(state.dir(), "not a directory");
    // Set up as in the other tests; the state directory's path is now taken by a plain file, so
    // the history has nowhere to go.
    m.changes = changeRecords();
    const auto run = m.run(bvlQtMain, {"1", " "});
    EXPECT_EQ(run.end, test::RunEnd::Handover);  // back to the main menu
    const StockDirectory after = loadDirectory(m.files, "C:").value();
    EXPECT_EQ(after.entries[findEntry(after, "IBM", "D").value()].lastDate, "870710");
    // Taking the note also clears it, which is why the second take below finds nothing.
    const auto problem = m.changes.note->take();
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("brandoval"), std::string::npos) << *problem;
    EXPECT_FALSE(m.changes.note->take().has_value());  // said once
}

}  // namespace
}  // namespace bvl
