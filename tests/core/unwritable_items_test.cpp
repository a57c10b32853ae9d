/*
 * Checks that the database's writers refuse a text holding a comma, a line ending, 0x1A or NUL,
 * and that a refused call leaves what was stored before as it was. Each pass starts on a new
 * machine, stores good data, spoils one text per call, expects false, and at the end reads the
 * stored data back to compare it.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"

namespace bvl {
namespace {

using test::datablockBytes;
using test::entryOf;
using test::headerOf;
using test::quotesOf;
using test::TestMachine;

// Texts that would not read back as one item.
const std::string kSplitting[] = {"A,B", "A\r\nB", "A\nB", "A\rB", "A\x1a", std::string("A\0B", 3)};

TEST(UnwritableItems, ADirectoryWithATextThatWouldSplitIsNotWritten) {
    for (const auto& bad : kSplitting) {
        for (int field = 0; field < 7; ++field) {
            TestMachine m;
            const StockDirectory old{"OLD", {entryOf("IBM CORP", "IBM", "D", 0, 2)}};
            ASSERT_TRUE(saveDirectory(m.files, "C:", old));
            StockDirectory d = old;
            DirectoryEntry& e = d.entries[0];
            // Index 0 is the directory's label and 1 to 6 are the texts of its entry, so the loop
            // bound of 7 must match this array. The pointers reach into d; old stays unchanged for
            // the comparison.
            std::string* texts[] = {&d.label,     &e.name,     &e.ticker, &e.period,
                                    &e.firstDate, &e.lastDate, &e.auxText};
            *texts[field] = bad;
            EXPECT_FALSE(saveDirectory(m.files, "C:", d)) << field;
            EXPECT_EQ(loadDirectory(m.files, "C:"), old) << field;
        }
    }
}

TEST(UnwritableItems, ADatablockWithATextThatWouldSplitIsNotWrittenNorAppended) {
    for (const auto& bad : kSplitting) {
        TestMachine m;
        const std::string old = datablockBytes(headerOf(265, 20), quotesOf(0, 2));
        m.write(m.driveC, "IBMD.DAT", old);
        Datablock header{headerOf(265, 20), quotesOf(0, 2)};
        header.header.auxText2 = bad;
        EXPECT_FALSE(writeDatablock(m.files, "C:", "IBM", "D", header));
        Datablock quote{headerOf(265, 20), quotesOf(0, 2)};
        // The bad date sits in the second record, so a check of the first record alone would let
        // this write through.
        quote.quotes[1].date = bad;
        EXPECT_FALSE(writeDatablock(m.files, "C:", "IBM", "D", quote));
        StockDirectory d{"L", {entryOf("IBM", "IBM", "D", 0, 2)}};
        auto added = quotesOf(2, 1);
        added[0].date = bad;
        EXPECT_FALSE(appendQuotes(m.files, "C:", d, 0, added));
        EXPECT_EQ(d.entries[0].quoteCount, 2);
        EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"), old);
    }
}

}  // namespace
}  // namespace bvl
