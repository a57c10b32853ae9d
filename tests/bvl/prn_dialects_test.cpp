// bvl prn on the CSV files that quote sources and spreadsheets give: a
// fixture per dialect, turned into the Market Link file's records, or
// refused with the words that say what was read; the rows a source gets
// wrong; and the output file: never an input, never one that may not be
// written, keeping its mode.
#include <sys/stat.h>
#include <unistd.h>

#include "prn_fixture.h"

namespace bvl::cli {
namespace {

namespace fs = std::filesystem;
using test::Folder;
using test::prn;

// After the ticker come open, 0, high, low, close and volume, so 47.5 is the open. The tests
// compare bytes, so the blanks and the CR LF at the end count too.
const std::string kAa = "AA, 47.5 , 0 , 47.875 , 47 , 47.75 , 9180 \r\n";
// A source without an open column gives 0 in the open's place; the other fields are those of kAa.
const std::string kAaNoOpen = "AA, 0 , 0 , 47.875 , 47 , 47.75 , 9180 \r\n";

// A case is expected to be refused when records is empty and written otherwise. For a refusal says
// is the start of standard error, for a success the whole of it.
struct Dialect {
    const char* what;
    // The file name takes part in the test: without a ticker column or --ticker the security comes
    // from it, as AA from AA.csv, or from aa_us_d.csv with --suffix _US.
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    std::string records;  // empty: refused
    std::string says;     // on standard error
};

TEST(PrnDialects, EachDialectGivesTheDaysRecordOrSaysWhatWasRead) {
    // How numbers and dates are read is settled from the file's own rows. Between semicolons,
    // 47,875 is 47.875 and 9.180 is 9180 where prices have decimal commas, while 47.875 keeps its
    // point in the file without commas. The row 7/13/1987 has 13 in second place, so 7/10/1987 is
    // 10 July; 13/07/1987 puts the day first, so 10/07/1987 is 10 July too. Those extra rows are
    // of other days and must not reach the output, nor must the row whose period is W.
    const Dialect dialects[] = {
        {"a spreadsheet's CSV in most of Europe: ';' and decimal commas",
         "AA.csv",
         "Date;Open;High;Low;Close;Volume\r\n09.07.1987;46,5;47;46;46,75;8000\r\n"
         "10.07.1987;47,5;47,875;47;47,75;9180\r\n",
         {},
         kAa,
         ""},
        {"';' with a date column and points that group thousands",
         "AA.csv",
         "Date;Open;High;Low;Close;Volume\n1987-07-10;47,5;47,875;47;47,75;9.180\n",
         {},
         kAa,
         ""},
        {"';' with decimal points",
         "AA.csv",
         "Date;Open;High;Low;Close;Volume\n1987-07-10;47.5;47.875;47;47.75;9180\n",
         {},
         kAa,
         ""},
        {"tab-separated, M/D/YYYY told by a day above 12",
         "AA.txt",
         "Date\tOpen\tHigh\tLow\tClose\tVolume\n7/13/1987\t1\t2\t1\t1\t1\n"
         "7/10/1987\t47.5\t47.875\t47\t47.75\t9180\n",
         {},
         kAa,
         ""},
        {"'|' with D/M/YYYY told by a day above 12",
         "AA.csv",
         "date|open|high|low|close|volume\n13/07/1987|1|2|1|1|1\n10/07/1987|47.5|47.875|47|47.75|"
         "9180\n",
         {},
         kAa,
         ""},
        {"angle-bracket headers, a period column, AA.US tickers, --suffix",
         "aa_us_d.txt",
         "<TICKER>,<PER>,<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>,<OPENINT>\n"
         "AA.US,W,19870710,000000,40,50,40,47.75,50000,0\n"
         "AA.US,D,19870710,000000,47.5,47.875,47,47.75,9180,0\n",
         {"--suffix", ".us"},
         kAa,
         ""},
        {"a file named as one source names them, its ticker taken off by --suffix",
         "aa_us_d.csv",
         "Date,Open,High,Low,Close,Volume\n1987-07-10,47.5,47.875,47,47.75,9180\n",
         {"--suffix", "_US"},
         kAa,
         ""},
        {"--ticker names the security of a file of any name",
         "download (3).csv",
         "Date,High,Low,Close,Volume\n1987-07-10,47.875,47,47.75,9180\n",
         {"--ticker", "aa"},
         kAaNoOpen,
         ""},
        {"rows of null (a day without trading), counted",
         "AA.csv",
         "Date,Open,High,Low,Close,Adj Close,Volume\n1987-07-09,null,null,null,null,null,null\n"
         "1987-07-10,47.5,47.875,47,47.75,47.75,9180\n1987-07-13,-,-,-,-,-,-\n",
         {},
         kAa,
         "bvl prn: AA.csv: 2 rows without numbers (null, empty or -) passed over, the first at "
         "line 2\n"},
        {"ISO dates with a time and a zone",
         "AA.csv",
         "Date,Open,High,Low,Close,Volume\n1987-07-10 00:00:00-04:00,47.5,47.875,47,47.75,9180\n",
         {},
         kAa,
         ""},
        {"ISO dates with a T",
         "AA.csv",
         "Date,Open,High,Low,Close,Volume\n1987-07-10T16:00:00Z,47.5,47.875,47,47.75,9180\n",
         {},
         kAa,
         ""},
        {"YYMMDD, a byte order mark, quoted fields, CR LF",
         "AA.csv",
         "\xEF\xBB\xBF\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n"
         "\"870710\",\"47.5\",\"47.875\",\"47\",\"47.75\",\"9180\"\r\n",
         {},
         kAa,
         ""},
        {"';' with quoted fields holding the separator",
         "quotes.csv",
         "ticker;date;open;high;low;close;volume\n\"AA\";\"1987-07-10\";\"47,5\";\"47,875\";47;"
         "\"47,75\";9180\n",
         {},
         kAa,
         ""},
        {"dates with slashes that no day above 12 tells",
         "AA.csv",
         "Date,Open,High,Low,Close,Volume\n07/10/1987,47.5,47.875,47,47.75,9180\n",
         {},
         "",
         "bvl prn: AA.csv: its dates such as '07/10/1987' read as M/D/YYYY or as D/M/YYYY, and no "
         "day above 12 tells which: give --date-format M/D/YYYY or D/M/YYYY\n"},
        {"the same, with --date-format",
         "AA.csv",
         "Date,Open,High,Low,Close,Volume\n07/10/1987,47.5,47.875,47,47.75,9180\n",
         {"--date-format", "M/D/YYYY"},
         kAa,
         ""},
        {"a separator the header does not show",
         "AA.csv",
         "Date:Open:High:Low:Close:Volume\n1987-07-10:47.5:47.875:47:47.75:9180\n",
         {},
         "",
         "bvl prn: AA.csv: no 'date' column in the header (date, high, low, close and volume are "
         "needed): read one column 'Date:Open:High:Low:Close:Volume' (separator ','): is the "
         "separator ':'? (--separator ':')\n"},
        {"the same, with --separator",
         "AA.csv",
         "Date:Open:High:Low:Close:Volume\n1987-07-10:47.5:47.875:47:47.75:9180\n",
         {"--separator", ":"},
         kAa,
         ""},
        {"a header without a date column, as read",
         "AA.csv",
         "Day,Open,High,Low,Close,Volume\n1987-07-10,47.5,47.875,47,47.75,9180\n",
         {},
         "",
         "bvl prn: AA.csv: no 'date' column in the header (date, high, low, close and volume are "
         "needed): read 6 columns 'Day', 'Open', 'High', 'Low', 'Close', 'Volume' (separator "
         "',')\n"},
    };
    for (const auto& d : dialects) {
        // A new folder for each case: many share the name AA.csv, and a refusal must not find a
        // QUOTES.PRN left by the case before.
        Folder folder;
        const std::string out = (folder.path / "QUOTES.PRN").string();
        std::vector<std::string> args = {"--date", "1987-07-10", "-o", out};
        args.insert(args.end(), d.options.begin(), d.options.end());
        args.push_back(folder.put(d.name, d.bytes));
        const auto got = prn(args);
        std::string err = got.err;
        // Messages may name files by their full path, and mkdtemp gives the folder a different
        // name each time. Each pass erases one occurrence with its slash, leaving plain AA.csv,
        // and the loop ends when none is left.
        for (size_t at; (at = err.find(folder.path.string() + "/")) != std::string::npos;)
            err.erase(at, folder.path.string().size() + 1);
        if (d.records.empty()) {
            EXPECT_EQ(got.status, 1) << d.what;
            EXPECT_FALSE(fs::exists(out)) << d.what;
            // Only the start is compared, so lines after the expected one do not fail the case.
            EXPECT_EQ(err.substr(0, d.says.size()), d.says) << d.what;
        } else {
            EXPECT_EQ(got.status, 0) << d.what << "\n" << got.err;
            EXPECT_EQ(folder.read("QUOTES.PRN"), d.records) << d.what;
            // An empty says demands silence here; the case with rows of null demands its one count
            // line and nothing more.
            EXPECT_EQ(err, d.says) << d.what;
        }
    }
}

// The rows a source gets wrong are refused with file:line, the column and
// the text; numbers up to what a datablock holds are read.
TEST(PrnDialects, BadRowsAreRefusedByFileLineColumnAndText) {
    const std::string header = "date,high,low,close,volume\n";
    // The size limit lies between the cases: 3.4e38 is written and 1e39 refused. The 30-digit
    // volume is about 1.2e29 and passes, the 40-digit one is about 1.2e39 and does not, and 1e400
    // is beyond even a double.
    const struct {
        const char* row;
        std::string says;  // empty: written
    } cases[] = {
        {"1987-07-10,47,47.875,47.5,9180", ":2: the high '47' is below the low '47.875'"},
        {"1987-07-10,47.875,-47,47.75,9180", ":2: the low '-47' is negative"},
        {"1987-07-10,47.875,47,47.75,-1", ":2: the volume '-1' is negative"},
        {"1987-07-10,1e39,47,47.75,9180", ":2: the high '1e39' is too large"},
        {"1987-07-10,47.875,47,47.75,1234567890123456789012345678901234567890",
         ":2: the volume '1234567890123456789012345678901234567890' is too large"},
        {"1987-07-10,47.875,47,47.75,1e400", ":2: the volume '1e400' is too large"},
        {"1987-07-10,47.875,47,47.75,12x", ":2: the volume '12x' is not a number"},
        {"1987-07-10,47.875,47,47.75,3.4e38", ""},
        {"1987-07-10,47.875,47,47.75,123456789012345678901234567890", ""},
    };
    for (const auto& c : cases) {
        Folder folder;
        // Without -o the records go to standard output, so got.out holds them.
        const auto got = prn({"--date", "870710", folder.put("AA.csv", header + c.row + "\n")});
        if (c.says.empty()) {
            EXPECT_EQ(got.status, 0) << c.row << got.err;
            // The first 30 characters end inside the close, at 47.7, so the way a huge volume is
            // written out is not compared.
            EXPECT_EQ(got.out.substr(0, 30), kAaNoOpen.substr(0, 30)) << c.row;
        } else {
            EXPECT_EQ(got.status, 1) << c.row;
            EXPECT_NE(got.err.find("AA.csv" + c.says), std::string::npos) << got.err;
            EXPECT_NE(got.err.find("AA: no readable row for 1987-07-10; left out"),
                      std::string::npos);
            EXPECT_EQ(got.out, "") << c.row;
        }
    }
}

// Gives the permission bits as four octal digits, such as 0640. When stat fails the answer is
// 'none', which equals no expected mode, so a file that is not there fails the check.
std::string modeOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return text;
}

const std::string kCsv = "Date,Open,High,Low,Close,Volume\n1987-07-10,47.5,47.875,47,47.75,9180\n";

// -o onto an input (by its name, or another name of the same file) is
// refused before anything is read or written.
TEST(PrnOutput, AnInputIsNeverTheOutput) {
    Folder folder;
    const std::string input = folder.put("AA.csv", kCsv);
    // A hard link gives the same file a second name, which comparing the text of the paths would
    // not reveal. The '.' in the third spelling below is another such case.
    ASSERT_EQ(::link(input.c_str(), (folder.path / "same.csv").c_str()), 0);
    for (const std::string& output :
         {input, (folder.path / "same.csv").string(), (folder.path / "." / "AA.csv").string()}) {
        const auto got = prn({"--date", "870710", "-o", output, input});
        EXPECT_EQ(got.status, 2) << output;
        EXPECT_NE(got.err.find("a Market Link file never replaces its own input; nothing "
                               "written"),
                  std::string::npos)
            << got.err;
        EXPECT_EQ(folder.read("AA.csv"), kCsv);
    }
}

// A longer file is replaced whole; a file that may not be written (0444:
// kept as root too) is not replaced; modes are kept, or given by the umask.
TEST(PrnOutput, TheOutputIsReplacedWholeAndKeepsItsMode) {
    Folder folder;
    const std::string input = folder.put("AA.csv", kCsv);
    // At 5002 bytes this is far longer than the record, so an x left behind the new text would
    // show.
    const std::string longer = folder.put("QUOTES.PRN", std::string(5000, 'x') + "\r\n");
    ::chmod(longer.c_str(), 0640);
    EXPECT_EQ(prn({"--date", "870710", "-o", longer, input}).status, 0);
    EXPECT_EQ(folder.read("QUOTES.PRN"), kAa);
    EXPECT_EQ(modeOf(longer), "0640");

    const std::string locked = folder.put("LOCKED.PRN", "old\r\n");
    ::chmod(locked.c_str(), 0444);
    // The input and the date are the ones that worked just above, so it is the output's mode that
    // causes the refusal.
    const auto refused = prn({"--date", "870710", "-o", locked, input});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("LOCKED.PRN: the file may not be written (mode 0444); nothing "
                               "written"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(folder.read("LOCKED.PRN"), "old\r\n");
    EXPECT_EQ(modeOf(locked), "0444");

    // A new file gets 0666 less the bits of the umask: 022 leaves 0644 and 077 leaves 0600.
    for (const auto& [mask, mode] : {std::pair{022, "0644"}, std::pair{077, "0600"}}) {
        // The umask belongs to the whole process, so the old one is put back before the modes are
        // checked. The checks in between are EXPECT, which does not leave the loop on a failure.
        const mode_t was = ::umask(mask);
        // The mode in the name keeps the rounds apart: a file left by the first round would have
        // its mode kept in the second, instead of getting one from the umask.
        const std::string fresh = (folder.path / ("NEW" + std::string(mode) + ".PRN")).string();
        // It is set to 0664 once made, a mode that neither umask gives a new file, so an output
        // that took its mode from the umask would be noticed.
        const std::string kept = folder.put("KEPT" + std::string(mode) + ".PRN", "");
        ::chmod(kept.c_str(), 0664);
        EXPECT_EQ(prn({"--date", "870710", "-o", fresh, input}).status, 0);
        EXPECT_EQ(prn({"--date", "870710", "-o", kept, input}).status, 0);
        ::umask(was);
        EXPECT_EQ(modeOf(fresh), mode) << "umask " << mask;
        EXPECT_EQ(modeOf(kept), "0664") << "umask " << mask;
    }
}

}  // namespace
}  // namespace bvl::cli
