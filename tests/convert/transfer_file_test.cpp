/*
 * Hands byte strings to readTransferFile and checks the optional list it returns. Commas and line
 * ends both part the items, and seven items make a record: the ticker, two that are dropped, then
 * high, low, close and volume. An empty list stands for a file without records, an empty optional
 * for a file refused as a whole.
 */
#include "transfer_file.h"

#include <gtest/gtest.h>

namespace bvl {
namespace {

using Records = std::vector<TransferRecord>;

TEST(TransferFile, RecordsKeepTickerHighLowCloseAndVolume) {
    const auto records = readTransferFile(
        "IBM,1,2,121.5,119.25,120,15300\r\n"
        " I B M ,0,0,3,1,2,0\r\n"
        "\"DEC\",9,9,101,99,100,2E4\r\n");
    // The blank before a ticker goes, but those inside and after it stay; quotation marks are
    // taken off, and 2E4 reads as 20000.
    const Records expected = {
        {"IBM", 121.5f, 119.25f, 120, 15300},
        {"I B M ", 3, 1, 2, 0},
        {"DEC", 101, 99, 100, 20000},
    };
    EXPECT_EQ(records, expected);
}

TEST(TransferFile, ItemsAreReadOneAfterTheOtherWhateverTheLineEnds) {
    const Records expected = {{"IBM", 3, 4, 5, 6}, {"XON", 7, 8, 9, 10}};
    // The third file breaks a record after its fourth item, and what follows the 0x1A byte is not
    // read.
    const char* files[] = {
        "IBM,1,2,3,4,5,6\nXON,1,2,7,8,9,10\n",
        "IBM,1,2,3,4,5,6\rXON,1,2,7,8,9,10",
        "IBM,1,2,3\r\n4,5,6\r\n\r\nXON,1,2,7,8,9,10\r\n\x1a"
        "garbage",
    };
    for (const char* bytes : files) EXPECT_EQ(readTransferFile(bytes), expected) << bytes;
}

TEST(TransferFile, EmptyFilesHoldNoRecords) {
    for (const char* bytes : {"", "\r\n\r\n", "  \n", "\x1a"})
        EXPECT_EQ(readTransferFile(bytes), Records{}) << bytes;
}

TEST(TransferFile, ABrokenRecordFailsTheWholeFile) {
    const char* files[] = {
        "IBM,1,2,3,4,5,6\r\nXON,1,2,3,4,5\r\n",    // last record breaks off
        "IBM,1,2,3,4,5,6\r\nXON,1,2,3,x,5,6\r\n",  // a number that is not one
        "IBM,1,2,3,4,,6\r\n",                      // an empty number
        "IBM,1,2,3,4,5,6\r\nSymbol,Open,Prev,High,Low,Close,Volume\r\n",  // not first
        "Symbol,Open,Prev,High,Low,7,Volume\r\nIBM,1,2,3,4,5,6\r\n",      // a number in it
        "Symbol,Open,Prev,High,Low,Close\r\nIBM,1,2,3,4,5,6\r\n",         // six items
    };
    // An empty list would still be an engaged optional and fail here, so the good records beside
    // the broken one must not come through.
    for (const char* bytes : files) EXPECT_FALSE(readTransferFile(bytes)) << bytes;
}

TEST(TransferFile, AFirstLineOfColumnNamesIsPassedOver) {
    const Records expected = {{"IBM", 3, 4, 5, 6}};
    EXPECT_EQ(readTransferFile("Symbol,Open,Prev,High,Low,Close,Volume\r\nIBM,1,2,3,4,5,6\r\n"),
              expected);
    EXPECT_EQ(readTransferFile("\"TICKER\",\"A\",\"B\",\"HI\",\"LO\",\"CL\",\"VOL\"\r\n"
                               "\"IBM\",1,2,3,4,5,6\r\n"),
              expected);
}

TEST(TransferFile, EveryRecordIsKeptBeyondAHundredAndTwenty) {
    std::string bytes;
    for (int i = 0; i < 130; ++i) bytes += "T" + std::to_string(i) + ",0,0,2,1,1.5,100\r\n";
    const auto records = readTransferFile(bytes);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 130u);
    EXPECT_EQ(records->back().ticker, "T129");
}

}  // namespace
}  // namespace bvl
