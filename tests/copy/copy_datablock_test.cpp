/*
 * Runs whole copies between the current and an alternate database, in both directions, and
 * compares directories and datablock files before and after. A run goes from the menu choice
 * through symbol, drive and path (or drive and path first, when copying from the alternate
 * database) to the writing, and ends at the main screen or at a message. The tests hold the
 * program to two rules: a copy replaces an entry of the same ticker and period or inserts a new
 * one, and a copy that fails or is refused leaves the database it writes to as it was.
 */
#include <gtest/gtest.h>

#include "bvlxfer.h"
#include "copy_fixture.h"

namespace bvl {
namespace {

using namespace test;

TEST(CopyToAlternate, ReplacesTheDatablockOfTheSameTickerAndPeriodInItsPlace) {
    TestMachine m;
    standardMachine(m);
    // Taken before the run, to show at the end that copying out of a database leaves its directory
    // alone.
    const std::string currentDir = m.read(m.driveC, "STOCK.DIR");
    const auto run = m.run(bvlXferMain, copyKeys("1", "IBM\rD", "B", "STOCKS"));
    const Screen& period = run.frames.at(5).screen;
    expectTexts(period, {{10, 15, "ENTER TICKER SYMBOL OF STOCK TO BE COPIED IBM"},
                         {11, 15, "TYPE SAMPLING PERIOD (D,W) "}});
    EXPECT_TRUE(isMainScreen(run.last));

    const StockDirectory alternate = savedDirectory(m, kAlternate);
    EXPECT_EQ(alternate.label, "OTHER");
    // IBM, D appears once and between the same neighbours: it was replaced, neither added a second
    // time nor moved to the end.
    EXPECT_EQ(tickersOf(alternate), (std::vector<std::string>{"GMD", "IBMD", "XRXW"}));
    // The whole entry comes from the current database, not just the quote count or the dates.
    EXPECT_EQ(alternate.entries[1], currentDirectory().entries[2]);
    EXPECT_EQ(m.read(m.driveB, "STOCKS/IBMD.DAT"), m.read(m.driveC, "IBMD.DAT"));
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), currentDir);
}

// A copy with every byte written out by hand: a datablock written by another
// program (LF line ends, no blanks around numbers) arrives as this system
// writes datablocks, its items as they were, and its entry goes between
// ALPHA and ZEBRA; the current database is not touched.
TEST(CopyToAlternate, WritesTheseBytes) {
    TestMachine m;
    // A path of 0 stands for none, so the files lie directly on the drive.
    m.writeConfig("C:", "0");
    const std::string currentDir =
        "MINE, 1 \r\n"
        "DIGITAL EQUIPMENT,DEC,D, 2 ,870102,870105,-7.5 ,NOTE\r\n";
    // No blanks, LF ends, and values of different kinds: whole, fractional, negative and text. The
    // first line is the header, the other two are quotes.
    const std::string datablock =
        "265,20,1.5,A,0,B,-2,0.125\n870102,100,11,9,10\n870105,200,12.5,10,12\n";
    m.write(m.driveC, "STOCK.DIR", currentDir);
    m.write(m.driveC, "DECD.DAT", datablock);
    m.write(m.driveB, "STOCKS/STOCK.DIR",
            "OTHER, 2 \r\n"
            "ALPHA CORP,ALP,D, 0 ,000000,111111, 0 ,\r\n"
            "ZEBRA CORP,ZEB,D, 0 ,000000,111111, 0 ,\r\n");
    m.run(bvlXferMain, copyKeys("1", "DEC\r", "B", "STOCKS"));
    // Numbers get a blank behind and a blank or the minus sign in front: 265 becomes " 265 " and
    // -2 becomes "-2 ". The texts A and B get none.
    EXPECT_EQ(m.read(m.driveB, "STOCKS/DECD.DAT"),
              " 265 , 20 , 1.5 ,A, 0 ,B,-2 , 0.125 \r\n"
              "870102, 100 , 11 , 9 , 10 \r\n"
              "870105, 200 , 12.5 , 10 , 12 \r\n");
    // The count goes from 2 to 3, and the new entry keeps its -7.5 and NOTE.
    EXPECT_EQ(m.read(m.driveB, "STOCKS/STOCK.DIR"),
              "OTHER, 3 \r\n"
              "ALPHA CORP,ALP,D, 0 ,000000,111111, 0 ,\r\n"
              "DIGITAL EQUIPMENT,DEC,D, 2 ,870102,870105,-7.5 ,NOTE\r\n"
              "ZEBRA CORP,ZEB,D, 0 ,000000,111111, 0 ,\r\n");
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), currentDir);
    // Reading the datablock does not rewrite it in this system's form: the source keeps its LF
    // ends.
    EXPECT_EQ(m.read(m.driveC, "DECD.DAT"), datablock);
}

