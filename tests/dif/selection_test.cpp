#include <gtest/gtest.h>

#include <filesystem>

#include "dif_fixture.h"

namespace bvl::test {
namespace {

// The tickers of the stock rows of a DIF file, in order.
std::vector<std::string> rowTickers(const std::string& bytes) {
    const auto lines = fileLines(bytes);
    std::vector<std::string> tickers;
    bool heading = true;
    for (size_t i = 0; i + 3 < lines.size(); ++i) {
        if (lines[i] != "BOT") continue;
        if (!heading) tickers.push_back(lines[i + 2].substr(1, lines[i + 2].size() - 2));
        heading = false;
    }
    return tickers;
}

std::vector<std::string> tickersT(int from, int to) {
    std::vector<std::string> t;
    for (int i = from; i <= to; ++i) t.push_back((i < 10 ? "T0" : "T") + std::to_string(i));
    return t;
}

void expectNoFile(const TestMachine& m, const RunResult& run) {
    EXPECT_EQ(run.end, RunEnd::Handover);
    EXPECT_EQ(run.last.trimmedRow(1), "NO DIF FILE CREATED");
    EXPECT_EQ(run.last.text(12, 29, 22), "RETURNING TO MAIN MENU");
    EXPECT_FALSE(m.exists(m.driveC, "QUOTES.DIF"));
}

TEST(DifStart, UnreadableConfigurationEndsToDos) {
    TestMachine m;
    const auto run = m.run(bvlXptMain, {});
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    EXPECT_EQ(run.last.trimmedRow(1), "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS");
    EXPECT_EQ(run.last.cursorRow, 4);
}

TEST(DifStart, MissingOrEmptyDirectoryIsReportedWithThePrefix) {
    struct Case {
        const char* path;
        const char* stockDir;  // nullptr: no file
        const char* message;
    };
    const Case cases[] = {
        {"0", nullptr, "CANNOT ACCESS DATABASE ON DRIVE C:"},
        {"0", "LABEL, 0 \r\n", "CANNOT ACCESS DATABASE ON DRIVE C:"},
        {"\\STOCKS", nullptr, "CANNOT ACCESS DATABASE ON DRIVE C:\\STOCKS\\"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        m.writeConfig("C:", c.path);
        if (c.stockDir) m.write(m.driveC, "STOCK.DIR", c.stockDir);
        const auto run = m.run(bvlXptMain, {"x"});
        ASSERT_EQ(run.frames.size(), 1u);
        const Screen& s = run.frames[0].screen;
        EXPECT_EQ(s.trimmedRow(1), c.message);
        EXPECT_EQ(s.trimmedRow(2), "");
        EXPECT_EQ(s.text(3, 1, 26), "PRESS ANY KEY TO CONTINUE ");
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(run.startedProgram, "BVLHOME");
        EXPECT_EQ(run.last.text(12, 29, 22), "RETURNING TO MAIN MENU");
    }
}

TEST(DifSelection, PeriodPromptAndMenu) {
    TestMachine m;
    DifDatabase().add("ABC", "W", makeQuotes(5)).install(m);
    const auto run = m.run(bvlXptMain, countMode(5, "x") + std::vector<Key>{"w", "5", "0"});
    const Screen& s = run.frames.back().screen;
    EXPECT_EQ(run.frames[run.frames.size() - 4].beeps, 1);  // x
    EXPECT_EQ(s.text(5, 19, 43), "TYPE SAMPLING PERIOD FOR DIF DATA (D,W,M) W");
    EXPECT_EQ(s.text(10, 23, 32), "DIF FILE STOCK SELECTION OPTIONS");
    EXPECT_EQ(s.text(13, 18, 25), "1...ALL WEEKLY DATABLOCKS");
    EXPECT_EQ(s.text(14, 18, 38), "2...SELECT DATABLOCKS BY TICKER SYMBOL");
    EXPECT_EQ(s.text(15, 18, 41), "3...SELECT DATABLOCKS FROM DIRECTORY LIST");
    EXPECT_EQ(s.text(16, 18, 27), "4...DISPLAY STOCK DIRECTORY");
    EXPECT_EQ(s.text(18, 18, 30), "TYPE NUMBER OF YOUR SELECTION ");
    EXPECT_EQ(s.cursorRow, 18);
    EXPECT_EQ(s.cursorCol, 48);
    EXPECT_EQ(run.frames.back().beeps, 1);                  // 0
    EXPECT_EQ(run.frames[run.frames.size() - 2].beeps, 1);  // 5

    for (const auto& keys : {countMode(5) + std::vector<Key>{kEsc},
                             std::vector<Key>{"2"} + typed("5\r") + std::vector<Key>{kEsc}}) {
        expectNoFile(m, m.run(bvlXptMain, keys));
    }
}

TEST(DifSelection, AllOfThePeriodTakesTheFirstFiftyOfSeventyFive) {
    TestMachine m;
    DifDatabase().addDaily(75, 30).install(m);
    const auto run = m.run(bvlXptMain, countMode(5) + std::vector<Key>{"1", " "} + toDestination());
    const int limit =
        frameWith(run, 15, 1, "MORE THAN 50 DATABLOCKS FOUND - FIRST 50 WILL BE USED");
    ASSERT_GE(limit, 0) << run.last.dump();
    EXPECT_EQ(run.frames[limit].screen.text(17, 1, 26), "PRESS ANY KEY TO CONTINUE ");
    EXPECT_EQ(run.frames[limit].beeps, 1);
    const std::string file = m.read(m.driveC, "QUOTES.DIF");
    EXPECT_EQ(rowTickers(file), tickersT(1, 50));
    EXPECT_EQ(fileLines(file)[7], "0,51");
    EXPECT_EQ(fileLines(file).size(), 12u + 51 * (4 + 2 * 5) + 2);
    EXPECT_EQ(run.last.trimmedRow(1), "DIF FILE CONTAINS  50  STOCKS AND  5  DATES PER STOCK");
}

TEST(DifSelection, DatablocksWithoutQuotesAreNeverOfferedByOptionsOneAndThree) {
    TestMachine m;
    DifDatabase()
        .addEmpty("EMP", "D")
        .add("ABC", "D", makeQuotes(5))
        .add("WKY", "W", makeQuotes(5))
        .add("DEF", "D", makeQuotes(5))
        .install(m);
    const auto all = m.run(bvlXptMain, countMode(3) + std::vector<Key>{"1"} + toDestination());
    EXPECT_EQ(rowTickers(m.read(m.driveC, "QUOTES.DIF")), (std::vector<std::string>{"ABC", "DEF"}));
    EXPECT_EQ(all.end, RunEnd::Handover);

    const auto list = m.run(bvlXptMain, countMode(3) + std::vector<Key>{"3", kEnter});
    const Screen& first = list.frames[list.frames.size() - 2].screen;
    EXPECT_EQ(first.text(9, 15, 4), "ABC ");
    const Screen& second = list.frames.back().screen;
    EXPECT_EQ(second.text(10, 15, 4), "DEF ");
}

TEST(DifSelection, DirectoryListShowsItsHelpAndTakesYEnterAndE) {
    TestMachine m;
    DifDatabase()
        .add("ABC", "D", makeQuotes(5))
        .add("DEF", "D", makeQuotes(5, 20))
        .add("GHI", "D", makeQuotes(5, 30))
        .install(m);
    const auto run = m.run(
        bvlXptMain, countMode(2) + std::vector<Key>{"3", "q", "y", kEnter, "Y"} + toDestination());
    const int help = frameWith(run, 9, 15, "ABC ");
    ASSERT_GE(help, 0);
    const Screen& s = run.frames[help].screen;
    EXPECT_EQ(s.trimmedRow(1), "AT TICKER SYMBOL PROMPT, PRESS:");
    EXPECT_EQ(s.trimmedRow(2), "");
    EXPECT_EQ(s.trimmedRow(3), "'Y`  TO SELECT THE STOCK FOR THE DIF FILE");
    EXPECT_EQ(s.trimmedRow(4), "'ENTER`  TO SKIP TO NEXT STOCK IN THE DIRECTORY");
    EXPECT_EQ(s.trimmedRow(5),
              "'E`  TO EXIT DIRECTORY LIST AND COLLECT DATA FOR SELECTED STOCKS (NORMAL EXIT)");
    EXPECT_EQ(s.trimmedRow(6), "'Esc`  TO ABORT STOCK SELECTION AND RETURN TO PREVIOUS MENU");
    EXPECT_EQ(s.text(25, 16, 47), "Y - SELECT  ENTER - SKIP  E - EXIT  Esc - ABORT");
    EXPECT_EQ(s.cursorCol, 19);
    EXPECT_EQ(run.frames[help + 1].beeps, 1);  // q
    EXPECT_EQ(run.frames[help + 2].screen.trimmedRow(9), "              ABC y");
    EXPECT_EQ(run.frames[help + 2].screen.text(10, 15, 4), "DEF ");
    EXPECT_EQ(rowTickers(m.read(m.driveC, "QUOTES.DIF")), (std::vector<std::string>{"ABC", "GHI"}));

    // E with nothing chosen makes no file; after a choice it collects.
    std::filesystem::remove(m.driveC / "QUOTES.DIF");
    expectNoFile(m, m.run(bvlXptMain, countMode(2) + std::vector<Key>{"3", "e"}));
    m.run(bvlXptMain, countMode(2) + std::vector<Key>{"3", kEnter, "y", "E"} + toDestination());
    EXPECT_EQ(rowTickers(m.read(m.driveC, "QUOTES.DIF")), (std::vector<std::string>{"DEF"}));
}

TEST(DifSelection, EscInAnOptionGoesBackToTheMenuWithNothingChosen) {
    TestMachine m;
    DifDatabase().add("ABC", "D", makeQuotes(5)).add("DEF", "D", makeQuotes(5)).install(m);
    // ABC chosen in option 3, then Esc; option 2 then names only DEF.
    const auto run = m.run(bvlXptMain, countMode(2) + std::vector<Key>{"3", "y", kEsc, "2"} +
                                           typed("DEF\r\r") + toDestination());
    const int menu = frameWith(run, 10, 23, "DIF FILE STOCK SELECTION OPTIONS");
    const int again = frameWith(run, 25, 18, "PRESS ENTER ALONE AFTER LAST TICKER SYMBOL");
    ASSERT_GE(again, 0);
    EXPECT_EQ(run.frames[again - 1].screen.trimmedRow(5), "");  // the menu on a cleared screen
    EXPECT_EQ(run.frames[again - 1].screen.text(10, 23, 32), "DIF FILE STOCK SELECTION OPTIONS");
    EXPECT_LT(menu, again);
    EXPECT_EQ(rowTickers(m.read(m.driveC, "QUOTES.DIF")), (std::vector<std::string>{"DEF"}));

    // Esc at the ticker prompt also goes back to the menu.
    const auto esc = m.run(
        bvlXptMain, countMode(2) + std::vector<Key>{"2"} + typed("AB") + std::vector<Key>{kEsc});
    EXPECT_EQ(esc.frames.back().screen.text(10, 23, 32), "DIF FILE STOCK SELECTION OPTIONS");
}

TEST(DifSelection, TickerEntryTakesLowerCaseAsCapitalsAndTheSameTickerTwice) {
    TestMachine m;
    DifDatabase().add("ABC", "D", makeQuotes(4)).install(m);
    const auto run = m.run(
        bvlXptMain, countMode(2) + std::vector<Key>{"2"} + typed("abc\rABC\r\r") + toDestination());
    const int entry = frameWith(run, 25, 18, "PRESS ENTER ALONE AFTER LAST TICKER SYMBOL");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(run.frames[entry].screen.text(1, 1, 20), "ENTER TICKER SYMBOL ");
    EXPECT_EQ(run.frames[entry].screen.cursorCol, 25);
    EXPECT_EQ(run.frames[entry + 3].screen.trimmedRow(1), "ENTER TICKER SYMBOL     abc");
    EXPECT_EQ(run.frames[entry + 4].screen.text(2, 1, 20), "ENTER TICKER SYMBOL ");
    EXPECT_EQ(rowTickers(m.read(m.driveC, "QUOTES.DIF")), (std::vector<std::string>{"ABC", "ABC"}));
    const auto lines = fileLines(m.read(m.driveC, "QUOTES.DIF"));
    // Both tuples of 8 lines after the heading's 8 are alike.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 20, lines.begin() + 28),
              std::vector<std::string>(lines.begin() + 28, lines.begin() + 36));
}

TEST(DifSelection, TickerEntryRefusesATenthCharacterAndEditsWithBackspace) {
    TestMachine m;
    DifDatabase().add("ABC", "D", makeQuotes(4)).install(m);
    const auto run = m.run(bvlXptMain, countMode(2) + std::vector<Key>{"2", kBackspace} +
                                           typed("ABCDEFGHIJ") + std::vector<Key>{kBackspace, "Z"});
    EXPECT_EQ(run.frames.back().screen.trimmedRow(1), "ENTER TICKER SYMBOL     ABCDEFGHZ");
    EXPECT_EQ(run.frames[run.frames.size() - 3].beeps, 1);  // J
    EXPECT_EQ(run.totalBeeps(), 2);                         // and Backspace on nothing
}

TEST(DifSelection, ATickerNotInTheDirectoryForThePeriodIsReported) {
    TestMachine m;
    DifDatabase().add("ABC", "W", makeQuotes(4)).add("DEF", "D", makeQuotes(4)).install(m);
    const auto run = m.run(
        bvlXptMain, countMode(2) + std::vector<Key>{"2"} + typed("ABC\r") + std::vector<Key>{" "});
    const Frame& f = run.frames[run.frames.size() - 2];
    EXPECT_EQ(f.beeps, 1);
    EXPECT_EQ(f.screen.trimmedRow(2), "ABC, D IS NOT IN THE DIRECTORYPRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(f.screen.cursorRow, 3);
    EXPECT_EQ(run.frames.back().screen.text(3, 1, 20), "ENTER TICKER SYMBOL ");
}

TEST(DifSelection, HShowsTheDirectoryAndStartsTheTickerEntryAgainWithNothingChosen) {
    TestMachine m;
    DifDatabase().add("ABC", "D", makeQuotes(4)).add("H", "D", makeQuotes(4)).install(m);
    const auto run = m.run(bvlXptMain, countMode(2) + std::vector<Key>{"2"} + typed("ABC\rh\r \r"));
    const int display = frameWith(run, 2, 10, "NAME");
    ASSERT_GE(display, 0);
    EXPECT_EQ(run.frames[display].screen.text(5, 41, 1), "H");
    const Screen& again = run.frames[display + 1].screen;
    EXPECT_EQ(again.trimmedRow(1), "ENTER TICKER SYMBOL");
    EXPECT_EQ(again.trimmedRow(2), "");
    // Enter alone now: ABC was dropped with the restart, so nothing is exported.
    expectNoFile(m, run);
}

TEST(DifSelection, TheFiftyFirstTickerOrListChoiceReachesTheLimit) {
    TestMachine m;
    DifDatabase().addDaily(52, 5).install(m);
    std::string tickers;
    for (const auto& t : tickersT(1, 51)) tickers += t + "\r";
    const auto byTicker = m.run(bvlXptMain, countMode(2) + std::vector<Key>{"2"} + typed(tickers) +
                                                std::vector<Key>{" "} + toDestination());
    const int limit =
        frameWith(byTicker, 15, 1, "DIF FILE LIMIT OF 50 DATABLOCKS HAS BEEN REACHED");
    ASSERT_GE(limit, 0);
    EXPECT_EQ(byTicker.frames[limit].screen.trimmedRow(1), "");  // on a cleared screen
    EXPECT_EQ(byTicker.frames[limit].screen.text(17, 1, 26), "PRESS ANY KEY TO CONTINUE ");
    EXPECT_EQ(byTicker.frames[limit].beeps, 1);
    EXPECT_EQ(rowTickers(m.read(m.driveC, "QUOTES.DIF")), tickersT(1, 50));

    const auto fromList =
        m.run(bvlXptMain, countMode(2) + std::vector<Key>{"3"} + std::vector<Key>(51, "y") +
                              std::vector<Key>{" "} + toDestination());
    const int listLimit =
        frameWith(fromList, 15, 1, "LIMIT IS 50 DATABLOCKS - THESE 50 WILL BE USED");
    ASSERT_GE(listLimit, 0);
    EXPECT_EQ(fromList.frames[listLimit].beeps, 1);
    EXPECT_EQ(rowTickers(m.read(m.driveC, "QUOTES.DIF")), tickersT(1, 50));
}

TEST(DifSelection, CountModeNeedsTheSameLastDateAndEnoughQuotes) {
    TestMachine m;
    DifDatabase()
        .addEmpty("EMP", "D")
        .add("ABC", "D", makeQuotes(10))
        .add("FEW", "D", makeQuotes(3, 1, 7))
        .add("OLD", "D", makeQuotes(9))
        .add("WK1", "W", makeQuotes(10))
        .add("WK2", "W", makeQuotes(9))
        .install(m);
    // EMP named first: its 111111 is the reference date, it is skipped for
    // too few quotes, and the next datablock aborts the export.
    const auto run =
        m.run(bvlXptMain, countMode(5) + std::vector<Key>{"2"} + typed("EMP\rABC\r") + typed(" "));
    const Frame& skipped = run.frames[run.frames.size() - 5];
    EXPECT_EQ(skipped.screen.trimmedRow(2), "SKIPPING EMP - INSUFFICIENT QUOTES");
    const Frame& abort = run.frames.back();
    EXPECT_EQ(abort.screen.trimmedRow(10),
              "ALL DAILY DATABLOCKS MUST BE UPDATED THROUGH SAME DATE");
    EXPECT_EQ(abort.screen.text(11, 1, 55),
              "ABORTING DIF FILE CREATION - PRESS ANY KEY TO CONTINUE ");
    EXPECT_EQ(abort.beeps, 1);
    expectNoFile(m, run);

    // ABC first; FEW shares its last date but holds too few; OLD aborts.
    const auto second = m.run(
        bvlXptMain, countMode(5) + std::vector<Key>{"2"} + typed("ABC\rFEW\rOLD\r") + typed(" "));
    EXPECT_EQ(second.frames[second.frames.size() - 2].screen.trimmedRow(3),
              "SKIPPING FEW - INSUFFICIENT QUOTES");
    EXPECT_EQ(second.frames.back().screen.trimmedRow(10),
              "ALL DAILY DATABLOCKS MUST BE UPDATED THROUGH SAME DATE");

    // Option 1 meets the same: the weekly word in the message.
    const auto weekly = m.run(bvlXptMain, countMode(5, "W") + std::vector<Key>{"1"});
    EXPECT_EQ(weekly.frames.back().screen.trimmedRow(10),
              "ALL WEEKLY DATABLOCKS MUST BE UPDATED THROUGH SAME DATE");
}

TEST(DirectoryDisplay, ShowsEveryEntryInItsColumns) {
    TestMachine m;
    DifDatabase().add("ABC", "D", makeQuotes(12)).addEmpty("EMP", "W").install(m);
    const auto run = m.run(bvlXptMain, countMode(2) + std::vector<Key>{"4", " "});
    const Screen& s = run.frames[run.frames.size() - 2].screen;
    EXPECT_EQ(s.trimmedRow(1), std::string(39, ' ') + "TICKER    SAMPLING  NUMBER     LAST");
    EXPECT_EQ(s.trimmedRow(2),
              "NUMBER   NAME" + std::string(26, ' ') + "SYMBOL    PERIOD    QUOTES    UPDATE");
    EXPECT_EQ(s.trimmedRow(3), "");
    EXPECT_EQ(s.trimmedRow(4), "   1     STOCK ABC" + std::string(22, ' ') + "ABC        D" +
                                   std::string(9, ' ') + "12      870112");
    EXPECT_EQ(s.trimmedRow(5), "   2     STOCK EMP" + std::string(22, ' ') + "EMP        W" +
                                   std::string(9, ' ') + "0");
    EXPECT_EQ(s.trimmedRow(6), "");
    EXPECT_EQ(s.text(7, 1, 26), "PRESS ANY KEY TO CONTINUE ");
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(run.frames.back().screen.text(10, 23, 32), "DIF FILE STOCK SELECTION OPTIONS");
}

TEST(DirectoryDisplay, PagesOfNineteenWithAKeyAfterEach) {
    struct Case {
        int entries;
        int waits;          // key waits of the display
        int lastPageCount;  // entries on the last page
    };
    for (const Case c : {Case{38, 2, 19}, Case{40, 3, 2}, Case{19, 1, 19}, Case{1, 1, 1}}) {
        TestMachine m;
        DifDatabase().addDaily(c.entries, 3).install(m);
        const auto run = m.run(
            bvlXptMain, countMode(2) + std::vector<Key>{"4"} + std::vector<Key>(c.waits, " "));
        const size_t firstPage = run.frames.size() - 1 - static_cast<size_t>(c.waits);
        for (int p = 0; p < c.waits; ++p) {
            const Screen& s = run.frames[firstPage + static_cast<size_t>(p)].screen;
            const int onPage = p + 1 < c.waits ? 19 : c.lastPageCount;
            EXPECT_EQ(s.text(4, 1, 5), p == 0 ? "   1 " : (p == 1 ? "   20" : "   39"))
                << c.entries;
            EXPECT_NE(s.trimmedRow(3 + onPage), "") << c.entries << " page " << p;
            EXPECT_EQ(s.text(5 + onPage, 1, 26), "PRESS ANY KEY TO CONTINUE ")
                << c.entries << " page " << p << "\n"
                << s.dump();
        }
        EXPECT_EQ(run.frames.back().screen.text(10, 23, 32), "DIF FILE STOCK SELECTION OPTIONS")
            << c.entries;
    }
}

TEST(DirectoryDisplay, EscAfterAPageEndsTheDisplay) {
    TestMachine m;
    DifDatabase().addDaily(40, 3).install(m);
    const auto run = m.run(bvlXptMain, countMode(2) + std::vector<Key>{"4", kEsc});
    EXPECT_EQ(run.frames.back().screen.text(10, 23, 32), "DIF FILE STOCK SELECTION OPTIONS");
}

}  // namespace
}  // namespace bvl::test
