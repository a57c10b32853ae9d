// Damaged and strange STOCK.DIR files, read by each of the three programs
// that read it: the program's own message, and no file changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bvlxpt.h"
#include "conversion.h"
#include "copy_menu.h"
#include "hostile_support.h"

namespace bvl::hostile {
namespace {

using test::RunEnd;
using test::TestMachine;
using test::operator+;
using Paths = std::vector<std::string>;

// Puts damaged or odd STOCK.DIR files on a test machine, runs BVLQT, BVLXPT and BVLXFER on them
// with scripted keys, and checks the screens shown and the files left. A table of readers gives
// each program its keys and the place and text of its load error, so one loop can try every damage
// on every program. Tests that expect no change fill the machine with standardMachine, write their
// own STOCK.DIR over it, take a snapshot with everyFile, run the program and compare. The snapshot
// has to follow the damage, or the damage itself would count as a change.
struct Reader {
    const char* name;
    ProgramMain program;
    std::vector<Key> (*keys)();
    int row;
    int col;
    const char* message;  // when STOCK.DIR cannot be loaded
};

// The order matters, since the test of the empty directory picks its readers by index. The keys
// are functions, so each list is built when a test runs and not while static objects are being set
// up.
const Reader kReaders[] = {
    {"BVLQT", bvlQtMain, updateKeys, 10, 1, "DATABASE FILE ERROR ON DRIVE C:"},
    {"BVLXPT", bvlXptMain, exportKeys, 1, 1, "CANNOT ACCESS DATABASE ON DRIVE C:"},
    {"BVLXFER", bvlXferMain, copyKeys, 1, 1, "CANNOT ACCESS DATABASE ON DRIVE C:"},
};

// The count is written as given and never compared with the lines, so a test can make the two
// disagree: a count of 3 with kEntry claims three entries and supplies one.
std::string withEntries(int count, const std::string& lines) {
    return "HOSTILE, " + std::to_string(count) + " \r\n" + lines;
}

// A well-formed entry of 10 quotes from 870626 to 870709. Cases built on it are wrong only in what
// their name says.
const std::string kEntry = "EXXON,XON,D, 10 ,870626,870709, 0 ,\r\n";

TEST(HostileDirectory, AStockDirThatCannotBeLoadedGivesEachReadersMessageAndChangesNothing) {
    // A function and not a text, because some damages are no bytes at all: a folder or a huge
    // sparse file has to be made on the drive.
    struct Damage {
        const char* what;
        std::function<void(TestMachine&)> make;
    };
    // The inner lambda keeps its own copy of the bytes, as it is called long after put has
    // returned.
    auto put = [](std::string bytes) {
        return [bytes](TestMachine& m) { m.write(m.driveC, "STOCK.DIR", bytes); };
    };
    std::string seventySix;
    // There are as many lines as the count says, so the file can only be refused for passing the
    // limit of 75 entries, not for lines that are lacking.
    for (int i = 0; i < 76; ++i) seventySix += kEntry;
    const Damage damages[] = {
        {"an empty file", put("")},
        {"fewer lines than its count", put(withEntries(3, kEntry))},
        {"a line cut off after four items", put(withEntries(1, "EXXON,XON,D, 10 \r\n"))},
        {"binary bytes", put(binary(4096))},
        {"a count of 76", put(withEntries(76, seventySix))},
        {"a count of -1", put(withEntries(-1, kEntry))},
        {"a count of 99999", put(withEntries(99999, kEntry))},
        {"a count that is no number", put("HOSTILE,three\r\n" + kEntry)},
        {"a line of 3 MB without items", put(hugeLine(3 << 20))},
        {"a NUL in an entry", put(withEntries(1,
                                              "EXXON,XON,D, 10 ,8706\0"
                                              "26,870709, 0 ,\r\n"))},
        {"a quote count of 70000",
         put(withEntries(1, "EXXON,XON,D, 70000 ,870626,870709, 0 ,\r\n"))},
        {"a folder in its place", [](TestMachine& m) { folderInPlace(m.driveC / "STOCK.DIR"); }},
        {"a file of 65 MiB", [](TestMachine& m) { sparseGiant(m.driveC / "STOCK.DIR"); }},
    };
    for (const auto& reader : kReaders) {
        for (const auto& damage : damages) {
            const std::string at = std::string(reader.name) + ", " + damage.what;
            // A new machine for each pair of reader and damage, so nothing from one run can decide
            // the next.
            TestMachine m;
            standardMachine(m);
            damage.make(m);
            const Files before = everyFile(m);
            const auto run = m.run(reader.program, reader.keys());
            EXPECT_TRUE(shows(run, reader.row, reader.col, reader.message)) << at << "\n"
                                                                            << lastScreen(run);
            EXPECT_EQ(run.end, RunEnd::Handover) << at;
            EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << at;
        }
    }
}

// A count of 0 is well formed, so this is not the load error for all: BVLQT and BVLXFER have a
// message of their own for it, while BVLXPT gives the same one as for a file it cannot load.
TEST(HostileDirectory, AnEmptyDirectoryIsToldByEachReader) {
    const struct {
        const Reader& reader;
        int row;
        int col;
        const char* message;
    } cases[] = {
        {kReaders[0], 10, 1, "NO DATA IN DATABASE ON DRIVE C:"},
        {kReaders[1], 1, 1, "CANNOT ACCESS DATABASE ON DRIVE C:"},
        {kReaders[2], 1, 1, "NO SECURITY DATABLOCKS IN DATABASE"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        m.write(m.driveC, "STOCK.DIR", withEntries(0, ""));
        const Files before = everyFile(m);
        const auto run = m.run(c.reader.program, c.reader.keys());
        EXPECT_TRUE(shows(run, c.row, c.col, c.message)) << c.reader.name << "\n"
                                                         << lastScreen(run);
        EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << c.reader.name;
    }
}

// A count smaller than the entry lines that follow: the programs read the
// counted entries, and every program that writes STOCK.DIR writes the lines
// it did not read back behind them, as they stood (a Ctrl-Z mark too).
TEST(HostileDirectory, LinesBeyondTheCountAreWrittenBackAsTheyStood) {
    // The last line ends in a bare line feed, unlike the others, so a program that wrote its own
    // line endings would be caught.
    const std::string entryLine[] = {
        "INTL BUSINESS MACHINES,IBM,D, 10 ,870626,870709, 0 ,\r\n",
        "INTL BUSINESS MACHINES,IBM,W, 5 ,870605,870703, 0 ,\r\n",
        "EXXON,XON,D, 10 ,870626,870709, 0 ,\n",
    };
    // Two of these would pass as entries and one would not. None may be parsed, sorted or counted
    // on the way through.
    const std::string unread = entryLine[1] + entryLine[2] + "by hand, no entry\r\n\x1a";
    // The update leaves the count at 1 and takes IBM from 10 quotes to 11, with 870710 as its last
    // date. The copy raises the count to 2 and puts GENERAL MOTORS ahead of INTL BUSINESS
    // MACHINES, still in front of the unread lines.
    const struct {
        const char* what;
        ProgramMain program;
        std::vector<Key> keys;
        std::string counted;  // STOCK.DIR's counted part after the run
    } cases[] = {
        {"an update", bvlQtMain, updateKeys(),
         withEntries(1, "INTL BUSINESS MACHINES,IBM,D, 11 ,870626,870710, 0 ,\r\n")},
        {"a copy into it", bvlXferMain, typed("2BSTOCKS\rGM\r") + std::vector<Key>{kEsc},
         withEntries(2,
                     "GENERAL MOTORS,GM,D, 10 ,870626,870709, 0 ,\r\n"
                     "INTL BUSINESS MACHINES,IBM,D, 10 ,870626,870709, 0 ,\r\n")},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        m.write(m.driveC, "STOCK.DIR", withEntries(1, entryLine[0]) + unread);
        const Files before = everyFile(m);
        const auto run = m.run(c.program, c.keys);
        // The whole file is compared, so a lost, doubled or moved line fails as surely as a wrong
        // count.
        EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), c.counted + unread) << c.what << "\n"
                                                                     << lastScreen(run);
        // The uncounted entries' files are not touched.
        const Files after = everyFile(m);
        EXPECT_EQ(after.at("c/IBMW.DAT"), before.at("c/IBMW.DAT")) << c.what;
        EXPECT_EQ(after.at("c/XOND.DAT"), before.at("c/XOND.DAT")) << c.what;
    }
}

// Entries whose tickers hold path parts, each with a file where the ticker
// would lead if it were taken as a path: the programs never reach them.
class PathTickers : public ::testing::Test {
  protected:
    // Apart from their tickers the four entries are well formed and counted rightly, so STOCK.DIR
    // loads and each program gets as far as the ticker itself.
    void SetUp() override {
        standardMachine(m);
        std::string lines;
        for (const char* t : kTickers)
            lines += std::string(t) + " INC," + t + ",D, 10 ,870626,870709, 0 ,\r\n";
        m.write(m.driveC, "STOCK.DIR", withEntries(static_cast<int>(std::size(kTickers)), lines));
        // Where ..\X, C:\X, X/Y and \X would lead.
        m.write(m.root, "XD.DAT", standardDaily());
        // Both C:\X and \X lead here, so three files serve the four tickers.
        m.write(m.driveC, "XD.DAT", standardDaily());
        m.write(m.driveC, "X/YD.DAT", standardDaily());
        // Each ticker has a quote waiting, so BVLQT has a reason to update all four and cannot
        // pass merely for want of data.
        m.write(m.driveC, "QUOTES.PRN",
                "..\\X,0,0,1,1,1,1\r\nC:\\X,0,0,1,1,1,1\r\n"
                "X/Y,0,0,1,1,1,1\r\n\\X,0,0,1,1,1,1\r\n");
    }
    static constexpr const char* kTickers[] = {"..\\X", "C:\\X", "X/Y", "\\X"};
    TestMachine m;
};

TEST_F(PathTickers, BvlqtCannotUpdateThemAndWritesNoFileTheyName) {
    const Files before = everyFile(m);
    const auto run = m.run(bvlQtMain, updateKeys());
    // Stops the test here if there is no second frame, which the loop reads by index.
    ASSERT_GE(run.frames.size(), 2u);
    // Each entry takes two rows from row 4 on: the first ticker is on row 4, the last on row 4 + 2
    // * 3 = 10.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(run.frames[1].screen.trimmedRow(4 + 2 * i),
                  std::string(kTickers[i]) + ", D FILE ACCESS ERROR - CANNOT UPDATE");
    // STOCK.DIR is written back as it was read.
    EXPECT_EQ(changed(before, everyFile(m)), Paths{});
}

