// The CSV of the stock database: RFC 4180 quoting, the quotes as stored in
// the order date, high, low, close, volume after the ticker and period that
// every row carries, and the directory's entries with their files.
#include <gtest/gtest.h>

#include "database_csv.h"

namespace bvl {
namespace {

TEST(CsvFormat, FieldsAreQuotedOnlyWhereTheyMustBe) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"IBM", "IBM"},
        {"", ""},
        {"A, B", "\"A, B\""},
        {"SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
        {"TWO\r\nLINES", "\"TWO\r\nLINES\""},
        {"TRAILING ", "\"TRAILING \""},
        {" LEADING", "\" LEADING\""},
        {"IN SIDE", "IN SIDE"},
    };
    for (const auto& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
    EXPECT_EQ(csvRow({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

TEST(CsvFormat, QuotesAsStoredInTheCsvOrder) {
    const std::string file =
        " 265 , 20 , 0 ,, 0 ,, 0 , 0 \r\n"
        "870709, 19200 , 144.625 , 143.75 , 144 \r\n"
        "870710,1.5E+07,  145.5 ,-1,144.125\r\n"
        "870711, 1 , 2 , 3 , 4 \r\n";  // beyond the count: not written
    const DirectoryEntry ibm{"INTL BUSINESS MACHINES", "IBM", "D", 2, "870709", "870710", 0, ""};
    const std::string header = "ticker,period,date,high,low,close,volume\r\n";
    EXPECT_EQ(datablockCsv(ibm, file, 2),
              std::optional<std::string>(header + "IBM,D,1987-07-09,144.625,143.75,144,19200\r\n"
                                                  "IBM,D,1987-07-10,145.5,-1,144.125,1.5E+07\r\n"));
    EXPECT_EQ(datablockCsv(ibm, file, 0), std::optional<std::string>(header));
    // A date that is no calendar date stands as stored; a ticker that needs
    // quoting is quoted.
    const DirectoryEntry odd{"ODD", "A,B", "W", 1, "870231", "870231", 0, ""};
    EXPECT_EQ(datablockCsv(odd, " 265 , 20 , 0 ,, 0 ,, 0 , 0 \r\n870231, 1 , 2 , 3 , 4 \r\n", 1),
              std::optional<std::string>(header + "\"A,B\",W,870231,2,3,4,1\r\n"));
    // Fewer quotes than counted, or a quote that does not read: nothing.
    EXPECT_FALSE(datablockCsv(ibm, file, 4).has_value());
    EXPECT_FALSE(
        datablockCsv(ibm, " 265 , 20 , 0 ,, 0 ,, 0 , 0 \r\n870709, x , 2 , 3 , 4 \r\n", 1));
    EXPECT_FALSE(datablockCsv(ibm, "", 0).has_value());
}

TEST(CsvFormat, TheDirectoryWithEveryEntry) {
    StockDirectory directory{"LABEL",
                             {{"NESTL\x90 \"SA\"", "NES", "D", 2, "870709", "870710", 0, ""},
                              {"ZENITH", "ZE", "W", 0, "111111", "111111", 0, ""},
                              {"ODD", "ODD", "M", 1, "", "8707", 0, ""}}};
    EXPECT_EQ(directoryCsv(directory),
              "file,name,ticker,period,count,first_date,last_date\r\n"
              "NES_D.csv,\"NESTL\u00c9 \"\"SA\"\"\",NES,D,2,1987-07-09,1987-07-10\r\n"
              "ZE_W.csv,ZENITH,ZE,W,0,,\r\n"
              "ODD_M.csv,ODD,ODD,M,1,,8707\r\n");
    EXPECT_EQ(csvFileName(directory.entries[0]), std::optional<std::string>("NES_D.csv"));
    EXPECT_FALSE(csvFileName({"X", "A/B", "D", 0, "", "111111", 0, ""}).has_value());
    EXPECT_FALSE(csvFileName({"X", "AB", "Q", 0, "", "111111", 0, ""}).has_value());
}

}  // namespace
}  // namespace bvl
