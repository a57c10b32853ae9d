/*
 * Tests the datablock files: how their names are formed, how they are written and read, and above
 * all how quotes are appended. The number of valid quotes stands in the directory entry and not in
 * the file, so reads go by the entry, and an append has to bring file and entry forward together.
 * An append either adds lines at the end or, when the capacity would be exceeded, rewrites the
 * file with the newest quotes. The append tests therefore compare the bytes, the entry, or a read
 * through the updated entry.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "database_fixture.h"

namespace bvl {
namespace {

using test::datablockBytes;
using test::dateOf;
using test::entryOf;
using test::headerOf;
using test::quotesOf;
using test::TestMachine;

// The parts are joined as they are: no backslash is put after the prefix, so "B:" and "B:\\" give
// different names, and a ticker of eight letters is not cut to make room for the period.
TEST(DatablockFileName, PrefixTickerPeriodAndDat) {
    EXPECT_EQ(datablockFileName("C:\\STOCKS\\", "IBM", "D"), "C:\\STOCKS\\IBMD.DAT");
    EXPECT_EQ(datablockFileName("B:", "XON", "W"), "B:XONW.DAT");
    EXPECT_EQ(datablockFileName("B:\\", "ABCDEFGH", "M"), "B:\\ABCDEFGHM.DAT");
}

TEST(DatablockFileName, TickersThatCouldAddressAnotherFileAreRefused) {
    // The length 3 keeps the NUL and the B behind it in the string; without it the ticker would be
    // a plain "A".
    const std::string refused[] = {"A\\B", "..\\X", "A/B", "C:X", std::string("A\0B", 3),
                                   "",     ".",     ".."};
    for (const auto& ticker : refused)
        EXPECT_FALSE(datablockFileName("C:\\STOCKS\\", ticker, "D")) << ticker;
    // The period becomes part of the name as well, so it is held to the same rule as the ticker.
    EXPECT_FALSE(datablockFileName("C:", "IBM", "\\"));
    // Refused tickers read and write nothing.
    TestMachine m;
    EXPECT_FALSE(writeDatablock(m.files, "C:", "..\\X", "D", {headerOf(265, 20), {}}));
    EXPECT_FALSE(readDatablock(m.files, "C:", entryOf("N", "A/B", "D", 0, 0)));
    EXPECT_TRUE(test::fileNames(m.driveC).empty());
}

TEST(WriteDatablock, HeaderAsHeldThenTheQuotesInOrder) {
    TestMachine m;
    const Datablock datablock{headerOf(265, 20), quotesOf(0, 2)};
    ASSERT_TRUE(writeDatablock(m.files, "C:", "IBM", "D", datablock));
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"),
              " 265 , 20 , 1.5 ,AUX ONE,-2.25 ,AUX TWO, 3 , 0.125 \r\n"
              "860101, 1000 , 11 , 9 , 10 \r\n"
              "860102, 1001 , 11.125 , 9.125 , 10.125 \r\n");
    // Replacing keeps nothing of the old file.
    ASSERT_TRUE(writeDatablock(m.files, "C:", "IBM", "D", {headerOf(100, 5), {}}));
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"),
              " 100 , 5 , 1.5 ,AUX ONE,-2.25 ,AUX TWO, 3 , 0.125 \r\n");
    // More quotes than a datablock holds could never be read back.
    EXPECT_FALSE(writeDatablock(m.files, "C:", "IBM", "D", {headerOf(265, 20), quotesOf(0, 266)}));
    // The refused write must leave the file of the write before it, header and all.
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"),
              " 100 , 5 , 1.5 ,AUX ONE,-2.25 ,AUX TWO, 3 , 0.125 \r\n");
}

TEST(ReadDatablock, ExactlyTheCountedQuotesAndWhateverFollowsIsIgnored) {
    TestMachine m;
    // Behind the five good quotes stand one line that is no quote and one that breaks off, seven
    // lines in all after the header.
    m.write(m.driveC, "IBMD.DAT",
            datablockBytes(headerOf(265, 20), quotesOf(0, 5)) + "GARBAGE LINE\r\n860199, 1 ,2");
    const auto three = readDatablock(m.files, "C:", entryOf("IBM", "IBM", "D", 0, 3));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->header, headerOf(265, 20));
    EXPECT_EQ(three->quotes, quotesOf(0, 3));
    const auto five = readDatablock(m.files, "C:", entryOf("IBM", "IBM", "D", 0, 5));
    ASSERT_TRUE(five);
    EXPECT_EQ(five->quotes, quotesOf(0, 5));
    // A count of 0 is valid and still gives the header; the lines in the file do not matter.
    const auto none = readDatablock(m.files, "C:", entryOf("IBM", "IBM", "D", 0, 0));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->quotes.empty());
    EXPECT_EQ(readDatablockHeader(m.files, "C:", "IBM", "D"), headerOf(265, 20));
    // The sixth counted line is not a quote, the eighth is not there.
    EXPECT_FALSE(readDatablock(m.files, "C:", entryOf("IBM", "IBM", "D", 0, 6)));
    EXPECT_FALSE(readDatablock(m.files, "C:", entryOf("IBM", "IBM", "D", 0, 8)));
    // Even with no quotes counted the file has to exist, since the header is read from it.
    EXPECT_FALSE(readDatablock(m.files, "C:", entryOf("XON", "XON", "D", 0, 0)));
}

// The newest quotes read as the whole datablock reads: an old line of any
// form that the full read refuses makes them unreadable too.
TEST(ReadDatablock, TheNewestQuotesReadOnlyWhenEveryCountedLineDoes) {
    // Some of these lines are acceptable and some are not. The test does not say which: it demands
    // that both ways of reading come to the same verdict.
    const char* oldLines[] = {
        "870101,15000,101,99,100",
        "870101, 15000 , 101 ,\t99\t, 100 ,extra,items",
        "870101,-15000,-.5,99.,0",
        "870101,15000,101,99",
        "870101,15000,101,99,",
        "870101,,101,99,100",
        "870101,15000,1O1,99,100",
        "870101,15000,1.0.1,99,100",
        "870101,15000,- 101,99,100",
        "870101,15000,1 01,99,100",
        "870101,15000,1e3,99,100",
        "870101,15000,$101,99,100",
        "870101,15000,1234567890123456789012345678901234567890,99,100",
        "870101,15000,123456789012345678901234567890123456789,99,100",
        "870101,15000,12345678901234567890123456789012345678.9,99,100",
        "870101,15000,101,99,100,",
        "870101",
        "",
    };
    for (const char* line : oldLines) {
        const auto quotes = quotesOf(0, 7);
        // The odd line is the oldest of eight counted ones. The newest six are asked for, so it
        // lies outside the result and can matter only through the check of the older lines.
        std::string bytes = headerLine(headerOf(265, 20)) + std::string(line) + "\r\n";
        for (const auto& q : quotes) bytes += quoteLine(q);
        const auto whole = parseDatablock(bytes, 8);
        const auto newest = newestQuotesOf(bytes, 8, 6);
        ASSERT_EQ(newest.has_value(), whole.has_value()) << line;
        if (newest) {
            // Seven good quotes follow the odd line, so the newest six start at the second of
            // them.
            EXPECT_EQ(*newest, std::vector<QuoteRecord>(quotes.begin() + 1, quotes.end())) << line;
        }
    }
}

// The quotes as lines without a header, which is just what the append path adds to a file.
std::string linesOf(const std::vector<QuoteRecord>& quotes) {
    std::string bytes;
    for (const auto& q : quotes) bytes += quoteLine(q);
    return bytes;
}

// A datablock file of `held` quotes with this header, its entry at position 0.
struct Block {
    TestMachine m;
    StockDirectory directory;
    // The extra bytes go behind the counted quotes, and the entry knows nothing of them. They
    // stand for what an earlier append may have left.
    Block(const DatablockHeader& header, int held, const std::string& extra = "") {
        m.write(m.driveC, "STOCKS/IBMD.DAT", datablockBytes(header, quotesOf(0, held)) + extra);
        directory = {"L", {entryOf("IBM", "IBM", "D", 0, held)}};
    }
    // The quotes are given by number, so passing the count held as first continues the dates
    // without a gap. On success the entry in directory is changed too.
    bool append(int first, int count) {
        return appendQuotes(m.files, "C:\\STOCKS\\", directory, 0, quotesOf(first, count)).ok();
    }
    std::string bytes() const { return m.read(m.driveC, "STOCKS/IBMD.DAT"); }
    const DirectoryEntry& entry() const { return directory.entries[0]; }
};

TEST(AppendQuotes, AppendsWhileTheCapacityHoldsAndRewritesTheNewestOtherwise) {
    struct Case {
        const char* what;
        int capacity, headroom, held, added;
        bool rewritten;
        int kept;             // quotes after the append
        int writtenCapacity;  // in the header after the append
        int writtenHeadroom;
    };
    // The capacity is taken as 50 to 265 and the headroom as 0 to 20. When held + added exceeds
    // the capacity, the newest capacity - headroom quotes stay: 55 + 8 = 63 is more than 60, so 60
    // - 10 = 50 are kept. With capacity 10, used as 50, 48 + 3 = 51 does not fit and 50 - 5 = 45
    // remain.
    const Case cases[] = {
        {"52 + 8 fit into 60", 60, 10, 52, 8, false, 60, 60, 10},
        {"55 + 8 do not: the newest 50", 60, 10, 55, 8, true, 50, 60, 10},
        {"capacity 300 is used as 265 and written back so", 300, 20, 250, 20, true, 245, 265, 20},
        {"capacity 300 untouched when appending", 300, 20, 200, 5, false, 205, 300, 20},
        {"capacity below 50 is used as 50", 10, 5, 48, 3, true, 45, 50, 5},
        {"headroom -5 is used as 0", 60, -5, 58, 5, true, 60, 60, 0},
        {"headroom 40 is used as 20", 60, 40, 58, 5, true, 40, 60, 20},
        {"265 full, one more", 265, 20, 265, 1, true, 245, 265, 20},
        {"more new quotes than the datablock keeps", 60, 10, 5, 70, true, 50, 60, 10},
    };
    for (const auto& c : cases) {
        Block b(headerOf(c.capacity, c.headroom), c.held);
        const std::string before = b.bytes();
        ASSERT_TRUE(b.append(c.held, c.added)) << c.what;
        const int total = c.held + c.added;
        // The newest quotes are the last ones by number: of 63 quotes with 50 kept, these are 13
        // to 62.
        const auto expected = quotesOf(total - c.kept, c.kept);
        EXPECT_EQ(b.entry().quoteCount, c.kept) << c.what;
        EXPECT_EQ(b.entry().firstDate, expected.front().date) << c.what;
        EXPECT_EQ(b.entry().lastDate, expected.back().date) << c.what;
        if (c.rewritten) {
            DatablockHeader header = headerOf(c.writtenCapacity, c.writtenHeadroom);
            EXPECT_EQ(b.bytes(), datablockBytes(header, expected)) << c.what;
        } else {
            // Line 1 and the old quotes stay byte for byte; the new lines follow.
            EXPECT_EQ(b.bytes(), before + linesOf(quotesOf(c.held, c.added))) << c.what;
        }
        // Reading through the updated entry shows that its count and the file agree.
        const auto read = readDatablock(b.m.files, "C:\\STOCKS\\", b.entry());
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->quotes, expected) << c.what;
    }
}

// Both paths of appendQuotes with every byte written out by hand: 50 quote
// lines as another program may write them (no blanks around the numbers), two
// new quotes, and the files that must result.
TEST(AppendQuotes, BothPathsGiveTheseBytes) {
    auto date = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "86%02d%02d", i / 28 + 1, i % 28 + 1);
        return std::string(text);
    };
    // Empty texts and numbers without blanks, which our own writer would not produce. If the
    // header were taken apart and written anew on a rewrite, its last six items would look
    // different.
    std::string old = "50,3,7.5,KEEP ME,0,,-1,2\r\n";
    for (int i = 0; i < 50; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%s,%d,20,10,%d\r\n", date(i).c_str(), 100 + i, i);
        old += line;
    }
    const std::vector<QuoteRecord> added = {{"870105", 1500, 12.5f, 11.25f, 12},
                                            {"870106", 1600, 13, -0.25f, 0.125f}};
    // Typed out and not built with quoteLine, so that a change in the number format cannot slip
    // into both sides of the comparison.
    const std::string addedLines =
        "870105, 1500 , 12.5 , 11.25 , 12 \r\n"
        "870106, 1600 , 13 ,-0.25 , 0.125 \r\n";
    // The old lines up to quote n, as the reader keeps them.
    auto asRead = [&](int n) { return old.substr(0, old.find(date(n))); };
    struct Case {
        const char* what;
        int held;
        std::string after;
        int count;
        const char* firstDate;
    };
    const Case cases[] = {
        // 45 + 2 fit into 50: the five lines the entry does not count go, the
        // new ones follow the rest as they were.
        {"append", 45, asRead(45) + addedLines, 47, "860101"},
        // 50 + 2 do not: the newest 50 - 3 are kept, byte for byte, behind
        // the header's capacity and headroom as taken and its other items
        // as they stood.
        {"rewrite", 50,
         " 50 , 3 ,7.5,KEEP ME,0,,-1,2\r\n" + old.substr(old.find(date(5))) + addedLines, 47,
         "860106"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        m.write(m.driveC, "ABCD.DAT", old);
        // The file has 50 quote lines in both cases; only the count in the entry differs, and it
        // alone decides between the two paths.
        StockDirectory d{"L", {{"ABC", "ABC", "D", c.held, "860101", date(c.held - 1), 0, ""}}};
        ASSERT_TRUE(appendQuotes(m.files, "C:", d, 0, added)) << c.what;
        EXPECT_EQ(m.read(m.driveC, "ABCD.DAT"), c.after) << c.what;
        // An append keeps the first date of the entry. The rewrite drops 52 - 47 = 5 quotes, so
        // its first date is that of quote 5, 860106.
        EXPECT_EQ(d.entries[0],
                  (DirectoryEntry{"ABC", "ABC", "D", c.count, c.firstDate, "870106", 0, ""}))
            << c.what;
    }
}

TEST(AppendQuotes, AnEmptyDatablockTakesItsFirstDateFromTheFirstNewQuote) {
    Block b(headerOf(265, 20), 0);
    // The last date of an entry without quotes is this fixed mark, not a real date.
    EXPECT_EQ(b.entry().lastDate, "111111");
    b.directory.entries[0].firstDate = "000000";
    ASSERT_TRUE(b.append(40, 3));
    EXPECT_EQ(b.entry().quoteCount, 3);
    EXPECT_EQ(b.entry().firstDate, dateOf(40));
    EXPECT_EQ(b.entry().lastDate, dateOf(42));
    // A later append leaves the first date alone.
    ASSERT_TRUE(b.append(43, 2));
    EXPECT_EQ(b.entry().firstDate, dateOf(40));
    EXPECT_EQ(b.entry().lastDate, dateOf(44));
    // No quotes before: the first new quote is the oldest, whatever the
    // entry's last date said.
    Block damaged(headerOf(265, 20), 0);
    // Quote 50 is dated 860223, before this last date. With a count of 0 the append must go
    // through all the same.
    damaged.directory.entries[0].lastDate = "870101";
    ASSERT_TRUE(damaged.append(50, 1));
    EXPECT_EQ(damaged.entry().firstDate, dateOf(50));
    // The other items of the entry are carried.
    EXPECT_EQ(b.entry().auxText, "AUX IBM");
    EXPECT_EQ(b.entry().auxNumber, 2.5f);
}

TEST(AppendQuotes, LinesLeftByAnEarlierFailedAppendNeverShiftIn) {
    struct Case {
        const char* what;
        int held, added;
        std::string extra;
    };
    // These are well-formed quotes. If they stayed in the file behind the 10 counted ones, an
    // entry raised to 12 would read them in place of the two just added.
    const std::string lines = linesOf({test::quoteOf(90), test::quoteOf(91)});
    const Case cases[] = {
        {"whole lines", 10, 2, lines},
        {"and a half line without a line end", 10, 2, lines + "860401, 10"},
        {"a half line alone", 10, 2, "8604"},
        {"a Ctrl-Z mark", 10, 2, "\x1a"},
        {"rewrite path", 58, 5, lines + "860401, 10"},
    };
    for (const auto& c : cases) {
        Block b(headerOf(60, 10), c.held, c.extra);
        ASSERT_TRUE(b.append(c.held, c.added)) << c.what;
        const int total = c.held + c.added;
        const int kept = b.entry().quoteCount;
        const auto expected = quotesOf(total - kept, kept);
        const auto read = readDatablock(b.m.files, "C:\\STOCKS\\", b.entry());
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->quotes, expected) << c.what;
        // Nothing but the counted quotes is left in the file.
        EXPECT_EQ(b.bytes(), datablockBytes(read->header, expected)) << c.what;
    }
}

TEST(AppendQuotes, ALastCountedLineWithoutALineEndGetsOneFirst) {
    auto withoutLineEnd = [](std::string bytes) {
        // Takes off the CR and LF of the last line, so the text has to end in both.
        bytes.resize(bytes.size() - 2);
        return bytes;
    };
    const DatablockHeader header = headerOf(265, 20);
    // With 0 quotes held, the line without an end is the header itself. The first new quote would
    // otherwise become part of its last item.
    for (int held : {3, 0}) {
        TestMachine m;
        m.write(m.driveC, "IBMD.DAT", withoutLineEnd(datablockBytes(header, quotesOf(0, held))));
        StockDirectory d{"L", {entryOf("IBM", "IBM", "D", 0, held)}};
        ASSERT_TRUE(appendQuotes(m.files, "C:", d, 0, quotesOf(held, 2))) << held;
        // The result must be the same file as if the line end had never been missing.
        EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"), datablockBytes(header, quotesOf(0, held + 2)))
            << held;
    }
}

TEST(AppendQuotes, LfOnlyLinesAreKeptAndTheNewOnesEndInCrLf) {
    TestMachine m;
    const std::string old = " 265 , 20 ,0,A,0,B,0,0\n860101,1,2,3,4\n";
    m.write(m.driveC, "IBMD.DAT", old);
    StockDirectory d{"L", {entryOf("IBM", "IBM", "D", 0, 1)}};
    ASSERT_TRUE(appendQuotes(m.files, "C:", d, 0, quotesOf(1, 1)));
    // The old lines are not converted, so the file ends up with both kinds of line end.
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"), old + quoteLine(test::quoteOf(1)));
}

TEST(AppendQuotes, FailuresLeaveTheEntryAsItWas) {
    Block b(headerOf(60, 10), 5);
    const StockDirectory before = b.directory;
    // The directory has a single entry, so position 1 is outside it.
    EXPECT_FALSE(appendQuotes(b.m.files, "C:\\STOCKS\\", b.directory, 1, quotesOf(5, 1)));
    EXPECT_FALSE(appendQuotes(b.m.files, "C:\\NOWHERE\\", b.directory, 0, quotesOf(5, 1)));
    b.directory.entries[0].quoteCount = 6;  // more than the file holds
    EXPECT_FALSE(b.append(5, 1));
    // Set back by hand, so that the comparison with before shows whether the failed appends
    // changed anything else.
    b.directory.entries[0].quoteCount = 5;
    EXPECT_EQ(b.directory, before);
    // The append with the wrong count must also have left the five quotes in the file untouched.
    EXPECT_EQ(b.bytes(), datablockBytes(headerOf(60, 10), quotesOf(0, 5)));
}

}  // namespace
}  // namespace bvl