TEST_F(PathTickers, BvlxptCannotReadThemAndMakesNoFile) {
    const Files before = everyFile(m);
    const auto run = m.run(bvlXptMain, exportKeys());
    // The error names the first ticker's file. It stands on row 1 during the run, and by the last
    // screen the line about the DIF file has taken its place.
    EXPECT_TRUE(shows(run, 1, 1, "ERROR IN ACCESSING QUOTES FILE C:..\\XD.DAT")) << lastScreen(run);
    EXPECT_EQ(run.last.trimmedRow(1), "NO DIF FILE CREATED");
    EXPECT_EQ(changed(before, everyFile(m)), Paths{});
}

TEST_F(PathTickers, BvlxferCannotChooseThemAndCopiesNothing) {
    // One snapshot serves all four runs on the same machine, so the check after the loop catches a
    // change made by any of them.
    const Files before = everyFile(m);
    for (const char* ticker : kTickers) {
        const auto run = m.run(
            bvlXferMain, typed(std::string("1") + ticker + "\r") + std::vector<Key>{kEsc, kEsc});
        EXPECT_TRUE(
            shows(run, 25, 10,
                  std::string("FILE FOR STOCK DATABLOCK ") + ticker + ",D IS NOT ON DRIVE C:"))
            << ticker << "\n"
            << lastScreen(run);
    }
    EXPECT_EQ(changed(before, everyFile(m)), Paths{});
}