TEST(CopyFromAlternate, CopiesFromTwoAlternateDatabasesBothRemain) {
    TestMachine m;
    standardMachine(m);
    // A second alternate database on the same drive, outside STOCKS, so that the path alone tells
    // the two apart.
    putDatabase(m, "B:\\", directoryOf({entryOf("DIGITAL EQUIPMENT", "DEC", "D", 4)}), 80);
    // The second copy must follow its own path, 0, and not the STOCKS used just before it. The
    // closing 31 lists the current database.
    const auto keys =
        copyKeys("2", "GM\r", "B", "STOCKS") + copyKeys("2", "DEC\r", "B", "0") + typed("31");
    const auto run = m.run(bvlXferMain, keys);

    // Five entries plus DEC and GM make seven. Listed from row 4 on, the last one, ZENITH, stands
    // on row 10, as checked below.
    EXPECT_EQ(tickersOf(savedDirectory(m, kCurrent)),
              (std::vector<std::string>{"AXPD", "DECD", "GMD", "HOUD", "IBMD", "IBMW", "ZED"}));
    EXPECT_EQ(m.read(m.driveC, "GMD.DAT"), m.read(m.driveB, "STOCKS/GMD.DAT"));
    EXPECT_EQ(m.read(m.driveC, "DECD.DAT"), m.read(m.driveB, "DECD.DAT"));
    // The listing shows the directory as saved.
    expectTexts(run.frames.back().screen, {{4, 10, "AMERICAN EXPRESS"},
                                           {5, 10, "DIGITAL EQUIPMENT"},
                                           {6, 10, "GENERAL MOTORS"},
                                           {10, 10, "ZENITH"}});
}

TEST(AlternatePath, EnterOnAnEmptyPathBeepsInTheFirstCopyAndGivesTheLastPathLater) {
    TestMachine m;
    standardMachine(m);
    // In the first copy no path has been given yet, so the Enter right after the B has nothing to
    // repeat. The second copy leaves its path empty and should reach STOCKS again.
    const auto keys = typed("2B\rSTOCKS\rGM\r") + copyKeys("1", "AXP\r", "B", "");
    const auto run = m.run(bvlXferMain, keys);
    const Frame& refused = run.frames.at(3);
    EXPECT_EQ(refused.beeps, 1);
    expectTexts(refused.screen, {{10, 1, "ENTER PATH NAME FOR ALTERNATE DATABASE (0 IF NONE) "}});
    // The prompt has 51 characters, so the cursor in column 52 shows that nothing was entered.
    EXPECT_EQ(refused.screen.cursorCol, 52);
    EXPECT_TRUE(findEntry(savedDirectory(m, kCurrent), "GM", "D"));
    EXPECT_TRUE(findEntry(savedDirectory(m, kAlternate), "AXP", "D"));
    EXPECT_TRUE(isMainScreen(run.last));
}

