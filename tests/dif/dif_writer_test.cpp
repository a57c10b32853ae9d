#include "dif_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "numbers.h"

namespace bvl {
namespace {

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A table of `stocks` rows and `dates` columns, every cell filled.
std::unique_ptr<QuoteTable> filledTable(int stocks, int dates) {
    auto table = std::make_unique<QuoteTable>();
    table->stockCount = stocks;
    table->dateCount = dates;
    for (int s = 0; s < stocks; ++s) table->tickers[s] = "S" + std::to_string(s + 1);
    for (int d = 0; d < dates; ++d) {
        table->dates[d] = std::to_string(870101 + d);
        for (int s = 0; s < stocks; ++s) table->closes[d][s] = static_cast<float>(s + d);
    }
    return table;
}

TEST(DifFile, OneStockTwoDatesIsTheExampleFileByteForByte) {
    QuoteTable table;
    table.stockCount = 1;
    table.dateCount = 2;
    table.tickers[0] = "ABC";
    table.dates[0] = "870105";
    table.dates[1] = "870106";
    table.closes[0][0] = 45.125f;
    table.closes[1][0] = 46;
    const std::string expected =
        "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,2\r\n\"\"\r\n"
        "DATA\r\n0,0\r\n\"\"\r\n"
        "-1,0\r\nBOT\r\n1,0\r\n\"\"\r\n1,0\r\n\"870105\"\r\n1,0\r\n\"870106\"\r\n"
        "-1,0\r\nBOT\r\n1,0\r\n\"ABC\"\r\n0,   45.125\r\nV\r\n0,   46.000\r\nV\r\n"
        "-1,0\r\nEOD\r\n";
    EXPECT_EQ(difFileBytes(table), expected);
}

TEST(DifFile, LineCountsAndHeaderCountsFollowTheTableSize) {
    struct Case {
        int stocks;
        int dates;
        size_t lines;
        const char* vectors;
        const char* tuples;
    };
    const Case cases[] = {
        {1, 1, 26, "0,2", "0,2"},
        {50, 100, 10418, "0,101", "0,51"},
        {3, 7, 12 + 4 * (4 + 14) + 2, "0,8", "0,4"},
    };
    for (const auto& c : cases) {
        const auto table = filledTable(c.stocks, c.dates);
        const auto lines = linesOf(difFileBytes(*table));
        ASSERT_EQ(lines.size(), c.lines) << c.stocks << "x" << c.dates;
        EXPECT_EQ(lines[3], "VECTORS");
        EXPECT_EQ(lines[4], c.vectors);
        EXPECT_EQ(lines[6], "TUPLES");
        EXPECT_EQ(lines[7], c.tuples);
        EXPECT_EQ(lines[lines.size() - 2], "-1,0");
        EXPECT_EQ(lines.back(), "EOD");
    }
}

TEST(DifFile, LastRowAndColumnOfAFullTableLandInTheLastCell) {
    auto table = filledTable(50, 100);
    table->closes[99][49] = 12.5f;
    table->tickers[49] = "LAST";
    table->dates[99] = "871231";
    const auto lines = linesOf(difFileBytes(*table));
    // Heading tuple: BOT, corner and 100 date cells; the last date before
    // the first stock tuple.
    EXPECT_EQ(lines[12 + 2 + 2 + 2 * 99 + 1], "\"871231\"");
    // The last stock tuple ends with its 100th value, then EOD.
    EXPECT_EQ(lines[lines.size() - 4], "0,   12.500");
    EXPECT_EQ(lines[lines.size() - 3], "V");
    EXPECT_EQ(lines[lines.size() - 2 - 200 - 1], "\"LAST\"");
}

TEST(DifFile, TextsGoBetweenQuotesUnchangedAndUnfilledCellsAreZero) {
    QuoteTable table;
    table.stockCount = 2;
    table.dateCount = 1;
    table.tickers[0] = " A,B ";
    table.tickers[1] = "Q\"T";
    table.dates[0] = "87 1 5";
    table.closes[0][0] = 1;
    const auto lines = linesOf(difFileBytes(table));
    EXPECT_EQ(lines[17], "\"87 1 5\"");
    EXPECT_EQ(lines[21], "\" A,B \"");
    EXPECT_EQ(lines[22], "0,    1.000");
    EXPECT_EQ(lines[27], "\"Q\"T\"");
    EXPECT_EQ(lines[28], "0,    0.000");
}

TEST(DifNumberField, NinePlacesRoundedWithTooWideValuesInFull) {
    struct Case {
        float value;
        const char* field;
    };
    const Case cases[] = {
        {0.5f, "    0.500"},
        {1234.5f, " 1234.500"},
        {0, "    0.000"},
        {45.125f, "   45.125"},
        {99999.99f, "99999.992"},  // the single nearest 99999.99 is 99999.9921875
        {-45.125f, "  -45.125"},
        {-1234.5f, "-1234.500"},
        {-0.25f, "   -0.250"},
        // Exact halves of a thousandth go away from zero.
        {0.0625f, "    0.063"},
        {-0.0625f, "   -0.063"},
        {45.1875f, "   45.188"},
        {2.0005f, "    2.000"},  // held as 2.000499..., below the half
        // Too wide: every digit is kept.
        {99999.999f, "100000.000"},  // the single nearest is 100000
        {123456.5f, "123456.500"},
        {-12345.5f, "-12345.500"},
        {16777216.0f, "16777216.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(picture5dot3(c.value), c.field) << c.value;
}

TEST(DifNumberField, TheLargestSinglesAreWrittenWithAllTheirDigits) {
    for (float value : {3.4028235e38f, -1.0e20f, 9.3e18f}) {
        const std::string field = picture5dot3(value);
        ASSERT_GE(field.size(), 4u);
        EXPECT_EQ(field.substr(field.size() - 4), ".000") << field;
        EXPECT_EQ(std::strtod(field.c_str(), nullptr), static_cast<double>(value)) << field;
    }
}

TEST(DifDestination, FolderGetsOneClosingBackslashAndNoneInFront) {
    struct Case {
        char drive;
        const char* folder;
        const char* destination;
    };
    const Case cases[] = {
        {'B', "", "B:"},           {'B', "\\DATA", "B:\\DATA\\"}, {'B', "\\DATA\\", "B:\\DATA\\"},
        {'B', "DATA", "B:DATA\\"}, {'F', "A\\B", "F:A\\B\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(difDestination(c.drive, c.folder), c.destination) << c.folder;
        EXPECT_EQ(difFileName(difDestination(c.drive, c.folder)),
                  std::string(c.destination) + "QUOTES.DIF");
    }
}

}  // namespace
}  // namespace bvl
