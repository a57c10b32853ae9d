// Damaged and strange QUOTES.PRN files: the update refuses a file it cannot
// read whole, and a file it reads touches only the datablocks it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bvlqt.h"
#include "hostile_support.h"
#include "stock_database.h"
#include "update_screen_texts.h"

namespace bvl::hostile {
namespace {

using test::kUpdateCompleted;
using test::RunEnd;
using test::TestMachine;
using Paths = std::vector<std::string>;

// The blanks in front are part of the expected row, since the whole row is compared with this
// text.
const std::string kAccessError =
    "           MARKET LINK FILE ACCESS ERROR - PRESS ANY KEY TO CONTINUE";

// A strange file and the screen it must lead to. The file is made by a function rather than given
// as bytes, because a folder or a sparse file of 65 MiB has no string to hold it.
struct Case {
    const char* what;
    std::function<void(TestMachine&)> make;
    int row;  // where the frame after "1" shows `text`
    std::string text;
};

// The bytes are captured by value, so the function still owns them when the loop calls it after
// put has returned.
std::function<void(TestMachine&)> put(std::string bytes) {
    return [bytes](TestMachine& m) { m.write(m.driveC, "QUOTES.PRN", bytes); };
}

TEST(HostileTransfer, AFileThatCannotBeReadWholeIsRefusedAndNothingIsWritten) {
    const Case cases[] = {
        {"binary bytes", put(binary(4096, 5)), 10, kAccessError},
        {"a line of 3 MB without items", put(hugeLine(3 << 20, 'Q')), 10, kAccessError},
        {"a number too large for a real", put("IBM,0,0,1e40,29,30,4500\r\n"), 10, kAccessError},
        {"a number that is not finite", put("IBM,0,0,nan,29,30,4500\r\n"), 10, kAccessError},
        {"a record cut short at the end", put("IBM,0,0,31,29,30,4500\r\nXON,0,0,4"), 10,
         kAccessError},
        {"a folder in its place", [](TestMachine& m) { folderInPlace(m.driveC / "QUOTES.PRN"); },
         10, kAccessError},
        {"a file of 65 MiB", [](TestMachine& m) { sparseGiant(m.driveC / "QUOTES.PRN"); }, 10,
         kAccessError},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        c.make(m);
        // Taken after the strange file is in place, so that file does not itself count as a
        // change.
        const Files before = everyFile(m);
        const auto run = m.run(bvlQtMain, updateKeys());
        // An assertion, because frames[1] is read next; when it fails, the cases after this one
        // are not run.
        ASSERT_GE(run.frames.size(), 2u) << c.what;
        EXPECT_EQ(run.frames[1].screen.trimmedRow(c.row), c.text) << c.what;
        EXPECT_EQ(run.end, RunEnd::Handover) << c.what;
        EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << c.what;
    }
}

// These files are read whole, so the update does not end with the access error. A ticker has to
// match a datablock's exactly: one with a path in front or behind, or in small letters, does not
// reach IBM.
TEST(HostileTransfer, TickersThatNameNoDatablockChangeNothing) {
    const Case cases[] = {
        {"an empty file", put(""), 1, "NO QUOTES IN MARKET LINK FILE - PRESS ANY KEY TO CONTINUE"},
        {"a ticker of 3 MB", put(std::string(3 << 20, 'T') + ",0,0,31,29,30,4500\r\n"), 5,
         kUpdateCompleted},
        {"tickers with path parts",
         put("..\\IBM,0,0,31,29,30,4500\r\nC:\\IBM,0,0,31,29,30,4500\r\n"
             "IBM/X,0,0,31,29,30,4500\r\n\\IBM,0,0,31,29,30,4500\r\nibm,0,0,31,29,30,4500\r\n"),
         5, kUpdateCompleted},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        c.make(m);
        const Files before = everyFile(m);
        const auto run = m.run(bvlQtMain, updateKeys());
        ASSERT_GE(run.frames.size(), 2u) << c.what;
        EXPECT_EQ(run.frames[1].screen.trimmedRow(c.row), c.text) << c.what;
        // STOCK.DIR is written back with the same bytes.
        EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << c.what;
    }
}

// The first run gives the measure: the file work of one record. The second has to show the same
// count, so a repeated ticker must be turned away from what is already in memory, without opening
// its datablock again.
TEST(HostileTransfer, ATickerStandingThousandsOfTimesIsUpdatedOnceAndReadOnce) {
    // The file work of the same update with the ticker standing once.
    int once = 0;
    {
        TestMachine m;
        standardMachine(m);
        m.write(m.driveC, "QUOTES.PRN", "IBM,0,0,31,29,30,4500\r\n");
        // The second run makes this same call just before it starts, so that both counts are taken
        // alike.
        m.files.failOperation(0);
        m.run(bvlQtMain, updateKeys());
        once = m.files.operationCount();
    }
    TestMachine m;
    standardMachine(m);
    // A line has 23 bytes, so 136,770 of them fall 18 bytes short of 3 MiB and the loop stops
    // after 136,771.
    std::string bytes;
    while (bytes.size() < (3u << 20)) bytes += "IBM,0,0,31,29,30,4500\r\n";
    m.write(m.driveC, "QUOTES.PRN", bytes);
    m.files.failOperation(0);
    const auto run = m.run(bvlQtMain, updateKeys());
    ASSERT_GE(run.frames.size(), 2u);
    const Screen& s = run.frames[1].screen;
    EXPECT_EQ(s.trimmedRow(4), "UPDATING IBM, D");
    EXPECT_EQ(s.trimmedRow(6), "UPDATING IBM, W");
    EXPECT_EQ(s.trimmedRow(9), kUpdateCompleted);
    // The records after the first read nothing.
    EXPECT_EQ(m.files.operationCount(), once);
    EXPECT_EQ(parseDirectory(m.read(m.driveC, "STOCK.DIR"))->entries[0].quoteCount, 11);
}

// The reader leaves the blanks inside a ticker, so the update itself has to drop them before it
// looks for IBM. The 0x1A after the last line end must not count as the first item of another
// record, or the file would be refused as cut short.
TEST(HostileTransfer, AnEndOfFileMarkAndBlanksInTheTickerStillUpdate) {
    TestMachine m;
    standardMachine(m);
    m.write(m.driveC, "QUOTES.PRN", " I B M ,0,0,31,29,30,4500\r\n\x1a");
    const auto run = m.run(bvlQtMain, updateKeys());
    ASSERT_GE(run.frames.size(), 2u);
    EXPECT_EQ(run.frames[1].screen.trimmedRow(4), "UPDATING IBM, D");
    EXPECT_EQ(run.frames[1].screen.trimmedRow(6), "UPDATING IBM, W");
}

}  // namespace
}  // namespace bvl::hostile
