/*
 * Tests the writing of a copied datablock into the alternate database: it must be done whole, or
 * end with the directory and the datablocks already there as they were. Failures are forced by
 * number: a copy that succeeds is run first to count its file operations, then the k-th operation
 * is made to fail for each k in turn. The checks compare STOCK.DIR, the datablock file, the
 * journal and the directory in memory that the caller passes in. Copied datablocks have closes
 * from 10, those already there from 50 or 70, so old and new content can be told apart.
 */
#include "copy_write.h"

#include <gtest/gtest.h>

#include "copy_fixture.h"

namespace bvl {
namespace {

using namespace test;

// The datablock gets as many quotes as the entry says, so that the two parts of the copy agree.
CopyInHand hand(const DirectoryEntry& entry, float base) {
    return CopyInHand{entry, quotesOf(entry.quoteCount, base)};
}

// The number of file operations of a copy that succeeds.
int operationsOf(const CopyInHand& copy) {
    // The count is made with the very copy under test and on the same database, since a new
    // datablock and a replaced one may take different numbers of operations.
    TestMachine m;
    putDatabase(m, kAlternate, alternateDirectory(), 50);
    StockDirectory target = alternateDirectory();
    // Called after the database is written, at the point where the loops below pass their k, so
    // that both number the same operations. With 0 none fails.
    m.files.failOperation(0);
    EXPECT_EQ(writeCopy(m.files, kAlternate, copy, &target), CopyOutcome::Copied);
    return m.files.operationCount();
}

TEST(WriteCopy, AFailureAtAnyStepLeavesAReplacedDatablockAndItsEntryAsTheyWere) {
    const CopyInHand copy = hand(entryOf("INTL BUSINESS MACHINES", "IBM", "D", 6), 10);
    const int operations = operationsOf(copy);
    // Operations are numbered from 1. Each gets a fresh machine, as the outcome of one pass would
    // change the starting point of the next.
    for (int k = 1; k <= operations; ++k) {
        TestMachine m;
        putDatabase(m, kAlternate, alternateDirectory(), 50);
        const std::string dir = m.read(m.driveB, "STOCKS/STOCK.DIR");
        const std::string old = m.read(m.driveB, "STOCKS/IBMD.DAT");
        StockDirectory target = alternateDirectory();
        // Set last, so that the failure hits the copy and not the preparation above.
        m.files.failOperation(k);
        // Only a failed removal of the journal, once the change is saved, can
        // still end in a copy: an emptied journal then stands for none.
        if (writeCopy(m.files, kAlternate, copy, &target) == CopyOutcome::Copied) {
            // A copy reported as done must be complete: the caller's directory equals the saved
            // one and the new quotes can be read back.
            EXPECT_EQ(target, savedDirectory(m, kAlternate)) << k;
            EXPECT_EQ(readDatablock(m.files, kAlternate, copy.entry)->quotes, copy.datablock.quotes)
                << k;
            continue;
        }
        // The caller's directory must stay unchanged too, or it would no longer match STOCK.DIR on
        // the disk.
        EXPECT_EQ(target, alternateDirectory()) << k;
        EXPECT_EQ(m.read(m.driveB, "STOCKS/STOCK.DIR"), dir) << k;
        EXPECT_EQ(m.read(m.driveB, "STOCKS/IBMD.DAT"), old) << k;
        EXPECT_FALSE(std::filesystem::exists(m.driveB / "STOCKS/STOCK.JNL")) << k;
    }
}

TEST(WriteCopy, AFailureAtAnyStepLeavesTheDirectoryOfANewDatablockAsItWas) {
    const CopyInHand copy = hand(entryOf("AMERICAN EXPRESS", "AXP", "D", 5), 10);
    const int operations = operationsOf(copy);
    for (int k = 1; k <= operations; ++k) {
        TestMachine m;
        putDatabase(m, kAlternate, alternateDirectory(), 50);
        const std::string dir = m.read(m.driveB, "STOCKS/STOCK.DIR");
        StockDirectory target = alternateDirectory();
        m.files.failOperation(k);
        if (writeCopy(m.files, kAlternate, copy, &target) == CopyOutcome::Copied) {
            EXPECT_EQ(target, savedDirectory(m, kAlternate)) << k;
            continue;
        }
        EXPECT_EQ(target, alternateDirectory()) << k;
        EXPECT_EQ(m.read(m.driveB, "STOCKS/STOCK.DIR"), dir) << k;
        // AXP was not in this database, so there is no old file to bring back: a failed copy must
        // leave no AXPD.DAT at all.
        EXPECT_FALSE(std::filesystem::exists(m.driveB / "STOCKS/AXPD.DAT")) << k;
        EXPECT_FALSE(std::filesystem::exists(m.driveB / "STOCKS/STOCK.JNL")) << k;
    }
}

TEST(WriteCopy, ASuccessfulCopyGivesTheSavedDirectoryBack) {
    TestMachine m;
    putDatabase(m, kAlternate, alternateDirectory(), 50);
    StockDirectory target = alternateDirectory();
    const CopyInHand copy = hand(entryOf("AMERICAN EXPRESS", "AXP", "D", 5), 10);
    ASSERT_EQ(writeCopy(m.files, kAlternate, copy, &target), CopyOutcome::Copied);
    EXPECT_EQ(target, savedDirectory(m, kAlternate));
    // The new entry goes to its place in ticker order, ahead of GM, and not to the end.
    EXPECT_EQ(tickersOf(target), (std::vector<std::string>{"AXPD", "GMD", "IBMD", "XRXW"}));
    EXPECT_EQ(readDatablock(m.files, kAlternate, copy.entry)->quotes, copy.datablock.quotes);
}

TEST(WriteCopy, AReplacedDatablockWhoseFileIsMissingIsWrittenAfresh) {
    TestMachine m;
    putDatabase(m, kAlternate, alternateDirectory(), 50);
    // STOCK.DIR still names IBM D, but there is no old file to preserve, and that must not stop
    // the copy.
    std::filesystem::remove(m.driveB / "STOCKS/IBMD.DAT");
    StockDirectory target = alternateDirectory();
    const CopyInHand copy = hand(entryOf("INTL BUSINESS MACHINES", "IBM", "D", 6), 10);
    ASSERT_EQ(writeCopy(m.files, kAlternate, copy, &target), CopyOutcome::Copied);
    EXPECT_EQ(readDatablock(m.files, kAlternate, copy.entry)->quotes, copy.datablock.quotes);
}

// Names match without regard to case on the disk: a datablock whose file is
// another entry's is not written, and the target stays as it was.
TEST(WriteCopy, AFileNameThatAnotherEntrysFileHasIsRefused) {
    TestMachine m;
    putDatabase(m, kAlternate, alternateDirectory(), 50);
    const std::string dir = m.read(m.driveB, "STOCKS/STOCK.DIR");
    const std::string ibm = m.read(m.driveB, "STOCKS/IBMD.DAT");
    // The tickers ibm and IBM differ, yet ibmD.DAT and IBMD.DAT are one file on the disk, so
    // writing the copy would destroy the quotes of IBM.
    const CopyInHand copy = hand(entryOf("IBM IN SMALL LETTERS", "ibm", "D", 6), 10);
    EXPECT_EQ(writeCopy(m.files, kAlternate, copy), CopyOutcome::NameTaken);
    EXPECT_EQ(m.read(m.driveB, "STOCKS/STOCK.DIR"), dir);
    EXPECT_EQ(m.read(m.driveB, "STOCKS/IBMD.DAT"), ibm);
}

// A line behind STOCK.DIR's count names its file as much as a counted one:
// a copy that would take that file (by its name, or by the short name DOS
// stored it under) is refused, and every file stays as it was.
TEST(WriteCopy, AFileThatALineBehindTheCountNamesIsRefused) {
    // The entry in uncounted goes into the line behind the count, stored is the name its file has
    // on the disk, and copied is the datablock the test then tries to write.
    struct Case {
        const char* what;
        DirectoryEntry uncounted;
        const char* stored;
        DirectoryEntry copied;
    };
    // In the third case ticker and period make ABCDEFGDW, nine characters, which DOS cuts to
    // ABCDEFGD. The copied ABCDEFG with period D makes that same name.
    const Case cases[] = {
        {"the same entry", entryOf("INTL BUSINESS MACHINES", "IBM", "D", 4), "IBMD.DAT",
         entryOf("INTL BUSINESS MACHINES", "IBM", "D", 6)},
        {"another case of its name", entryOf("INTL BUSINESS MACHINES", "IBM", "D", 4), "IBMD.DAT",
         entryOf("IBM IN SMALL LETTERS", "ibm", "D", 6)},
        {"its DOS short name", entryOf("ABC CORP", "ABCDEFGD", "W", 4), "ABCDEFGD.DAT",
         entryOf("ABC SEVEN", "ABCDEFG", "D", 6)},
    };
    for (const Case& c : cases) {
        TestMachine m;
        putDatabase(m, kAlternate, directoryOf({entryOf("GENERAL MOTORS", "GM", "D", 3)}), 50);
        StockDirectory counted = savedDirectory(m, kAlternate);
        // The uncounted line as a counted one would read.
        StockDirectory whole = counted;
        whole.entries.push_back(c.uncounted);
        const std::string wholeText = directoryText(whole);
        const std::string countedText = directoryText(counted);
        const size_t lineEnd = wholeText.find("\r\n", countedText.size());
        // The added line is what wholeText has beyond the length of countedText, up to and
        // including its line end. This needs the text before it to be equally long in both, which
        // holds as the counts 1 and 2 take one digit each.
        counted.unread = wholeText.substr(countedText.size(), lineEnd + 2 - countedText.size());
        ASSERT_TRUE(saveDirectory(m.files, kAlternate, counted));
        // putDatabase wrote files for the counted entries only, so this one is made by hand, with
        // four quotes as its entry says.
        const Datablock old = quotesOf(4, 70);
        std::string bytes = headerLine(old.header);
        for (const auto& q : old.quotes) bytes += quoteLine(q);
        m.write(m.driveB, std::string("STOCKS/") + c.stored, bytes);
        const std::string dir = m.read(m.driveB, "STOCKS/STOCK.DIR");
        // Makes sure that the line is really behind the count; if it were read as an entry, the
        // case would only test counted names again.
        ASSERT_EQ(parseDirectory(dir)->entries.size(), 1u) << c.what;

        // No directory is passed in, so the refusal has to come from what STOCK.DIR holds on the
        // disk.
        EXPECT_EQ(writeCopy(m.files, kAlternate, hand(c.copied, 10)), CopyOutcome::NameTaken)
            << c.what;
        EXPECT_EQ(m.read(m.driveB, "STOCKS/STOCK.DIR"), dir) << c.what;
        EXPECT_EQ(m.read(m.driveB, std::string("STOCKS/") + c.stored), bytes) << c.what;
        EXPECT_FALSE(m.exists(m.driveB, "STOCKS/STOCK.JNL")) << c.what;
    }
}

}  // namespace
}  // namespace bvl
