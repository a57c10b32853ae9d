// Damaged and strange datablock files (IBM's daily one), read by BVLQT's
// update, BVLXPT's export and BVLXFER's copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bvlqt.h"
#include "bvlxfer.h"
#include "bvlxpt.h"
#include "hostile_support.h"
#include "stock_database.h"
#include "update_screen_texts.h"

namespace bvl::hostile {
namespace {

using test::kUpdateCompleted;
using test::RunEnd;
using test::TestMachine;
using Paths = std::vector<std::string>;

// Spoils IBM's daily datablock in one way at a time and runs the update, the export and the copy
// against it. The flags of each case say how far a program gets, and the tests use them to pick
// the expected screens and changed files. Every run has a fresh machine and a snapshot taken after
// the damage, so the differences are the program's own. Two further tests use a good source file:
// one with bytes after its counted quotes, one with a folder where the copy should go.
struct Damage {
    const char* what;
    std::function<void(TestMachine&)> make;
    bool headerReads;         // BVLQT gets as far as adding the quote
    bool appended = false;    // the quote is added: only line 1 and line ends are read
    bool quotesRead = false;  // BVLXPT, which passes over line 1, reads the quotes it needs
};

std::vector<Damage> damages() {
    auto put = [](std::string bytes) {
        // Holds its own copy of the bytes, since the case is used after damages() has returned.
        return [bytes](TestMachine& m) { m.write(m.driveC, "IBMD.DAT", bytes); };
    };
    const std::string daily = standardDaily();
    const size_t afterHeader = daily.find('\n') + 1;
    // Cutting here leaves the header and three whole quotes, while STOCK.DIR still counts ten.
    const size_t fourthQuote = daily.find("870701");
    std::string notANumber = daily;
    // Both texts are six characters long, so only the volume changes: no line end moves, and the
    // line still has its five items. The search starts at the fourth quote, leaving the first
    // three as they were.
    notANumber.replace(daily.find(" 1000 ", fourthQuote), 6, " ten  ");
    std::string withNul = daily;
    withNul[fourthQuote + 2] = '\0';
    return {
        {"an empty file", put(""), false},
        {"a header cut short", put(" 265 , 20 , 0 \r\n"), false},
        {"binary bytes", put(binary(4096, 7)), false},
        {"a header of 3 MB without items", put(hugeLine(3 << 20, '7') + daily.substr(afterHeader)),
         false, false, true},
        {"a folder in its place", [](TestMachine& m) { folderInPlace(m.driveC / "IBMD.DAT"); },
         false},
        {"a file of 65 MiB", [](TestMachine& m) { sparseGiant(m.driveC / "IBMD.DAT"); }, false},
        {"three quotes of the ten counted", put(daily.substr(0, fourthQuote)), true},
        {"a volume that is no number", put(notANumber), true, true},
        {"a NUL among the quotes", put(withNul), true},
        {"a quote line of 3 MB", put(daily.substr(0, fourthQuote) + hugeLine(3 << 20, '9')), true},
    };
}

TEST(HostileDatablock, BvlqtReportsTheDatablockAndUpdatesTheOthers) {
    for (const auto& damage : damages()) {
        TestMachine m;
        standardMachine(m);
        damage.make(m);
        const Files before = everyFile(m);
        const auto run = m.run(bvlQtMain, updateKeys());
        // The next line indexes the second frame, so a run with fewer must stop the test here.
        ASSERT_GE(run.frames.size(), 2u) << damage.what << "\n" << lastScreen(run);
        const Screen& s = run.frames[1].screen;
        std::vector<std::string> rows;
        // Eight rows, 3 to 10, to match the eight strings in each expected list. The completion
        // text is compared only where a list names it: a header that cannot be read gives IBM a
        // single message, which leaves room for it on row 9.
        for (int r = 3; r <= 10; ++r) rows.push_back(s.trimmedRow(r));
        // Either the header cannot be read, or the quote cannot be added;
        // then the weekly step cannot read the daily quotes either.
        const std::vector<std::string> expected =
            damage.appended
                ? std::vector<std::string>{"", "UPDATING IBM, D",
                                           "", "IBM, D FILE ACCESS ERROR - CANNOT UPDATE",
                                           "", "UPDATING XON, D",
                                           "", ""}
            : damage.headerReads
                ? std::vector<std::string>{"", "UPDATING IBM, D",
                                           "", "ERROR IN ACCESSING IBM, D",
                                           "", "IBM, D FILE ACCESS ERROR - CANNOT UPDATE",
                                           "", "UPDATING XON, D"}
                : std::vector<std::string>{"",
                                           "IBM, D FILE ACCESS ERROR - CANNOT UPDATE",
                                           "",
                                           "UPDATING XON, D",
                                           "",
                                           "",
                                           kUpdateCompleted,
                                           ""};
        EXPECT_EQ(rows, expected) << damage.what;
        EXPECT_EQ(run.end, RunEnd::Handover) << damage.what;
        // XON's datablock and STOCK.DIR take its quote; nothing else changes
        // (but IBM's file when its quote could be added after the old lines).
        const Paths changedFiles = damage.appended
                                       ? Paths{"c/IBMD.DAT", "c/STOCK.DIR", "c/XOND.DAT"}
                                       : Paths{"c/STOCK.DIR", "c/XOND.DAT"};
        // The comparison covers order as well as names, so the expected paths must stand in the
        // order changed() gives them.
        EXPECT_EQ(changed(before, everyFile(m)), changedFiles) << damage.what;
        const auto directory = parseDirectory(m.read(m.driveC, "STOCK.DIR")).value();
        // STOCK.DIR as a whole changes because of XON, so IBM's entry is compared by itself with
        // the standard one. When the quote was appended the entry is not compared here.
        if (!damage.appended) {
            EXPECT_EQ(directory.entries[0], parseDirectory(standardDirectory())->entries[0])
                << damage.what;
        }
    }
}

TEST(HostileDatablock, BvlxptReportsTheQuotesFileAndMakesNoDifFile) {
    for (const auto& damage : damages()) {
        TestMachine m;
        standardMachine(m);
        damage.make(m);
        const Files before = everyFile(m);
        const auto run = m.run(bvlXptMain, exportKeys());
        if (damage.quotesRead) {
            // Collected: the export goes on to its drive prompt, where Esc ends it.
            EXPECT_FALSE(shows(run, 1, 1, "ERROR IN ACCESSING")) << damage.what;
            EXPECT_TRUE(shows(run, 10, 10, "TYPE LETTER OF DRIVE")) << damage.what;
            EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << damage.what;
            // The checks below expect an error, which this case must not show.
            continue;
        }
        EXPECT_TRUE(shows(run, 1, 1, "ERROR IN ACCESSING QUOTES FILE C:IBMD.DAT"))
            << damage.what << "\n"
            << lastScreen(run);
        // This text and the error above both belong to row 1, so they cannot share a screen: the
        // error is looked for during the run, this one on the last screen.
        EXPECT_EQ(run.last.trimmedRow(1), "NO DIF FILE CREATED") << damage.what;
        EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << damage.what;
    }
}

TEST(HostileDatablock, BvlxferCannotChooseItAndCopiesNothing) {
    for (const auto& damage : damages()) {
        TestMachine m;
        standardMachine(m);
        damage.make(m);
        const Files before = everyFile(m);
        const auto run = m.run(bvlXferMain, copyKeys());
        // The same message is expected for every damage, even where the file exists and its quotes
        // are intact, so a bad header alone is enough to keep a datablock from being chosen.
        EXPECT_TRUE(shows(run, 25, 10, "FILE FOR STOCK DATABLOCK IBM,D IS NOT ON DRIVE C:"))
            << damage.what << "\n"
            << lastScreen(run);
        EXPECT_EQ(run.end, RunEnd::Handover) << damage.what;
        EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << damage.what;
    }
}

TEST(HostileDatablock, BytesAfterTheCountedQuotesAreNeverTakenIn) {
    TestMachine m;
    standardMachine(m);
    // The ten counted quotes are intact; 1 MB of binary bytes and a line of 2 MB follow them.
    m.write(m.driveC, "IBMD.DAT", standardDaily() + binary(1 << 20, 3) + hugeLine(2 << 20));
    // The copy takes the counted quotes alone.
    m.run(bvlXferMain, copyKeys());
    // The copy has to run before the update, which rewrites the source and would remove the tail
    // that the copy must ignore.
    EXPECT_EQ(m.read(m.driveB, "STOCKS/IBMD.DAT"), standardDaily());
    // The update cuts what follows them away before it adds its quote.
    m.run(bvlQtMain, updateKeys());
    // The new quote stands directly after the ten old ones, with nothing of the tail between or
    // behind them.
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"),
              standardDaily() + quoteLine({"870710", 4500, 31, 29, 30}));
}

TEST(HostileDatablock, AFolderWhereTheCopyGoesIsADiskError) {
    TestMachine m;
    standardMachine(m);
    // The folder stands in the target and the source stays good, so IBM can be chosen and the
    // failure comes only when the copy is written.
    folderInPlace(m.driveB / "STOCKS" / "IBMD.DAT");
    const Files before = everyFile(m);
    const auto run = m.run(bvlXferMain, copyKeys());
    EXPECT_TRUE(shows(run, 14, 1, "DISK ACCESS ERROR - CANNOT COPY DATABLOCK")) << lastScreen(run);
    EXPECT_EQ(changed(before, everyFile(m)), Paths{});
}

}  // namespace
}  // namespace bvl::hostile
