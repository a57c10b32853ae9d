// A copy that adds a datablock whose file name shares its first eight
// characters with the short name under which DOS stored another entry's
// file: that file gets its entry's full name within the copy, so every
// entry's datablock is still found; a failure or a kill at any step leaves
// the target as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "copy_fixture.h"
#include "copy_write.h"
#include "database.h"
#include "state_files.h"

namespace bvl {
namespace {

using namespace test;

struct Case {
    const char* what;
    DirectoryEntry existing;  // its file stored under `stored`
    const char* stored;
    DirectoryEntry added;
    const char* renamedTo;  // the existing entry's file after the copy
};

// The directory's own files, without the temporary files a kill leaves.
std::vector<std::string> datFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& name : host::fileNames(dir))
        if (name[0] != '.' && name != "STOCK.DIR") names.push_back(name);
    return names;
}

const Case kCases[] = {
    {"a second period of an eight-letter ticker", entryOf("ABC CORP", "ABCDEFGH", "M", 4),
     "abcdefgh.dat", entryOf("ABC CORP", "ABCDEFGH", "D", 6), "ABCDEFGHM.DAT"},
    {"a nine-letter ticker whose short name is the same", entryOf("ABC CORP", "ABCDEFGHI", "W", 4),
     "ABCDEFGH.DAT", entryOf("ABC HOLDINGS", "ABCDEFGHX", "D", 6), "ABCDEFGHIW.DAT"},
    // The new datablock's own name is the short name the other file is
    // stored under: without the rename the copy would write over it.
    {"a new file named as the other's short name", entryOf("ABC CORP", "ABCDEFGD", "W", 4),
     "ABCDEFGD.DAT", entryOf("ABC SEVEN", "ABCDEFG", "D", 6), "ABCDEFGDW.DAT"},
    // The same names, the other's file stored under its full name: found by
    // it, that file is neither renamed nor written over.
    {"a new file named as the short name of another stored in full",
     entryOf("ABC CORP", "ABCDEFGD", "W", 4), "abcdefgdw.dat",
     entryOf("ABC SEVEN", "ABCDEFG", "D", 6), "abcdefgdw.dat"},
};

// B:\STOCKS\ with IBM D and the case's existing entry, its file under its
// stored name.
void prepare(TestMachine& m, const Case& c) {
    putDatabase(m, kAlternate, directoryOf({entryOf("IBM", "IBM", "D", 3)}), 50);
    const auto existing = quotesOf(c.existing.quoteCount, 70);
    std::string bytes = headerLine(existing.header);
    for (const auto& q : existing.quotes) bytes += quoteLine(q);
    m.write(m.driveB, std::string("STOCKS/") + c.stored, bytes);
    StockDirectory d = savedDirectory(m, kAlternate);
    insertEntry(d, c.existing);
    ASSERT_TRUE(saveDirectory(m.files, kAlternate, d));
}

CopyInHand copyOf(const Case& c) {
    return CopyInHand{c.added, quotesOf(c.added.quoteCount, 10)};
}

void expectFound(Files& files, const StockDirectory& d, const DirectoryEntry& entry, float base,
                 const std::string& what) {
    const auto at = findEntry(d, entry.ticker, entry.period);
    ASSERT_TRUE(at) << what;
    const auto read =
        readDatablock(files, kAlternate, d.entries[*at], datablockLookup(d, d.entries[*at]));
    ASSERT_TRUE(read) << what << ": " << entry.ticker << entry.period;
    EXPECT_EQ(read->quotes, quotesOf(entry.quoteCount, base).quotes) << what;
}

TEST(ShortNames, ACopyThatWouldHideAFileStoredUnderItsShortNameRenamesIt) {
    for (const Case& c : kCases) {
        TestMachine m;
        prepare(m, c);
        ASSERT_EQ(writeCopy(m.files, kAlternate, copyOf(c)), CopyOutcome::Copied) << c.what;
        const StockDirectory d = savedDirectory(m, kAlternate);
        const std::string added = datablockFileName("", c.added.ticker, c.added.period).value();
        std::vector<std::string> expected{"IBMD.DAT", c.renamedTo, added};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(datFiles(m.driveB / "STOCKS"), expected) << c.what;
        expectFound(m.files, d, c.existing, 70, c.what);
        expectFound(m.files, d, c.added, 10, c.what);
        expectFound(m.files, d, entryOf("IBM", "IBM", "D", 3), 50, c.what);
        EXPECT_FALSE(m.exists(m.driveB, "STOCKS/STOCK.JNL")) << c.what;
    }
}

