#include <gtest/gtest.h>

#include <filesystem>

#include "database_fixture.h"

namespace bvl {
namespace {

using test::datablockBytes;
using test::entryOf;
using test::fileNames;
using test::headerOf;
using test::quotesOf;
using test::TestMachine;

FileFault faultOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const FileError& error) {
        return error.fault();
    }
    ADD_FAILURE() << "no FileError";
    return FileFault::IoError;
}

TEST(Files, NamesAreMatchedWithoutRegardToCaseAndWritesKeepTheNameFound) {
    TestMachine m;
    m.write(m.driveC, "stocks/stock.dir", "LABEL, 0 \r\n");
    m.write(m.driveC, "stocks/IbmD.dat", datablockBytes(headerOf(265, 20), quotesOf(0, 2)));
    auto directory = loadDirectory(m.files, "C:\\STOCKS\\");
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->label, "LABEL");
    EXPECT_TRUE(readDatablock(m.files, "c:\\Stocks\\", entryOf("IBM", "IBM", "D", 0, 2)));
    directory->label = "NEW";
    ASSERT_TRUE(saveDirectory(m.files, "C:\\STOCKS\\", *directory));
    StockDirectory d{"L", {entryOf("IBM", "IBM", "D", 0, 2)}};
    ASSERT_TRUE(appendQuotes(m.files, "C:\\STOCKS\\", d, 0, quotesOf(2, 1)));
    // The files found are the files written: no second file by another case.
    EXPECT_EQ(fileNames(m.driveC / "stocks"), (std::vector<std::string>{"IbmD.dat", "stock.dir"}));
    EXPECT_EQ(m.read(m.driveC, "stocks/stock.dir"), "NEW, 0 \r\n");
}

TEST(Files, NewFilesAreCreatedWithTheNameAsSpelled) {
    TestMachine m;
    std::filesystem::create_directories(m.driveC / "stocks");
    ASSERT_TRUE(saveDirectory(m.files, "C:\\STOCKS\\", StockDirectory{"L", {}}));
    ASSERT_TRUE(writeDatablock(m.files, "C:\\STOCKS\\", "XRX", "W", {headerOf(265, 20), {}}));
    EXPECT_EQ(fileNames(m.driveC / "stocks"), (std::vector<std::string>{"STOCK.DIR", "XRXW.DAT"}));
    // A directory that does not exist is not created.
    EXPECT_FALSE(saveDirectory(m.files, "C:\\NOWHERE\\", StockDirectory{"L", {}}));
    EXPECT_FALSE(m.exists(m.driveC, "NOWHERE"));
}

TEST(Files, ALongDatablockNameIsAlsoLookedForUnderItsFirstEightCharacters) {
    TestMachine m;
    const std::string bytes = datablockBytes(headerOf(265, 20), quotesOf(0, 3));
    m.write(m.driveB, "ABCDEFGH.DAT", bytes);
    const DirectoryEntry entry = entryOf("LONG", "ABCDEFGH", "D", 0, 3);
    StockDirectory d{"L", {entry}};
    const auto read = readDatablock(m.files, "B:", entry, datablockLookup(d, entry));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->quotes, quotesOf(0, 3));
    // Without the directory's word, only the full name is looked for.
    EXPECT_FALSE(readDatablock(m.files, "B:", entry));
    // Writes go to the file found there.
    ASSERT_TRUE(appendQuotes(m.files, "B:", d, 0, quotesOf(3, 1)));
    ASSERT_TRUE(writeDatablock(m.files, "B:", "ABCDEFGH", "D", *read, datablockLookup(d, entry)));
    EXPECT_EQ(fileNames(m.driveB), (std::vector<std::string>{"ABCDEFGH.DAT"}));
    // The long name, when it is there, comes first; without either, the
    // new file gets the long name.
    m.write(m.driveB, "ABCDEFGHD.DAT", datablockBytes(headerOf(100, 5), {}));
    EXPECT_EQ(readDatablockHeader(m.files, "B:", "ABCDEFGH", "D", datablockLookup(d, entry)),
              headerOf(100, 5));
    ASSERT_TRUE(writeDatablock(m.files, "B:", "XYZXYZXY", "M", *read));
    EXPECT_TRUE(m.exists(m.driveB, "XYZXYZXYM.DAT"));
}

// Two periods of an eight-letter ticker share DOS's short name: neither
// takes it, so the weekly datablock never reads or writes the daily file.
TEST(Files, TheShortNameIsNeverAnotherPeriodsFile) {
    TestMachine m;
    const std::string daily = datablockBytes(headerOf(265, 20), quotesOf(0, 72));
    m.write(m.driveB, "KOKOKOKO.DAT", daily);
    StockDirectory d{"L",
                     {entryOf("KO", "KOKOKOKO", "D", 0, 72), entryOf("KO", "KOKOKOKO", "W", 0, 5)}};
    EXPECT_EQ(datablockLookup(d, d.entries[1]), NameLookup::Full);
    EXPECT_EQ(datablockLookup(d, d.entries[0]), NameLookup::Full);
    EXPECT_FALSE(appendQuotes(m.files, "B:", d, 1, quotesOf(100, 1)));
    EXPECT_EQ(m.read(m.driveB, "KOKOKOKO.DAT"), daily);
    // A ticker of eight letters with one period alone keeps its short name.
    StockDirectory alone{"L", {d.entries[0]}};
    EXPECT_EQ(datablockLookup(alone, alone.entries[0]), NameLookup::AlsoEightCharacter);
}

