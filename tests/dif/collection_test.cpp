#include <gtest/gtest.h>

#include "dif_fixture.h"

namespace bvl::test {
namespace {

struct DifContents {
    std::vector<std::string> dates;                // the heading's labels
    std::vector<std::string> tickers;              // row labels
    std::vector<std::vector<std::string>> values;  // number fields per row
};

// Reads back the cells of a file that difFileBytes wrote.
DifContents contentsOf(const std::string& bytes) {
    const auto lines = fileLines(bytes);
    DifContents c;
    auto unquote = [](const std::string& t) { return t.substr(1, t.size() - 2); };
    size_t i = 12;
    bool heading = true;
    while (i < lines.size() && lines[i] == "-1,0" && lines[i + 1] == "BOT") {
        i += 2;
        const std::string label = unquote(lines[i + 1]);
        i += 2;
        std::vector<std::string> cells;
        while (i < lines.size() && lines[i] != "-1,0") {
            if (heading) {
                cells.push_back(unquote(lines[i + 1]));
            } else {
                cells.push_back(lines[i].substr(2));
            }
            i += 2;
        }
        if (heading) {
            c.dates = cells;
        } else {
            c.tickers.push_back(label);
            c.values.push_back(cells);
        }
        heading = false;
    }
    return c;
}

std::vector<std::string> datesFrom(int first, int last) {
    std::vector<std::string> d;
    for (int i = first; i <= last; ++i) d.push_back(quoteDate(i));
    return d;
}

TEST(DifCollection, DatesModeSkipsDatablocksThatDoNotCoverTheRange) {
    TestMachine m;
    DifDatabase()
        .add("ALL", "D", makeQuotes(50))
        .add("LATE", "D", makeQuotes(40, 10, 10))  // first date after the start
        .add("EARLY", "D", makeQuotes(30))         // last date before the end
        .add("EXACT", "D", makeQuotes(36, 20, 5))  // exactly the range
        .install(m);
    const auto run =
        m.run(bvlXptMain, datesMode(quoteDate(5), quoteDate(40)) + std::vector<Key>{"2"} +
                              typed("ALL\rLATE\rEARLY\rEXACT\r\r") + toDestination());
    const int late = frameWith(run, 3, 1, "QUOTES FOR LATE NOT WITHIN SELECTED RANGE");
    ASSERT_GE(late, 0) << run.last.dump();
    EXPECT_EQ(run.frames[late].screen.trimmedRow(3), "QUOTES FOR LATE NOT WITHIN SELECTED RANGE");
    EXPECT_EQ(frameWith(run, 5, 1, "QUOTES FOR EARLY NOT WITHIN SELECTED RANGE"), late + 6);

    const DifContents c = contentsOf(m.read(m.driveC, "QUOTES.DIF"));
    EXPECT_EQ(c.tickers, (std::vector<std::string>{"ALL", "EXACT"}));
    EXPECT_EQ(c.dates, datesFrom(5, 40));
    ASSERT_EQ(c.values.size(), 2u);
    EXPECT_EQ(c.values[0].front(), "   11.250");  // quote 5 of ALL: 10 + 5 x 0.25
    EXPECT_EQ(c.values[0].back(), "   20.000");
    EXPECT_EQ(c.values[1].front(), "   20.000");
    EXPECT_EQ(run.last.trimmedRow(1), "DIF FILE CONTAINS  2  STOCKS AND  36  DATES PER STOCK");
}

TEST(DifCollection, ARangeOfOneHundredFiftyQuotesGivesTheFirstHundred) {
    TestMachine m;
    DifDatabase().add("ABC", "D", makeQuotes(200)).add("DEF", "D", makeQuotes(200, 50)).install(m);
    m.run(bvlXptMain,
          datesMode(quoteDate(10), quoteDate(159)) + std::vector<Key>{"1"} + toDestination());
    const DifContents c = contentsOf(m.read(m.driveC, "QUOTES.DIF"));
    EXPECT_EQ(c.dates, datesFrom(10, 109));
    ASSERT_EQ(c.values.size(), 2u);
    EXPECT_EQ(c.values[1].size(), 100u);
    EXPECT_EQ(c.values[1].front(), "   52.500");
    EXPECT_EQ(c.values[1].back(), "   77.250");  // quote 109
}

TEST(DifCollection, CountModeTakesTheNewestQuotesOldestFirst) {
    TestMachine m;
    DifDatabase()
        .add("BIG", "D", makeQuotes(265))
        .add("FEW", "D", makeQuotes(19, 5, 246))
        .add("MID", "D", makeQuotes(30, 100, 235))
        .install(m);
    const auto run =
        m.run(bvlXptMain, countMode(20) + std::vector<Key>{"3", "y", "y", "y"} + toDestination());
    EXPECT_GE(frameWith(run, 11, 1, "SKIPPING FEW - INSUFFICIENT QUOTES"), 0) << run.last.dump();
    const DifContents c = contentsOf(m.read(m.driveC, "QUOTES.DIF"));
    EXPECT_EQ(c.tickers, (std::vector<std::string>{"BIG", "MID"}));
    EXPECT_EQ(c.dates, datesFrom(245, 264));  // records 246 to 265
    EXPECT_EQ(c.values[0].front(), "   71.250");
    EXPECT_EQ(c.values[0].back(), "   76.000");
    EXPECT_EQ(c.values[1].front(), "  102.500");  // MID's quote 245 is its 11th
}

class UnreadableDatablock : public ::testing::Test {
  protected:
    void SetUp() override {
        DifDatabase db;
        db.add("GONE", "D", makeQuotes(8, 1), false)
            .add("ABC", "D", makeQuotes(8, 20))
            .add("DEF", "D", makeQuotes(8, 30));
        db.install(m);
        m.writeConfig("C:", "\\STOCKS");
        for (const char* name : {"STOCK.DIR", "ABCD.DAT", "DEFD.DAT"})
            m.write(m.driveC, std::string("STOCKS/") + name, m.read(m.driveC, name));
    }
    TestMachine m;
};

TEST_F(UnreadableDatablock, EnterLeavesItOutAndTheNextDatablockTakesItsRow) {
    const auto run =
        m.run(bvlXptMain, countMode(4) + std::vector<Key>{"1", "x", kEnter} + toDestination());
    const int error = frameWith(run, 1, 1, "ERROR IN ACCESSING QUOTES FILE ");
    ASSERT_GE(error, 0) << run.last.dump();
    const Frame& f = run.frames[error];
    EXPECT_EQ(f.screen.trimmedRow(1), "ERROR IN ACCESSING QUOTES FILE C:\\STOCKS\\GONED.DAT");
    EXPECT_EQ(f.screen.trimmedRow(2),
              "PRESS ENTER TO SKIP TO NEXT STOCK OR Esc TO ABORT DIF FILE CREATION");
    EXPECT_EQ(f.screen.text(25, 19, 42), "COLLECTING DATA FOR DIF FILE - PLEASE WAIT");
    EXPECT_EQ(f.beeps, 1);
    EXPECT_EQ(run.frames[error + 1].beeps, 0);  // x is ignored
    const DifContents c = contentsOf(m.read(m.driveC, "QUOTES.DIF"));
    EXPECT_EQ(c.tickers, (std::vector<std::string>{"ABC", "DEF"}));
    EXPECT_EQ(c.dates, datesFrom(4, 7));  // the labels come from ABC
    EXPECT_EQ(c.values[0].front(), "   21.000");
}

TEST_F(UnreadableDatablock, EscEndsWithNoFile) {
    const auto run = m.run(bvlXptMain, countMode(4) + std::vector<Key>{"1", kEsc});
    EXPECT_EQ(run.last.trimmedRow(1), "NO DIF FILE CREATED");
    EXPECT_EQ(run.end, RunEnd::Handover);
    EXPECT_FALSE(m.exists(m.driveC, "QUOTES.DIF"));
}

TEST_F(UnreadableDatablock, AFileShorterThanItsCountIsAnErrorToo) {
    // DEF's file loses its last quote line; its entry still counts 8.
    std::string def = m.read(m.driveC, "STOCKS/DEFD.DAT");
    def.erase(def.rfind("8701"));
    m.write(m.driveC, "STOCKS/DEFD.DAT", def);
    const auto run =
        m.run(bvlXptMain, countMode(4) + std::vector<Key>{"1", kEnter, kEnter} + toDestination());
    EXPECT_EQ(frameWith(run, 3, 1, "ERROR IN ACCESSING QUOTES FILE C:\\STOCKS\\DEFD.DAT"),
              frameWith(run, 1, 1, "ERROR IN ACCESSING QUOTES FILE C:\\STOCKS\\GONED.DAT") + 1);
    EXPECT_EQ(contentsOf(m.read(m.driveC, "QUOTES.DIF")).tickers,
              (std::vector<std::string>{"ABC"}));
}

TEST(DifCollection, NoFileWhenEveryChosenDatablockFails) {
    TestMachine m;
    DifDatabase()
        .add("ONE", "D", makeQuotes(8), false)
        .add("TWO", "D", makeQuotes(8), false)
        .install(m);
    const auto run = m.run(bvlXptMain, countMode(4) + std::vector<Key>{"1", kEnter, kEnter});
    EXPECT_EQ(run.last.trimmedRow(1), "NO DIF FILE CREATED");
    EXPECT_FALSE(m.exists(m.driveC, "QUOTES.DIF"));
}

}  // namespace
}  // namespace bvl::test