TEST(AlternatePath, TheTypedDriveAndPathAddressTheAlternateDatabase) {
    struct Case {
        std::vector<Key> keys;
        const char* prefix;
    };
    // The message quotes the address built from the keys: the drive becomes a capital, the path
    // keeps its letters as typed, and a backslash is put before and after it unless one was typed
    // there. Choice 1 asks for the drive after the symbol.
    const Case cases[] = {
        {typed("2d0\r"), "D:\\"},
        {typed("2DSTOCKS\r"), "D:\\STOCKS\\"},
        {typed("2D\\STOCKS\r"), "D:\\STOCKS\\"},
        {typed("2DStocks\\\r"), "D:\\Stocks\\"},
        {typed("1AXP\rE0\r"), "E:\\"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        const auto run = m.run(bvlXferMain, c.keys + typed(" "));
        const Screen& s = run.frames.at(c.keys.size()).screen;
        expectTexts(s,
                    {{1, 1, std::string("CANNOT ACCESS ALTERNATE DATABASE ON DRIVE ") + c.prefix},
                     {3, 1, "PRESS ANY KEY TO CONTINUE "}});
        EXPECT_EQ(s.trimmedRow(1).size(), 42 + std::string(c.prefix).size());
        EXPECT_TRUE(isMainScreen(run.last)) << c.prefix;
    }
}

TEST(AlternatePath, EscAtTheDriveOrPathPromptGoesBackToTheMainScreen) {
    // Esc at the drive prompt, at the path prompt, and at the drive prompt that follows the symbol
    // in choice 1.
    const std::vector<Key> cases[] = {{"2", kEsc},
                                      typed("2B") + std::vector<Key>{kEsc},
                                      typed("1AXP\r") + std::vector<Key>{kEsc}};
    for (const auto& keys : cases) expectCancelledToMainScreen(keys);
}

// A copy of the alternate IBM D into the current database, failing at one
// file operation of its writes.
TEST(CopyFromAlternate, AFailedCopyLeavesTheCurrentDatabaseAndItsListingAsTheyWere) {
    const auto copy = copyKeys("2", "IBM\r", "B", "STOCKS");
    const auto list = typed("31");
    std::vector<Files::Operation> log;  // of the whole copy
    {
        TestMachine m;
        standardMachine(m);
        // Operations are numbered from 1, so 0 makes none of them fail.
        m.files.failOperation(0);
        m.run(bvlXferMain, copy + list);
        log = m.files.operations();
        // The alternate IBM, D has two quotes. Finding that count here shows that the copy
        // succeeded and that its log can be used for the failures below.
        ASSERT_EQ(savedDirectory(m, kCurrent).entries[2].quoteCount, 2);
    }
    Screen listingBefore;
    {
        TestMachine m;
        standardMachine(m);
        // What the listing shows when nothing has been copied, for comparison after each failure.
        listingBefore = m.run(bvlXferMain, list).frames.back().screen;
    }
    struct Case {
        const char* what;
        int failAt;
    };
    // The operation numbers of the clean run's work on the current database.
    auto number = [&](FileOp op, const std::string& name) {
        // Searches from the end, so the last operation of that kind on the file is taken. Counting
        // down inside the condition lets index 0 be tried without the unsigned index wrapping
        // round before its use.
        for (size_t i = log.size(); i-- > 0;)
            if (log[i].op == op && log[i].name == name) return static_cast<int>(i) + 1;
        ADD_FAILURE() << "no such operation on " << name;
        // 0 would make nothing fail, so the failure is reported first instead of leaving the case
        // without its fault.
        return 0;
    };
    // The numbers hold for the later runs because those start from the same machine and type the
    // same copy, so their operations agree up to the one that fails.
    const Case cases[] = {
        {"reading the datablock it replaces", number(FileOp::Read, "C:IBMD.DAT")},
        {"writing the datablock", number(FileOp::Write, "C:IBMD.DAT")},
        {"writing STOCK.DIR", number(FileOp::Write, "C:STOCK.DIR")},
        {"renaming STOCK.DIR", number(FileOp::Rename, "C:STOCK.DIR")},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        const std::string dir = m.read(m.driveC, "STOCK.DIR");
        const std::string datablock = m.read(m.driveC, "IBMD.DAT");
        m.files.failOperation(c.failAt);
        // The blank answers the message, and the listing is then asked for in the same run, so a
        // directory changed in memory alone would show too.
        const auto run = m.run(bvlXferMain, copy + typed(" ") + list);
        expectTexts(run.frames.at(copy.size()).screen,
                    {{12, 31, "COPYING DATABLOCK"},
                     {14, 1, "DISK ACCESS ERROR - CANNOT COPY DATABLOCK"},
                     {16, 1, "PRESS ANY KEY TO CONTINUE "}});
        // Directory and datablock have to stay a pair: a new entry with the old file, or the
        // reverse, would give a count that does not fit the quotes.
        EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), dir) << c.what;
        EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"), datablock) << c.what;
        EXPECT_EQ(run.frames.back().screen, listingBefore) << c.what;
    }
}