// A copy that adds no entry (it replaces one) renames nothing: the short
// name stays as DOS left it.
TEST(ShortNames, AReplacedEntryLeavesAShortNameAlone) {
    const Case& c = kCases[0];
    TestMachine m;
    prepare(m, c);
    DirectoryEntry again = c.existing;
    again.quoteCount = 2;
    ASSERT_EQ(writeCopy(m.files, kAlternate, CopyInHand{again, quotesOf(2, 30)}),
              CopyOutcome::Copied);
    EXPECT_EQ(datFiles(m.driveB / "STOCKS"),
              (std::vector<std::string>{"IBMD.DAT", "abcdefgh.dat"}));
    expectFound(m.files, savedDirectory(m, kAlternate), again, 30, c.what);
}

TEST(ShortNames, AFailureOrAKillAtAnyStepLeavesTheTargetAsItWas) {
    for (const Case& c : kCases) {
        int operations = 0;
        {
            TestMachine m;
            prepare(m, c);
            m.files.failOperation(0);
            ASSERT_EQ(writeCopy(m.files, kAlternate, copyOf(c)), CopyOutcome::Copied);
            operations = m.files.operationCount();
        }
        for (int k = 1; k <= operations; ++k) {
            for (const bool kill : {false, true}) {
                const std::string at = std::string(c.what) + (kill ? ", kill" : ", failure") +
                                       " at operation " + std::to_string(k);
                TestMachine m;
                prepare(m, c);
                const std::string dir = m.read(m.driveB, "STOCKS/STOCK.DIR");
                const std::string old = m.read(m.driveB, std::string("STOCKS/") + c.stored);
                auto outcome = CopyOutcome::DiskError;
                if (kill) {
                    const pid_t child = fork();
                    if (child == 0) {
                        m.files.crashAtOperation(k);
                        writeCopy(m.files, kAlternate, copyOf(c));
                        _exit(0);
                    }
                    int status = 0;
                    ASSERT_EQ(waitpid(child, &status, 0), child);
                    ASSERT_TRUE(WIFSIGNALED(status)) << at;
                    // The next program that opens the database rolls it back.
                    ASSERT_TRUE(rollBackAndReadDirectory(m.files, kAlternate)) << at;
                } else {
                    m.files.failOperation(k);
                    outcome = writeCopy(m.files, kAlternate, copyOf(c));
                    m.files.failOperation(0);
                }
                // A kill after the journal is gone leaves the whole copy.
                if (outcome == CopyOutcome::Copied ||
                    (kill && m.read(m.driveB, "STOCKS/STOCK.DIR") != dir)) {
                    expectFound(m.files, savedDirectory(m, kAlternate), c.existing, 70, at);
                    continue;
                }
                EXPECT_EQ(m.read(m.driveB, "STOCKS/STOCK.DIR"), dir) << at;
                std::vector<std::string> files{"IBMD.DAT", c.stored};
                std::sort(files.begin(), files.end());
                EXPECT_EQ(datFiles(m.driveB / "STOCKS"), files) << at;
                EXPECT_EQ(m.read(m.driveB, std::string("STOCKS/") + c.stored), old) << at;
            }
        }
    }
}

// A copy killed at the rename of STOCK.DIR, after its DOS-name rename and
// its new datablock, and then a program that knows no journal appends to the
// new datablock: settled by rolling back the rest, the renamed file (the only
// copy of the other entry's quotes) is kept, not removed as a file the change
// made.
TEST(ShortNames, SettlingAKilledCopyKeepsTheRenamedFileWhenItsOldNameChangedSince) {
    const Case& c = kCases[2];
    int saveAt = 0;
    {
        TestMachine m;
        prepare(m, c);
        m.files.failOperation(0);
        ASSERT_EQ(writeCopy(m.files, kAlternate, copyOf(c)), CopyOutcome::Copied);
        saveAt = operationNumber(m.files, FileOp::Rename, kAlternate + "STOCK.DIR");
        ASSERT_GT(saveAt, 0);
    }
    TestMachine m;
    prepare(m, c);
    const std::string existing = m.read(m.driveB, std::string("STOCKS/") + c.stored);
    const pid_t child = fork();
    if (child == 0) {
        m.files.crashAtOperation(saveAt);
        writeCopy(m.files, kAlternate, copyOf(c));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(m.read(m.driveB, std::string("STOCKS/") + c.renamedTo), existing);
    const std::string added = std::string("STOCKS/") + c.stored;  // the new datablock's name
    const std::string appended = m.read(m.driveB, added) + "870713, 1 , 2 , 1 , 1.5 \r\n";
    m.write(m.driveB, added, appended);
    EXPECT_EQ(journalConflict(m.files, kAlternate), c.stored);

    settleJournal(m.files, kAlternate, true);
    EXPECT_FALSE(m.exists(m.driveB, "STOCKS/STOCK.JNL"));
    EXPECT_EQ(m.read(m.driveB, std::string("STOCKS/") + c.renamedTo), existing);
    EXPECT_EQ(m.read(m.driveB, added), appended);
}

}  // namespace
}  // namespace bvl
