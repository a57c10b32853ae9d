// What the collection reads of a datablock file: line 1 passed over whatever
// it holds, then the records only as far as the range needs them. Files that
// other programs of the suite wrote, and files that end early after the
// range, are exported; a record that is read and broken is an error.
#include <gtest/gtest.h>

#include "database.h"
#include "dif_fixture.h"
#include "quote_collection.h"

namespace bvl::test {
namespace {

// The row labels of a DIF file and the first number of each row.
std::vector<std::pair<std::string, std::string>> rowsOf(const std::string& bytes) {
    const auto lines = fileLines(bytes);
    std::vector<std::pair<std::string, std::string>> rows;
    for (size_t i = 12; i + 5 < lines.size(); ++i)
        if (lines[i] == "BOT" && lines[i + 3].rfind("0,", 0) == 0)
            rows.emplace_back(lines[i + 2].substr(1, lines[i + 2].size() - 2),
                              lines[i + 3].substr(2));
    return rows;
}

std::string quotesText(const std::vector<QuoteRecord>& quotes) {
    std::string bytes;
    for (const auto& q : quotes) bytes += quoteLine(q);
    return bytes;
}

std::string header() {
    return headerLine(DatablockHeader{});
}

// ABC holds 30 quotes by its entry and its file is `bytes`; DEF is whole.
// Both are exported with all daily datablocks.
RunResult exportWith(TestMachine& m, const std::string& bytes, const std::vector<Key>& range) {
    DifDatabase()
        .add("ABC", "D", makeQuotes(30, 10), false)
        .add("DEF", "D", makeQuotes(30, 50))
        .install(m);
    m.write(m.driveC, "ABCD.DAT", bytes);
    return m.run(bvlXptMain, range + std::vector<Key>{"1"} + toDestination());
}

using Rows = std::vector<std::pair<std::string, std::string>>;

TEST(DatablockOfAnotherProgram, LineOneIsPassedOverWhateverItHolds) {
    const char* headers[] = {
        "HEADER WRITTEN BY ANOTHER PROGRAM\r\n",
        " 265 , 20 , 0 ,X, 0 ,Y, 0 \r\n",  // seven items
        "\r\n",
    };
    for (const char* first : headers) {
        TestMachine m;
        const auto run = exportWith(m, first + quotesText(makeQuotes(30, 10)), countMode(5));
        EXPECT_EQ(frameWith(run, 1, 1, "ERROR IN ACCESSING"), -1) << first;
        EXPECT_EQ(rowsOf(m.read(m.driveC, "QUOTES.DIF")),
                  (Rows{{"ABC", "   16.250"}, {"DEF", "   56.250"}}))
            << first;
    }
}

TEST(DatablockOfAnotherProgram, DatesModeStopsAtTheFirstRecordAfterTheRange) {
    // Quotes 0-11 and then a broken line: the range 2-10 ends at quote 11.
    const std::string bytes =
        header() + quotesText(makeQuotes(12, 10)) + "GARBAGE THAT IS NO QUOTE\r\n";
    TestMachine m;
    const auto run = exportWith(m, bytes, datesMode(quoteDate(2), quoteDate(10)));
    EXPECT_EQ(frameWith(run, 1, 1, "ERROR IN ACCESSING"), -1) << run.last.dump();
    EXPECT_EQ(rowsOf(m.read(m.driveC, "QUOTES.DIF")),
              (Rows{{"ABC", "   10.500"}, {"DEF", "   50.500"}}));
}

TEST(DatablockOfAnotherProgram, AFileThatEndsRightAfterTheRangeIsExported) {
    const std::string bytes = header() + quotesText(makeQuotes(11, 10));  // quotes 0-10 of 30
    TestMachine m;
    exportWith(m, bytes, datesMode(quoteDate(2), quoteDate(9)));
    EXPECT_EQ(rowsOf(m.read(m.driveC, "QUOTES.DIF")).size(), 2u);
}

TEST(DatablockOfAnotherProgram, ARecordThatIsReadAndBrokenIsAnError) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<Key> range;
    } cases[] = {
        {"in the range",
         header() + quotesText(makeQuotes(5, 10)) + "8701XX, 1 , 2 ,x, 4 \r\n" +
             quotesText(makeQuotes(24, 11, 6)),
         datesMode(quoteDate(2), quoteDate(10))},
        {"before the range", header() + "870101,1\r\n" + quotesText(makeQuotes(29, 10, 1)),
         datesMode(quoteDate(2), quoteDate(10))},
        {"the file ends inside the range", header() + quotesText(makeQuotes(8, 10)),
         datesMode(quoteDate(2), quoteDate(10))},
        {"count mode: fewer records than counted", header() + quotesText(makeQuotes(29, 10)),
         countMode(5)},
        {"no line 1", "", countMode(5)},
    };
    for (const auto& c : cases) {
        TestMachine m;
        const auto run = exportWith(m, c.bytes, c.range);
        EXPECT_GE(frameWith(run, 1, 1, "ERROR IN ACCESSING QUOTES FILE C:ABCD.DAT"), 0)
            << c.what << "\n"
            << run.last.dump();
    }
}

// The quotes are taken with each datablock's entry as STOCK.DIR holds it
// when they are read, under the database's lock: a datablock that another
// program updated after the selection gives its newest quote, and one that
// another program holds keeps the export from reading a half-done change.
TEST(DifCollectionReading, QuotesAreTakenWithTheEntryAsItIsNow) {
    TestMachine m;
    DifDatabase db;
    db.add("ABC", "D", makeQuotes(31, 10)).install(m);
    const SelectionList stale{{{"ABC", 30}}, std::nullopt};
    const DateRange lastTwo{RangeMode::Count, "", "", 2};
    QuoteTable table;
    Collection outcome = Collection::NoFile;
    m.run(
        [&](Services& services) {
            outcome =
                collectQuotes(services.console, services.files, stale, lastTwo, "D", "C:", table);
        },
        {});
    ASSERT_EQ(outcome, Collection::Done);
    EXPECT_EQ(table.dates[1], quoteDate(30));

    m.files.setLockWait(std::chrono::milliseconds(0));
    auto other = DatabaseChange::begin(m.files, "C:", "OTHER");
    ASSERT_TRUE(other);
    const auto run = m.run(
        [&](Services& services) {
            outcome =
                collectQuotes(services.console, services.files, stale, lastTwo, "D", "C:", table);
        },
        {" "});
    EXPECT_EQ(outcome, Collection::NoFile);
    EXPECT_EQ(run.frames.at(0).screen.trimmedRow(1), "DATABASE IN USE BY ANOTHER PROGRAM");
}

}  // namespace
}  // namespace bvl::test