TEST(CopyRoundTrip, ADatablockCopiedAwayAndBackIsTheSameByteForByte) {
    TestMachine m;
    standardMachine(m);
    const std::string dir = m.read(m.driveC, "STOCK.DIR");
    const std::string datablock = m.read(m.driveC, "IBMW.DAT");
    m.run(bvlXferMain, copyKeys("1", "IBM\rW", "B", "STOCKS"));
    EXPECT_EQ(m.read(m.driveB, "STOCKS/IBMW.DAT"), datablock);
    // In the alternate directory the new entry comes after GM, D and IBM, D, hence index 2.
    EXPECT_EQ(savedDirectory(m, kAlternate).entries[2], currentDirectory().entries[3]);

    // Taken out of the current database, then brought back from the alternate one.
    auto without = currentDirectory();
    without.entries.erase(without.entries.begin() + 3);
    // If this failed, the old entry would still be there and the way back would prove nothing.
    ASSERT_TRUE(saveDirectory(m.files, kCurrent, without));
    // Emptied, so the bytes compared at the end must have come from the alternate database.
    m.write(m.driveC, "IBMW.DAT", "");
    m.run(bvlXferMain, copyKeys("2", "IBM\rW", "B", "STOCKS"));
    // The same bytes mean that the entry also returned to its old place in the order.
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), dir);
    EXPECT_EQ(m.read(m.driveC, "IBMW.DAT"), datablock);
}

TEST(CopyRoundTrip, ACopyIntoTheCurrentDatabaseItselfChangesNoByte) {
    TestMachine m;
    standardMachine(m);
    const std::string dir = m.read(m.driveC, "STOCK.DIR");
    const std::string datablock = m.read(m.driveC, "HOUD.DAT");
    // Drive C with path 0 is the current database, so source and target are the same file. The
    // quotes must have been read whole before that file is written.
    const auto run = m.run(bvlXferMain, copyKeys("1", "HOU\r", "C", "0"));
    EXPECT_TRUE(isMainScreen(run.last));
    EXPECT_EQ(run.totalBeeps(), 0);
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), dir);
    EXPECT_EQ(m.read(m.driveC, "HOUD.DAT"), datablock);
}

TEST(CopyToAlternate, A76thEntryIsRefusedWithoutWritingWhileAReplacementIsTaken) {
    TestMachine m;
    standardMachine(m);
    std::vector<DirectoryEntry> entries;
    for (int i = 1; i <= kMaxEntries; ++i) {
        // Padded to two digits so that the names sort as they are numbered: STOCK 09 before STOCK
        // 10.
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        entries.push_back(i == 40 ? entryOf("INTL BUSINESS MACHINES", "IBM", "D", 2)
                                  : entryOf("STOCK " + n, "T" + n, "D", 1));
    }
    putDatabase(m, kAlternate, directoryOf(entries), 50);
    const std::string dir = m.read(m.driveB, "STOCKS/STOCK.DIR");

    // AXP is not among the 75 entries, so it would need a place of its own.
    const auto full = copyKeys("1", "AXP\r", "B", "STOCKS");
    const auto run = m.run(bvlXferMain, full + typed(" "));
    expectTexts(run.frames.at(full.size()).screen,
                {{12, 31, "COPYING DATABLOCK"},
                 {14, 1, "DIRECTORY FULL - CANNOT COPY DATABLOCK"},
                 {16, 1, "PRESS ANY KEY TO CONTINUE "}});
    EXPECT_TRUE(isMainScreen(run.last));
    EXPECT_EQ(m.read(m.driveB, "STOCKS/STOCK.DIR"), dir);
    // The refusal comes before the datablock is written, so no file is left without an entry.
    EXPECT_FALSE(m.exists(m.driveB, "STOCKS/AXPD.DAT"));

    m.run(bvlXferMain, copyKeys("1", "IBM\rD", "B", "STOCKS"));
    const StockDirectory after = savedDirectory(m, kAlternate);
    // A replacement needs no new place, so a full directory takes it and stays at 75.
    ASSERT_EQ(after.entries.size(), 75u);
    // The entry made with i == 40 has index 39 and keeps that place, now with the current
    // database's values.
    EXPECT_EQ(after.entries[39], currentDirectory().entries[2]);
}

}  // namespace
}  // namespace bvl
