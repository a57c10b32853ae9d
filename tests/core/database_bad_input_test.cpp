/*
 * Feeds damaged, absent and misplaced files to the functions that load the directory and read a
 * datablock, and expects a plain failure from them. Damaged datablocks are then also appended to,
 * because an append looks at less of the file than a read does: some files that cannot be read
 * still take new quotes. Where the append is refused too, both the file and the entry must be as
 * they were. Each damaged file gets a machine of its own, so no case sees what another left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "database_fixture.h"

namespace bvl {
namespace {

using test::datablockBytes;
using test::entryOf;
using test::headerOf;
using test::quotesOf;
using test::TestMachine;

// A well-formed entry line of eight items. Around it a case can have a single fault, so that a
// failure can come from nothing else.
const std::string kEntry = "IBM CORP,IBM,D, 2 ,860101,860102, 0 ,X\r\n";

TEST(LoadDirectory, DamagedFilesFailCleanly) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Texts with a NUL inside are given with their length, since a string made from the bare
    // literal would end at the first NUL.
    const Case cases[] = {
        {"empty file", ""},
        {"only a line end", "\r\n"},
        {"count missing", "LABEL\r\n"},
        {"count not a number", "LABEL, two \r\n" + kEntry + kEntry},
        {"count negative", "LABEL,-1 \r\n"},
        {"count above 75", "LABEL, 76 \r\n" +
                               [] {
                                   // There really are 76 good lines, so the case fails on the
                                   // limit of 75 and not on missing lines.
                                   std::string lines;
                                   for (int i = 0; i < 76; ++i) lines += kEntry;
                                   return lines;
                               }()},
        {"fewer entry lines than the count", "LABEL, 3 \r\n" + kEntry + kEntry},
        {"a line with seven items", "LABEL, 1 \r\nIBM CORP,IBM,D, 2 ,860101,860102, 0 \r\n"},
        {"quoteCount not a number", "LABEL, 1 \r\nIBM CORP,IBM,D, x ,860101,860102, 0 ,X\r\n"},
        {"quoteCount negative", "LABEL, 1 \r\nIBM CORP,IBM,D,-2 ,860101,860102, 0 ,X\r\n"},
        {"auxNumber not a number", "LABEL, 1 \r\nIBM CORP,IBM,D, 2 ,860101,860102, 1.2.3 ,X\r\n"},
        {"binary with NUL bytes", std::string("\0\x01\x02\xff,\0\r\n", 8)},
        {"a NUL inside a counted line",
         "LABEL, 1 \r\n" + std::string("IBM\0CORP,IBM,D, 2 ,860101,860102, 0 ,X\r\n", 40)},
        {"not text at all", "\x89PNG\x1a\n\x7f\xfe\xfd"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        m.write(m.driveC, "STOCK.DIR", c.bytes);
        EXPECT_FALSE(loadDirectory(m.files, "C:")) << c.what;
    }
    // A NUL after the counted lines is not looked at.
    TestMachine m;
    // The same two NULs would make the load fail inside a counted line; here the count of 1 is
    // used up before them.
    m.write(m.driveC, "STOCK.DIR", "LABEL, 1 \r\n" + kEntry + std::string("\0\0", 2));
    EXPECT_TRUE(loadDirectory(m.files, "C:"));
}

TEST(LoadDirectory, MissingFileOrADirectoryInItsPlaceFails) {
    TestMachine m;
    EXPECT_FALSE(loadDirectory(m.files, "C:"));
    EXPECT_FALSE(loadDirectory(m.files, "C:\\NOWHERE\\"));
    EXPECT_FALSE(loadDirectory(m.files, "E:"));  // a drive that is not mapped
    std::filesystem::create_directories(m.driveC / "STOCK.DIR");
    EXPECT_FALSE(loadDirectory(m.files, "C:"));
    // Saving must fail as well, and must not clear the folder away to make room for the file.
    EXPECT_FALSE(saveDirectory(m.files, "C:", StockDirectory{"L", {}}));
    EXPECT_TRUE(std::filesystem::is_directory(m.driveC / "STOCK.DIR"));
}

TEST(ReadDatablock, DamagedFilesFailCleanlyAndAreNotAppendedTo) {
    struct Case {
        const char* what;
        std::string bytes;
        // The number of quotes the entry claims, which decides how many lines after the header are
        // looked at.
        int count;
        // An append reads the capacity and headroom of line 1 and counts
        // the old lines: what another program wrote beyond them is kept.
        bool appendable = false;
        std::string after = {};  // the file after the append, when not the bytes and the line
    };
    // Three good quotes. Counted as 4 they are one line short, and even an append fails; with a
    // malformed fourth line behind them the count is met, and only the read fails.
    const std::string good = datablockBytes(headerOf(265, 20), quotesOf(0, 3));
    const Case cases[] = {
        {"empty file", "", 0},
        {"fewer quote lines than counted", good, 4},
        {"more than 265 announced", datablockBytes(headerOf(300, 20), quotesOf(0, 266)), 266},
        {"header with seven items", " 265 , 20 ,0,A,0,B,0\r\n", 0, true},
        {"capacity not a number", " X , 20 ,0,A,0,B,0,0\r\n", 0},
        {"header aux number not a number", " 265 , 20 ,0,A,zero,B,0,0\r\n", 0, true},
        {"quote with four items", good + "860104, 1 , 2 , 3 \r\n", 4, true},
        {"quote number not a number", good + "860104, 1 , 2 , 3 , 4x \r\n", 4, true},
        // The empty line is the one counted line: the lines after it are
        // not counted, and go as a torn append's would.
        {"empty line among the quotes",
         " 265 , 20 ,0,A,0,B,0,0\r\n\r\n" + good.substr(good.find('\n') + 1), 1, true,
         " 265 , 20 ,0,A,0,B,0,0\r\n\r\n861121, 1300 , 48.5 , 46.5 , 47.5 \r\n"},
        {"NUL bytes", std::string(" 265 , 20 ,0,A,0,B,0,0\r\n\0\0\0\0\r\n", 30), 1},
        {"binary", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10), 0},
    };
    for (const auto& c : cases) {
        TestMachine m;
        m.write(m.driveC, "IBMD.DAT", c.bytes);
        const DirectoryEntry entry = entryOf("IBM", "IBM", "D", 0, c.count);
        EXPECT_FALSE(readDatablock(m.files, "C:", entry)) << c.what;
        StockDirectory d{"L", {entry}};
        // Quote 300 is dated 861121, with volume 1300 and close 10 + 300 * 0.125 = 47.5. That is
        // the line written out in the case of the empty line above.
        const auto added = quotesOf(300, 1);
        EXPECT_EQ(appendQuotes(m.files, "C:", d, 0, added).ok(), c.appendable) << c.what;
        if (c.appendable) {
            EXPECT_EQ(d.entries[0].quoteCount, c.count + 1) << c.what;
            // The malformed lines are neither mended nor dropped: unless the case says otherwise,
            // the file is the old bytes with one line more.
            EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"),
                      c.after.empty() ? c.bytes + quoteLine(added[0]) : c.after)
                << c.what;
            continue;
        }
        // A refused append must not count the quote in the entry, or the entry would claim a line
        // that the file does not have.
        EXPECT_EQ(d.entries[0], entry) << c.what;
        EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"), c.bytes) << c.what;
    }
}

TEST(ReadDatablock, ADirectoryInThePlaceOfTheFileFails) {
    TestMachine m;
    std::filesystem::create_directories(m.driveC / "IBMD.DAT");
    // With a count of 0 no quote line can be missing, so the failures come from the folder itself.
    const DirectoryEntry entry = entryOf("IBM", "IBM", "D", 0, 0);
    EXPECT_FALSE(readDatablock(m.files, "C:", entry));
    StockDirectory d{"L", {entry}};
    EXPECT_FALSE(appendQuotes(m.files, "C:", d, 0, quotesOf(0, 1)));
    EXPECT_FALSE(writeDatablock(m.files, "C:", "IBM", "D", {headerOf(265, 20), {}}));
    EXPECT_TRUE(std::filesystem::is_directory(m.driveC / "IBMD.DAT"));
}

}  // namespace
}  // namespace bvl
