/*
 * Runs the whole DIF export from scripted keys and checks which datablocks reach QUOTES.DIF, under
 * which date labels and with which values. Most tests build a generated database, run bvlXptMain
 * and hand the written file to contentsOf, which turns it back into labels and cells. The
 * hand-written case compares the file byte for byte instead, because padding and the vector count
 * matter there. Messages shown on the way are found by frameWith, whose result is an index into
 * the run's frames.
 */
#include <gtest/gtest.h>

#include "dif_fixture.h"

namespace bvl::test {
namespace {

// values[i] belongs to tickers[i]. The numbers stay texts, so the tests also check their padding
// and three decimals.
struct DifContents {
    std::vector<std::string> dates;                // the heading's labels
    std::vector<std::string> tickers;              // row labels
    std::vector<std::vector<std::string>> values;  // number fields per row
};

// Reads back the cells of a file that difFileBytes wrote.
DifContents contentsOf(const std::string& bytes) {
    const auto lines = fileLines(bytes);
    DifContents c;
    // Drops the first and last character, so the text must have at least its two quote marks; the
    // heading's corner cell, just two quote marks, becomes an empty text.
    auto unquote = [](const std::string& t) { return t.substr(1, t.size() - 2); };
    // TABLE, VECTORS, TUPLES and DATA take three lines each, so the first tuple's "-1,0" is at
    // index 12.
    size_t i = 12;
    bool heading = true;
    // A tuple opens with "-1,0" and BOT. The closing "-1,0" is followed by EOD and ends the loop,
    // so the file must be complete for the look at the next line to hold.
    while (i < lines.size() && lines[i] == "-1,0" && lines[i + 1] == "BOT") {
        i += 2;
        const std::string label = unquote(lines[i + 1]);
        i += 2;
        std::vector<std::string> cells;
        // Each cell is a pair of lines. A label has its text on the second line, after "1,0"; a
        // number has its value on the first, so "0,   10.500" loses its "0," and V is passed over.
        while (i < lines.size() && lines[i] != "-1,0") {
            if (heading) {
                cells.push_back(unquote(lines[i + 1]));
            } else {
                cells.push_back(lines[i].substr(2));
            }
            i += 2;
        }
        // The first tuple holds the dates and becomes no row, so tickers and values count stocks
        // only.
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

// Both ends are included: datesFrom(5, 40) gives 36 labels.
std::vector<std::string> datesFrom(int first, int last) {
    std::vector<std::string> d;
    for (int i = first; i <= last; ++i) d.push_back(quoteDate(i));
    return d;
}

// Quotes 5 to 40 are asked for. LATE runs from 10 to 49 and EARLY from 0 to 29, so each misses one
// end; EXACT runs from 5 to 40 and shows that touching both ends is enough.
TEST(DifCollection, DatesModeSkipsDatablocksThatDoNotCoverTheRange) {
    TestMachine m;
    DifDatabase()
        .add("ALL", "D", makeQuotes(50))
        .add("LATE", "D", makeQuotes(40, 10, 10))  // first date after the start
        .add("EARLY", "D", makeQuotes(30))         // last date before the end
        .add("EXACT", "D", makeQuotes(36, 20, 5))  // exactly the range
        .install(m);
    // Option 2 takes typed tickers, each ended by Enter; the Enter on an empty entry closes the
    // list.
    const auto run =
        m.run(bvlXptMain, datesMode(quoteDate(5), quoteDate(40)) + std::vector<Key>{"2"} +
                              typed("ALL\rLATE\rEARLY\rEXACT\r\r") + toDestination());
    const int late = frameWith(run, 3, 1, "QUOTES FOR LATE NOT WITHIN SELECTED RANGE");
    // Stops the test here when the message is missing, since -1 would be used as a frame index
    // below.
    ASSERT_GE(late, 0) << run.last.dump();
    EXPECT_EQ(run.frames[late].screen.trimmedRow(3), "QUOTES FOR LATE NOT WITHIN SELECTED RANGE");
    // The refusal comes at once on Enter, and "EARLY" with its Enter is six keys, hence six frames
    // later.
    EXPECT_EQ(frameWith(run, 5, 1, "QUOTES FOR EARLY NOT WITHIN SELECTED RANGE"), late + 6);

    const DifContents c = contentsOf(m.read(m.driveC, "QUOTES.DIF"));
    EXPECT_EQ(c.tickers, (std::vector<std::string>{"ALL", "EXACT"}));
    EXPECT_EQ(c.dates, datesFrom(5, 40));
    ASSERT_EQ(c.values.size(), 2u);
    EXPECT_EQ(c.values[0].front(), "   11.250");  // quote 5 of ALL: 10 + 5 x 0.25
    EXPECT_EQ(c.values[0].back(), "   20.000");
    EXPECT_EQ(c.values[1].front(), "   20.000");
    // Quotes 5 to 40 are 40 - 5 + 1 = 36 dates.
    EXPECT_EQ(run.last.trimmedRow(1), "DIF FILE CONTAINS  2  STOCKS AND  36  DATES PER STOCK");
}

// The range covers 150 dates but a row takes 100, counted from the start of the range: quotes 10
// to 109. DEF starts at 50, so its cells run from 50 + 10 x 0.25 to 50 + 109 x 0.25.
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

// All three datablocks end at quote 264, so their newest quotes share dates. FEW has 19 quotes,
// one short of the 20 asked for, and is left out whole rather than given a shorter row.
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
    // BIG's closes are 10 + 245 x 0.25 and 10 + 264 x 0.25.
    EXPECT_EQ(c.values[0].front(), "   71.250");
    EXPECT_EQ(c.values[0].back(), "   76.000");
    EXPECT_EQ(c.values[1].front(), "  102.500");  // MID's quote 245 is its 11th
}

// Dates mode: the number of dates is the number taken from the last
// datablock read that holds quotes, whichever row gave the labels. Two
// datablocks cover 870105-870109, AAA with three dates in it, BBB with five;
// the files, and QUOTES.DIF, are written out by hand.
TEST(DifCollection, DatesModeCountsTheDatesOfTheLastDatablockRead) {
    const std::string header = " 265 , 20 , 0 ,, 0 ,, 0 , 0 \r\n";
    const std::string aaa = header +
                            "870102, 100 , 11 , 9 , 10 \r\n"
                            "870105, 100 , 11 , 9 , 10.5 \r\n"
                            "870107, 100 , 11 , 9 , 11.25 \r\n"
                            "870109, 100 , 11 , 9 , 12 \r\n"
                            "870112, 100 , 11 , 9 , 13 \r\n";
    const std::string bbb = header +
                            "870102, 200 , 24 , 19 , 20 \r\n"
                            "870105, 200 , 24 , 19 , 20.5 \r\n"
                            "870106, 200 , 24 , 19 , 21 \r\n"
                            "870107, 200 , 24 , 19 , 21.5 \r\n"
                            "870108, 200 , 24 , 19 , 22 \r\n"
                            "870109, 200 , 24 , 19 , 22.5 \r\n"
                            "870112, 200 , 24 , 19 , 23 \r\n";
    // EMP counts no quotes and its file is the header line alone. Chosen last in the first case,
    // it must neither give a row nor change the number of dates.
    const std::string directory =
        "DIF TEST, 3 \r\n"
        "AAA CORP,AAA,D, 5 ,870102,870112, 0 ,\r\n"
        "BBB CORP,BBB,D, 7 ,870102,870112, 0 ,\r\n"
        "EMPTY CORP,EMP,D, 0 ,000000,111111, 0 ,\r\n";
    // The header and the heading tuple as far as its corner cell.
    auto withCount = [](int vectors) {
        // VECTORS is the number of dates plus one for the label column, so five dates give 6 and
        // three give 4. TUPLES stays 3 in both cases: the heading and two stocks.
        return "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0," + std::to_string(vectors) +
               "\r\n\"\"\r\nTUPLES\r\n0,3\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n"
               "-1,0\r\nBOT\r\n1,0\r\n\"\"\r\n";
    };
    // Both cases use the same files and range; only the order of the tickers differs, and with it
    // the source of the labels and the date count. In the second, AAA's 11.250 of 870107 lands
    // under BBB's label 870106.
    struct Case {
        const char* what;
        const char* tickers;
        std::string dif;
        const char* contents;
    };
    const Case cases[] = {
        // The labels come from AAA; its row keeps 0 where it has no dates.
        {"fewer dates first", "AAA\rBBB\rEMP\r\r",
         withCount(6) + "1,0\r\n\"870105\"\r\n1,0\r\n\"870107\"\r\n1,0\r\n\"870109\"\r\n"
                        "1,0\r\n\"\"\r\n1,0\r\n\"\"\r\n"
                        "-1,0\r\nBOT\r\n1,0\r\n\"AAA\"\r\n0,   10.500\r\nV\r\n0,   11.250\r\nV\r\n"
                        "0,   12.000\r\nV\r\n0,    0.000\r\nV\r\n0,    0.000\r\nV\r\n"
                        "-1,0\r\nBOT\r\n1,0\r\n\"BBB\"\r\n0,   20.500\r\nV\r\n0,   21.000\r\nV\r\n"
                        "0,   21.500\r\nV\r\n0,   22.000\r\nV\r\n0,   22.500\r\nV\r\n"
                        "-1,0\r\nEOD\r\n",
         "DIF FILE CONTAINS  2  STOCKS AND  5  DATES PER STOCK"},
        // The labels come from BBB; AAA's values lie against them and its
        // row has no more cells than AAA gave dates.
        {"more dates first", "BBB\rAAA\r\r",
         withCount(4) + "1,0\r\n\"870105\"\r\n1,0\r\n\"870106\"\r\n1,0\r\n\"870107\"\r\n"
                        "-1,0\r\nBOT\r\n1,0\r\n\"BBB\"\r\n0,   20.500\r\nV\r\n0,   21.000\r\nV\r\n"
                        "0,   21.500\r\nV\r\n"
                        "-1,0\r\nBOT\r\n1,0\r\n\"AAA\"\r\n0,   10.500\r\nV\r\n0,   11.250\r\nV\r\n"
                        "0,   12.000\r\nV\r\n"
                        "-1,0\r\nEOD\r\n",
         "DIF FILE CONTAINS  2  STOCKS AND  3  DATES PER STOCK"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        m.writeConfig("C:", "0");
        m.write(m.driveC, "STOCK.DIR", directory);
        m.write(m.driveC, "AAAD.DAT", aaa);
        m.write(m.driveC, "BBBD.DAT", bbb);
        m.write(m.driveC, "EMPD.DAT", header);
        const auto run = m.run(bvlXptMain, datesMode("870105", "870109") + std::vector<Key>{"2"} +
                                               typed(c.tickers) + toDestination());
        EXPECT_EQ(m.read(m.driveC, "QUOTES.DIF"), c.dif) << c.what;
        EXPECT_GE(frameWith(run, 1, 1, c.contents), 0) << c.what << "\n" << run.last.dump();
    }
}

// A database in C:\STOCKS whose first entry, GONE, has no file, so the collection meets the error
// before it has any row or labels.
class UnreadableDatablock : public ::testing::Test {
  protected:
    void SetUp() override {
        DifDatabase db;
        db.add("GONE", "D", makeQuotes(8, 1), false)
            .add("ABC", "D", makeQuotes(8, 20))
            .add("DEF", "D", makeQuotes(8, 30));
        db.install(m);
        // Must follow install, which writes its own configuration without a folder. The copies
        // under STOCKS are the ones the export then reads, which is why the messages show that
        // path.
        m.writeConfig("C:", "\\STOCKS");
        for (const char* name : {"STOCK.DIR", "ABCD.DAT", "DEFD.DAT"})
            m.write(m.driveC, std::string("STOCKS/") + name, m.read(m.driveC, name));
    }
    TestMachine m;
};

// Count mode takes the last 4 of 8 quotes, numbers 4 to 7, so ABC's first value is 20 + 4 x 0.25 =
// 21. GONE must leave no blank row and no empty labels behind.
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
    // Beeps are counted per frame, so the error's own beep does not show up again after the x.
    EXPECT_EQ(run.frames[error + 1].beeps, 0);  // x is ignored
    const DifContents c = contentsOf(m.read(m.driveC, "QUOTES.DIF"));
    EXPECT_EQ(c.tickers, (std::vector<std::string>{"ABC", "DEF"}));
    EXPECT_EQ(c.dates, datesFrom(4, 7));  // the labels come from ABC
    EXPECT_EQ(c.values[0].front(), "   21.000");
}

// The script has no destination keys: Esc ends the export before a destination is asked for, and
// the program still hands over normally.
TEST_F(UnreadableDatablock, EscEndsWithNoFile) {
    const auto run = m.run(bvlXptMain, countMode(4) + std::vector<Key>{"1", kEsc});
    EXPECT_EQ(run.last.trimmedRow(1), "NO DIF FILE CREATED");
    EXPECT_EQ(run.end, RunEnd::Handover);
    EXPECT_FALSE(m.exists(m.driveC, "QUOTES.DIF"));
}

TEST_F(UnreadableDatablock, AFileShorterThanItsCountIsAnErrorToo) {
    // DEF's file loses its last quote line; its entry still counts 8.
    std::string def = m.read(m.driveC, "STOCKS/DEFD.DAT");
    // DEF's last quote is dated 870108, so the last "8701" is where its line begins; the header
    // and seven whole records remain.
    def.erase(def.rfind("8701"));
    m.write(m.driveC, "STOCKS/DEFD.DAT", def);
    const auto run =
        m.run(bvlXptMain, countMode(4) + std::vector<Key>{"1", kEnter, kEnter} + toDestination());
    // ABC is read between the two errors without waiting for a key, so DEF's message stands
    // exactly one frame after GONE's. If neither message appeared, this would compare -1 with 0
    // and still fail.
    EXPECT_EQ(frameWith(run, 3, 1, "ERROR IN ACCESSING QUOTES FILE C:\\STOCKS\\DEFD.DAT"),
              frameWith(run, 1, 1, "ERROR IN ACCESSING QUOTES FILE C:\\STOCKS\\GONED.DAT") + 1);
    EXPECT_EQ(contentsOf(m.read(m.driveC, "QUOTES.DIF")).tickers,
              (std::vector<std::string>{"ABC"}));
}

// Both entries count 8 quotes but have no file. Skipping every datablock must end like an abort,
// with no empty QUOTES.DIF left behind.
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