TEST(HostileDirectory, ANameOfThreeMegabytesIsCarriedAndListed) {
    TestMachine m;
    standardMachine(m);
    const std::string name(3 << 20, 'N');
    std::string dir = standardDirectory();
    // The 5 is the length of EXXON. Only the name grows; the ticker XON after it stays, so the
    // entry still finds its datablock.
    dir.replace(dir.find("EXXON"), 5, name);
    m.write(m.driveC, "STOCK.DIR", dir);
    // BVLXFER lists it on the display: "3", then "1" for the display.
    const auto list = m.run(bvlXferMain, typed("31") + std::vector<Key>{kEsc, kEsc, kEsc});
    // A few letters at the start of the name are enough here, since no screen row could hold all
    // 3,145,728 of them.
    EXPECT_TRUE(shows(list, 6, 10, "NNNNNNNN")) << lastScreen(list);
    // BVLQT updates both datablocks and writes the name back whole.
    const auto run = m.run(bvlQtMain, updateKeys());
    EXPECT_EQ(run.end, RunEnd::Handover);
    const std::string after = m.read(m.driveC, "STOCK.DIR");
    // Shows in one search that the name is whole and that the update went through: the count is 11
    // and the last date 870710.
    EXPECT_NE(after.find(name + ",XON,D, 11 ,870626,870710,"), std::string::npos);
}

}  // namespace
}  // namespace bvl::hostile
