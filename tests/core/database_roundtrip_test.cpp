/*
 * Takes a directory and a datablock in the style of other programs through reading and writing,
 * and checks that no value changes on the way. The foreign files lie on drive C and are written to
 * B, read from there and written once more: the values must match after the first pass and the
 * bytes after the second. A last test sends the same files through an append that rewrites the
 * datablock, where only the capacity and headroom of the header may change.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"

namespace bvl {
namespace {

using test::TestMachine;

// Written by other programs: blanks before texts and around numbers, numbers
// without blanks, exponent forms, CP437 letters, LF-only line ends, and the
// items that this system does not interpret.
const char* const kForeignDirectory =
    "  DATABASE \x8e"
    "RGER 1987,3\n"
    "\x81"
    "BERSEE AG,UBS,D,2,870105,870106,1.25E+02,  kept as it is \n"
    "IBM CORP , IBM , W , 1 , 870102 , 870102 , -0.5 ,\n"
    "Zenith,ZE,M,0,000000,111111,7,x\n";

// Capacity 300 and headroom -3 lie outside what an append works with. Reading and writing must
// hand them on as they are.
const char* const kForeignDatablock =
    "300,-3, 1.5E-03 ,  first aux ,-12,second aux, 7 ,1E+07\n"
    "870105,125000,101.25,99.5,100.125\n"
    "  870106, 1.5E+06 , 102 , 100 , 101 \n";

TEST(DatabaseRoundTrip, ReadWriteReadGivesTheSameValuesAndOwnOutputIsStable) {
    TestMachine m;
    m.write(m.driveC, "STOCK.DIR", kForeignDirectory);
    m.write(m.driveC, "UBSD.DAT", kForeignDatablock);

    const auto directory = loadDirectory(m.files, "C:");
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->label,
              "DATABASE \x8e"
              "RGER 1987");
    ASSERT_EQ(directory->entries.size(), 3u);
    const DirectoryEntry& ubs = directory->entries[0];
    // The literal is split because B and E are hex digits and would otherwise be taken into the
    // \x81 escape.
    EXPECT_EQ(ubs.name,
              "\x81"
              "BERSEE AG");
    EXPECT_EQ(ubs.auxNumber, 125.0f);
    // Blanks before a text are dropped, those after it are kept. The ticker "IBM " below keeps its
    // blank for the same reason.
    EXPECT_EQ(ubs.auxText, "kept as it is ");
    EXPECT_EQ(directory->entries[1].ticker, "IBM ");
    const auto datablock = readDatablock(m.files, "C:", ubs);
    ASSERT_TRUE(datablock);
    const DatablockHeader& h = datablock->header;
    EXPECT_EQ(h.capacity, 300);
    EXPECT_EQ(h.headroom, -3);
    EXPECT_EQ(h.auxNumber1, 1.5e-3f);
    EXPECT_EQ(h.auxText1, "first aux ");
    EXPECT_EQ(h.auxNumber2, -12.0f);
    EXPECT_EQ(h.auxText2, "second aux");
    EXPECT_EQ(h.auxNumber3, 7.0f);
    EXPECT_EQ(h.auxNumber4, 1e7f);
    ASSERT_EQ(datablock->quotes.size(), 2u);
    EXPECT_EQ(datablock->quotes[1], (QuoteRecord{"870106", 1.5e6f, 102, 100, 101}));

    ASSERT_TRUE(saveDirectory(m.files, "B:", *directory));
    ASSERT_TRUE(writeDatablock(m.files, "B:", ubs.ticker, ubs.period, *datablock));
    // Kept for the comparison after the second write, which goes over the same files.
    const std::string ownDirectory = m.read(m.driveB, "STOCK.DIR");
    const std::string ownDatablock = m.read(m.driveB, "UBSD.DAT");

    const auto again = loadDirectory(m.files, "B:");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *directory);
    const auto blockAgain = readDatablock(m.files, "B:", again->entries[0]);
    ASSERT_TRUE(blockAgain);
    EXPECT_EQ(blockAgain->header, datablock->header);
    EXPECT_EQ(blockAgain->quotes, datablock->quotes);

    // This time the input is our own output. A writer that added a blank on each pass, say, would
    // show here.
    ASSERT_TRUE(saveDirectory(m.files, "B:", *again));
    ASSERT_TRUE(writeDatablock(m.files, "B:", ubs.ticker, ubs.period, *blockAgain));
    EXPECT_EQ(m.read(m.driveB, "STOCK.DIR"), ownDirectory);
    EXPECT_EQ(m.read(m.driveB, "UBSD.DAT"), ownDatablock);
    // Numbers come out in one form whatever they looked like: a blank in front, or the minus sign
    // in its place, and a blank behind. 1.25E+02 becomes " 125 " and -0.5 becomes "-0.5 ". Dates
    // are texts, so "870102 " keeps its blank.
    EXPECT_EQ(ownDirectory,
              "DATABASE \x8e"
              "RGER 1987, 3 \r\n"
              "\x81"
              "BERSEE AG,UBS,D, 2 ,870105,870106, 125 ,kept as it is \r\n"
              "IBM CORP ,IBM ,W , 1 ,870102 ,870102 ,-0.5 ,\r\n"
              "Zenith,ZE,M, 0 ,000000,111111, 7 ,x\r\n");
    // Exponents stay where the number is very small or large: 1E+07 keeps its form, while 1.5E+06
    // is written as 1500000.
    EXPECT_EQ(ownDatablock,
              " 300 ,-3 , 1.5E-03 ,first aux ,-12 ,second aux, 7 , 1E+07 \r\n"
              "870105, 125000 , 101.25 , 99.5 , 100.125 \r\n"
              "870106, 1500000 , 102 , 100 , 101 \r\n");
}

TEST(DatabaseRoundTrip, AppendingCarriesTheUninterpretedItemsUnchanged) {
    TestMachine m;
    m.write(m.driveC, "UBSD.DAT", kForeignDatablock);
    auto directory = loadDirectory(m.files, "C:");
    EXPECT_FALSE(directory);  // no STOCK.DIR yet
    m.write(m.driveC, "STOCK.DIR", kForeignDirectory);
    directory = loadDirectory(m.files, "C:");
    ASSERT_TRUE(directory);
    const auto before = readDatablock(m.files, "C:", directory->entries[0]);
    ASSERT_TRUE(before);
    // Rewrite path: 2 + 264 quotes are more than the 265 that a capacity of
    // 300 is used as; headroom -3 is used as 0.
    std::vector<QuoteRecord> added;
    // Quotes 600 and up are dated from 871013, later than the two in the file.
    for (int i = 0; i < 264; ++i) added.push_back(test::quoteOf(600 + i));
    ASSERT_TRUE(appendQuotes(m.files, "C:", *directory, 0, added));
    const DirectoryEntry& e = directory->entries[0];
    // 2 + 264 = 266 is one more than fits, and with no headroom only the oldest quote goes.
    EXPECT_EQ(e.quoteCount, 265);
    EXPECT_EQ(e.auxText, "kept as it is ");
    const auto after = readDatablock(m.files, "C:", e);
    ASSERT_TRUE(after);
    // Starting from the old header makes the comparison cover the six auxiliary items too.
    DatablockHeader expected = before->header;
    expected.capacity = 265;
    expected.headroom = 0;
    EXPECT_EQ(after->header, expected);
}

}  // namespace
}  // namespace bvl
