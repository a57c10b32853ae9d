// bvl prn: each CSV layout of today's tools in a small fixture, turned into
// the Market Link file's records byte for byte; and what it refuses.
#include "prn_fixture.h"

namespace bvl::cli {
namespace {

namespace fs = std::filesystem;
using test::Folder;
using test::prn;

// The records for 870710 (high, low, close, volume of IBM and XON).
const std::string kIbm = "IBM, 150 , 0 , 152.5 , 149.125 , 151 , 12000 \r\n";
// XON's open is 0, since its rows below either have no open column or give 0 in it.
const std::string kXon = "XON, 0 , 0 , 44.25 , 43 , 44 , 7800 \r\n";

TEST(PrnLayouts, EachLayoutGivesTheDaysRecords) {
    struct File {
        const char* name;
        const char* bytes;
    };
    struct Layout {
        const char* what;
        // The files go on the command line in this order, all in one run.
        std::vector<File> files;
        std::string records;
    };
    // Columns are found by their header names, not by position: the last layout starts with VOLUME
    // and ends with HIGH. Adj Close is not used, so the close is 151 and not 150.8. The row of
    // ones in IBM_W.csv is for the wanted day too, and would disturb IBM's record if the weekly
    // file were read. The ticker 'i b m' comes out as IBM and ' XON ' loses its blanks. IBM stands
    // first although XON's row for the day precedes it in all.csv.
    const Layout layouts[] = {
        {"a file per security, the header of a quotes site, ISO dates",
         {{"IBM.csv",
           "Date,Open,High,Low,Close,Adj Close,Volume\n"
           "1987-07-09,149,151,148,150,150,9000\n"
           "1987-07-10,150,152.5,149.125,151,150.8,12000\n"}},
         kIbm},
        {"bvl csv's own files, its weekly and monthly ones and directory.csv passed over",
         {{"IBM_D.csv",
           "date,high,low,close,volume\r\n1987-07-09,151,148,150,9000\r\n"
           "1987-07-10,152.5,149.125,151,12000\r\n"},
          {"IBM_W.csv", "date,high,low,close,volume\r\n1987-07-10,1,1,1,1\r\n"},
          {"directory.csv", "name,ticker,period,count,first_date,last_date\r\n"},
          {"XON_D.csv", "date,high,low,close,volume\r\n1987-07-10,44.25,43,44,7800\r\n"}},
         "IBM, 0 , 0 , 152.5 , 149.125 , 151 , 12000 \r\n" + kXon},
        {"one long file with a Ticker column, YYYYMMDD dates, tickers cased and spaced",
         {{"all.csv",
           "Ticker,Date,Open,High,Low,Close,Volume\n"
           "i b m,19870709,149,151,148,150,9000\n"
           "xon,19870710,0,44.25,43,44,7800\n"
           "i b m,19870710,150,152.5,149.125,151,12000\n"}},
         kIbm + kXon},
        {"a Symbol column, YYMMDD dates, quoted fields, other column order, a byte order mark",
         {{"quotes.csv",
           "\xEF\xBB\xBF\"VOLUME\",\"SYMBOL\",\"DATE\",\"CLOSE\",\"LOW\",\"HIGH\"\r\n"
           "\"12000\",\"IBM\",\"870710\",\"151\",\"149.125\",\"152.5\"\r\n"
           "\r\n"
           "7800, XON ,870710,44,43,44.25\r\n"}},
         "IBM, 0 , 0 , 152.5 , 149.125 , 151 , 12000 \r\n" + kXon},
    };
    for (const auto& layout : layouts) {
        Folder folder;
        std::vector<std::string> args = {"--date", "1987-07-10", "-o",
                                         (folder.path / "QUOTES.PRN").string()};
        for (const auto& file : layout.files) args.push_back(folder.put(file.name, file.bytes));
        const auto got = prn(args);
        EXPECT_EQ(got.status, 0) << layout.what << "\n" << got.err;
        // What is passed over here is not reported: the weekly file, directory.csv, the blank line
        // and the rows of 9 July.
        EXPECT_EQ(got.err, "") << layout.what;
        EXPECT_EQ(folder.read("QUOTES.PRN"), layout.records) << layout.what;
    }
}

TEST(PrnLayouts, TheDateInEachFormSelectsTheSameRows) {
    Folder folder;
    const std::string file =
        folder.put("IBM.csv", "date,high,low,close,volume\n1987-07-10,152.5,149.125,151,12000\n");
    // Six digits mean a year of the 1900s, so 870710 is 10 July 1987 like the other two.
    for (const char* date : {"1987-07-10", "19870710", "870710"}) {
        // With '-o -' the records go to standard output, so no file has to be read back.
        const auto got = prn({"--date", date, "-o", "-", file});
        EXPECT_EQ(got.status, 0) << date;
        EXPECT_EQ(got.out, "IBM, 0 , 0 , 152.5 , 149.125 , 151 , 12000 \r\n") << date;
    }
}

TEST(PrnRefusals, BadArgumentsGiveStatusTwoAndWriteNothing) {
    Folder folder;
    // The file holds only a header: these cases are refused for their arguments, with status 2,
    // while trouble with a file's contents gives status 1 in the tests below.
    const std::string file = folder.put("IBM.csv", "date,high,low,close,volume\n");
    // 840710 is taken as 1984-07-10 and falls one year short of the range. 1987-02-29 has the
    // right form, but 1987 is no leap year; 87-07-10 joins a two-digit year with dashes, which is
    // not among the forms taken.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{file}, "bvl prn: no --date given"},
        {{"--date", "1987-07-10"}, "bvl prn: no CSV-FILE given"},
        {{"--date", "2001-07-10", file}, "2001-07-10 lies outside 1985-1999"},
        {{"--date", "840710", file}, "1984-07-10 lies outside 1985-1999"},
        // Another century whose last two digits are of 1985-1999.
        {{"--date", "2087-07-10", file}, "2087-07-10 lies outside 1985-1999"},
        {{"--date", "18990710", file}, "1899-07-10 lies outside 1985-1999"},
        {{"--date-format", "Y/M/D", "--date", "870710", file}, "'Y/M/D' is neither M/D/YYYY"},
        {{"--separator", ";;", "--date", "870710", file}, "';;' is not one character"},
        {{"--ticker", "AA", "--date", "870710", file, file}, "--ticker names the security of one"},
        {{"--date", "1987-02-29", file}, "'1987-02-29' is not a date"},
        {{"--date", "87-07-10", file}, "'87-07-10' is not a date"},
        {{"--date"}, "option '--date' needs a value"},
        {{"--frob", file}, "unknown option '--frob'"},
    };
    for (const auto& c : cases) {
        const auto got = prn(c.args);
        EXPECT_EQ(got.status, 2) << c.says;
        EXPECT_NE(got.err.find(c.says), std::string::npos) << got.err;
        EXPECT_EQ(got.out, "") << c.says;
    }
}

// What cannot be read is named (by file and line), the security concerned
// left out, the rest written, and the status is 1.
TEST(PrnRefusals, UnreadableRowsAndMissingDaysAreNamedAndLeftOut) {
    const std::string header = "date,high,low,close,volume\n";
    // This good row goes in a second file, to show that trouble with IBM does not keep another
    // security out.
    const std::string xon = "1987-07-10,44.25,43,44,7800\n";
    const struct {
        const char* what;
        const char* ibmFile;
        std::string ibmBytes;
        std::vector<std::string> says;
    } cases[] = {
        {"no row for the date",
         "IBM.csv",
         header + "1987-07-09,151,148,150,9000\n",
         {"bvl prn: IBM: no readable row for 1987-07-10; left out\n"}},
        {"a number that is not one",
         "IBM.csv",
         header + "1987-07-09,151,148,150,9000\n1987-07-10,n/a,148,150,9000\n",
         {":3: the high 'n/a' is not a number\n", "IBM: no readable row for 1987-07-10"}},
        {"an empty volume: a row without numbers, passed over and counted",
         "IBM.csv",
         header + "1987-07-10,151,148,150,\n",
         {"IBM.csv: 1 row without numbers (null, empty or -) passed over, the first at line 2\n",
          "IBM: no readable row"}},
        {"a row cut short",
         "IBM.csv",
         header + "1987-07-10,151\n",
         {":2: the low '' is not a number\n"}},
        {"a date that is none",
         "IBM.csv",
         header + "1987-13-10,151,148,150,9000\n",
         {":2: the date '1987-13-10' is not a date\n", "IBM: no readable row"}},
        {"two rows for the date",
         "IBM.csv",
         header + "1987-07-10,151,148,150,9000\n1987-07-10,152,148,150,9000\n",
         {":3: a second row for IBM on 1987-07-10 (the first at ", "IBM: no readable row"}},
        {"a column missing",
         "IBM.csv",
         "date,high,low,close\n1987-07-10,151,148,150\n",
         {"IBM.csv: no 'volume' column in the header"}},
        {"an empty file", "IBM.csv", "", {"IBM.csv: empty: no header row"}},
        {"a ticker that cannot stand in the file",
         "IBM.csv",
         "ticker,date,high,low,close,volume\n\"I,BM\",1987-07-10,151,148,150,9000\n",
         {":2: the ticker 'I,BM' cannot stand in a Market Link file"}},
    };
    for (const auto& c : cases) {
        Folder folder;
        const std::string out = (folder.path / "QUOTES.PRN").string();
        // No case creates missing.csv, so each run also shows that a file not found does not stop
        // the others from being written.
        const auto got = prn({"--date", "1987-07-10", "-o", out, folder.put(c.ibmFile, c.ibmBytes),
                              folder.put("XON.csv", header + xon), "missing.csv"});
        // Status 1 tells that something was left out, even though the output is written.
        EXPECT_EQ(got.status, 1) << c.what;
        for (const auto& text : c.says)
            EXPECT_NE(got.err.find(text), std::string::npos) << c.what << "\n" << got.err;
        EXPECT_NE(got.err.find("missing.csv: no such file"), std::string::npos) << got.err;
        // The whole file is XON's record, so nothing of IBM's rows got in.
        EXPECT_EQ(folder.read("QUOTES.PRN"), kXon) << c.what;
    }
}

TEST(PrnRefusals, MoreSecuritiesThanAMarketLinkFileHoldsWriteNothing) {
    // 120 is the most a file holds and 121 the first count too many, so the two runs stand on
    // either side of the limit.
    for (const int count : {120, 121}) {
        Folder folder;
        std::string bytes = "symbol,date,high,low,close,volume\n";
        // The tickers run from S0 to S119 or S120 and all differ, so each row counts as a security
        // of its own. The close of 1.5 lies between the low of 1 and the high of 2.
        for (int i = 0; i < count; ++i) bytes += "S" + std::to_string(i) + ",870710,2,1,1.5,10\n";
        const std::string out = (folder.path / "QUOTES.PRN").string();
        const auto got = prn({"--date", "870710", "-o", out, folder.put("all.csv", bytes)});
        if (count == 120) {
            EXPECT_EQ(got.status, 0) << got.err;
            EXPECT_TRUE(fs::exists(out));
        } else {
            EXPECT_EQ(got.status, 1);
            EXPECT_NE(got.err.find("121 securities have quotes for 1987-07-10; a Market Link "
                                   "file holds at most 120: nothing written"),
                      std::string::npos)
                << got.err;
            // Past the limit the list is not cut down to 120: no file appears.
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

}  // namespace
}  // namespace bvl::cli