TEST(Files, ADriveThatIsNotMappedIsNotReady) {
    TestMachine m;
    EXPECT_EQ(faultOf([&] { m.files.readAll("E:\\STOCK.DIR"); }), FileFault::NotReady);
    EXPECT_EQ(faultOf([&] { m.files.replace("A:STOCK.DIR", "x"); }), FileFault::NotReady);
    EXPECT_FALSE(m.files.exists("Q:CONFIG.DAT"));
    EXPECT_FALSE(saveDirectory(m.files, "E:\\", StockDirectory{"L", {}}));
}

TEST(Files, DotDotNeverClimbsAboveTheRootOfADrive) {
    TestMachine m;
    m.write(m.root, "SECRET.DAT", "outside");
    m.write(m.driveC, "SECRET.DAT", "inside");
    EXPECT_EQ(m.files.readAll("C:\\..\\SECRET.DAT"), "inside");
    EXPECT_EQ(m.files.readAll("C:..\\..\\..\\SECRET.DAT"), "inside");
    // From B:'s root, ..\SECRET.DAT would be the file above it.
    EXPECT_EQ(faultOf([&] { m.files.readAll("B:\\..\\SECRET.DAT"); }), FileFault::NotFound);
    m.files.replace("C:\\..\\..\\OUT.DAT", "new");
    EXPECT_TRUE(m.exists(m.driveC, "OUT.DAT"));
    EXPECT_FALSE(m.exists(m.root, "OUT.DAT"));
}

TEST(Files, NamesThatAreNotDosNamesAreRefused) {
    TestMachine m;
    const std::string bad[] = {"", "C:", "C:\\", "C:A/B", "C:A:B", std::string("C:A\0B", 5), "1:X"};
    for (const auto& name : bad)
        EXPECT_EQ(faultOf([&] { m.files.replace(name, "x"); }), FileFault::BadName) << name;
    EXPECT_TRUE(fileNames(m.driveC).empty());
}

TEST(Files, TheCurrentDirectoryOfCHoldsNamesWithoutALeadingBackslash) {
    TestMachine m;
    m.write(m.driveC, "BVL/CONFIG.DAT", "in the current directory");
    m.write(m.driveC, "CONFIG.DAT", "in the root");
    m.files.setCurrentDirectoryOfC({"BVL"});
    EXPECT_EQ(m.files.readAll("CONFIG.DAT"), "in the current directory");
    EXPECT_EQ(m.files.readAll("C:CONFIG.DAT"), "in the current directory");
    EXPECT_EQ(m.files.readAll("C:\\CONFIG.DAT"), "in the root");
    EXPECT_EQ(m.files.readAll("C:..\\CONFIG.DAT"), "in the root");
}

// A replace written ahead stands beside its file until it is completed; one
// whose file is no longer the one the name finds, or that is let go of, goes
// and leaves the file as it was.
TEST(Files, AReplaceWrittenAheadGoesInPlaceOnlyOfTheFileItWasWrittenFor) {
    TestMachine m;
    m.write(m.driveC, "AAD.DAT", "old");
    {
        auto prepared = m.files.prepareReplace("C:AAD.DAT", "new");
        EXPECT_EQ(m.read(m.driveC, "AAD.DAT"), "old");
        EXPECT_EQ(fileNames(m.driveC).size(), 2u);  // and its temporary file
        ASSERT_TRUE(m.files.completeReplace(prepared, "C:AAD.DAT"));
        EXPECT_EQ(m.read(m.driveC, "AAD.DAT"), "new");
        EXPECT_EQ(fileNames(m.driveC), (std::vector<std::string>{"AAD.DAT"}));
    }
    {
        // Another name finds another file now: nothing is done.
        m.write(m.driveC, "BBD.DAT", "other");
        auto prepared = m.files.prepareReplace("C:AAD.DAT", "newer");
        EXPECT_FALSE(m.files.completeReplace(prepared, "C:BBD.DAT"));
        EXPECT_EQ(m.read(m.driveC, "BBD.DAT"), "other");
    }
    { auto letGo = m.files.prepareReplace("C:AAD.DAT", "never"); }
    EXPECT_EQ(m.read(m.driveC, "AAD.DAT"), "new");
    EXPECT_EQ(fileNames(m.driveC), (std::vector<std::string>{"AAD.DAT", "BBD.DAT"}));
    // A file made read-only since is not replaced.
    auto prepared = m.files.prepareReplace("C:AAD.DAT", "late");
    std::filesystem::permissions(m.driveC / "AAD.DAT", std::filesystem::perms::owner_read);
    EXPECT_EQ(faultOf([&] { m.files.completeReplace(prepared, "C:AAD.DAT"); }),
              FileFault::ReadOnly);
    EXPECT_EQ(m.read(m.driveC, "AAD.DAT"), "new");
    EXPECT_EQ(fileNames(m.driveC), (std::vector<std::string>{"AAD.DAT", "BBD.DAT"}));
}

TEST(Files, RecordsAreReadAndWrittenInPlace) {
    TestMachine m;
    m.write(m.driveC, "R.DAT", std::string(128, 'a') + std::string(128, 'b'));
    EXPECT_EQ(m.files.readRecord("R.DAT", 2), std::string(128, 'b'));
    EXPECT_THROW(m.files.readRecord("R.DAT", 3), FileError);
    EXPECT_THROW(m.files.readRecord("NONE.DAT", 1), FileError);
    m.files.writeRecord("R.DAT", 1, std::string(128, 'c'));
    EXPECT_EQ(m.read(m.driveC, "R.DAT"), std::string(128, 'c') + std::string(128, 'b'));
    EXPECT_EQ(faultOf([&] { m.files.writeRecord("NONE.DAT", 1, std::string(128, 'c')); }),
              FileFault::NotFound);
    EXPECT_FALSE(m.exists(m.driveC, "NONE.DAT"));
}

}  // namespace
}  // namespace bvl
