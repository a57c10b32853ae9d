/*
 * Tests the listing of the current database, reached with option 3 of the main screen. From the
 * list options the directory goes to the display in pages or to the printer in one run. The
 * display leads back to the main screen, the printer to the list options. In the recorded frames,
 * 0 is the main screen, 1 the list options or the message for an empty directory, and 2 the first
 * page or the printer prompt. Display and printer use the same columns, so both are compared with
 * lines built by placed.
 */
#include <gtest/gtest.h>

#include "bvlxfer.h"
#include "copy_fixture.h"

namespace bvl {
namespace {

using namespace test;

// Its 35 characters start in column 10 and so run past column 41, where the ticker belongs.
const char* const kLongName = "CONSOLIDATED INTERNATIONAL HOLDINGS";  // reaches column 44

StockDirectory numberedDirectory(int count) {
    std::vector<DirectoryEntry> entries;
    for (int i = 1; i <= count; ++i) {
        // The padding gives names and tickers one width up to 99, so that they sort in the order
        // of their numbers: T09 comes before T10.
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        entries.push_back(entryOf("STOCK " + n, "T" + n, "D", 1));
    }
    return directoryOf(entries);
}

// Puts no alternate database in place, as the listings show the current one only.
void machineWithCurrent(TestMachine& m, const StockDirectory& current) {
    m.writeConfig();
    putDatabase(m, kCurrent, current);
}

struct Placed {
    int col;
    std::string text;
};

// A line of text with its items placed at their columns (from 1).
std::string placed(const std::vector<Placed>& items) {
    std::string line;
    for (const auto& item : items) {
        // Pads with spaces up to the item's column: after " 1 " at column 3 the line has 5
        // characters, and an item at column 10 brings it to 9 first. Items must come in rising
        // columns without overlap, because resize would cut off text that reaches past the next
        // column.
        line.resize(static_cast<size_t>(item.col - 1), ' ');
        line += item.text;
    }
    return line;
}

TEST(ListOptions, ShowsItsChoicesAndLeadsBackToTheMainScreen) {
    // In the first case 4 and x are refused before 3 leads back; in the second Esc leaves at once.
    const std::vector<Key> cases[] = {{"3", "4", "x", "3"}, {"3", kEsc}};
    for (const auto& keys : cases) {
        TestMachine m;
        standardMachine(m);
        const auto run = m.run(bvlXferMain, keys);
        const Screen& s = run.frames.at(1).screen;
        expectTexts(s, {{5, 30, "SELECT LIST OPTION"},
                        {7, 25, "1...LIST DIRECTORY ON DISPLAY"},
                        {8, 25, "2...LIST DIRECTORY ON PRINTER"},
                        {9, 25, "3...RETURN TO DATABASE MENU"},
                        {12, 25, "TYPE NUMBER OF YOUR SELECTION "}});
        EXPECT_EQ(s.cursorRow, 12);
        // The prompt is 30 characters long from column 25, so the cursor waits in column 55.
        EXPECT_EQ(s.cursorCol, 55);
        EXPECT_TRUE(s.cursorVisible);
        // Frames 2 and 3 follow the refused keys. The last key leaves this screen and is checked
        // by run.last; with Esc the loop has nothing to do.
        for (size_t i = 2; i < keys.size(); ++i) {
            EXPECT_EQ(run.frames.at(i).beeps, 1);
            EXPECT_EQ(run.frames.at(i).screen, s);  // not echoed
        }
        EXPECT_TRUE(isMainScreen(run.last));
    }
}

TEST(ListOptions, AnEmptyDirectoryIsToldWithABeep) {
    TestMachine m;
    machineWithCurrent(m, directoryOf({}));
    // The 3 brings the message in place of the list options, and the space answers it.
    const auto run = m.run(bvlXferMain, typed("3 "));
    const Frame& told = run.frames.at(1);
    EXPECT_EQ(told.beeps, 1);
    expectTexts(told.screen,
                {{10, 27, "NO STOCKS IN DIRECTORY"}, {11, 27, "PRESS ANY KEY TO CONTINUE "}});
    EXPECT_EQ(told.screen.cursorCol, 53);
    EXPECT_TRUE(isMainScreen(run.last));
}

TEST(DisplayListing, ShowsTheHeadingsAndOneLinePerEntryAtTheirColumns) {
    TestMachine m;
    standardMachine(m);
    const auto run = m.run(bvlXferMain, typed("31 "));
    // Five entries fill rows 4 to 8, row 9 stays blank and the prompt is on row 10. A number has a
    // space before and after it, so its digits start one column to the right of the item's place.
    const Screen& s = run.frames.at(2).screen;
    expectTexts(s, {
                       {1, 40, "TICKER"},
                       {1, 50, "SAMPLING"},
                       {1, 60, "NUMBER"},
                       {1, 71, "LAST"},
                       {2, 1, "NUMBER"},
                       {2, 10, "NAME"},
                       {2, 40, "SYMBOL"},
                       {2, 50, "PERIOD"},
                       {2, 60, "QUOTES"},
                       {2, 70, "UPDATE"},
                       {4, 3, " 1 "},
                       {4, 10, "AMERICAN EXPRESS"},
                       {4, 41, "AXP"},
                       {4, 52, "D"},
                       {4, 61, " 5 "},
                       {4, 70, "870106"},
                       {7, 3, " 4 "},
                       {7, 10, "INTL BUSINESS MACHINES"},
                       {7, 41, "IBM"},
                       {7, 52, "W"},
                       {7, 61, " 3 "},
                       {7, 70, "870104"},
                       {10, 1, "PRESS ANY KEY TO CONTINUE "},
                   });
    EXPECT_EQ(s.trimmedRow(3), "");
    // No quotes: the count 0 and no date.
    EXPECT_EQ(s.trimmedRow(8),
              placed({{3, " 5"}, {10, "ZENITH"}, {41, "ZE"}, {52, "D"}, {61, " 0"}}));
    EXPECT_EQ(s.trimmedRow(9), "");
    EXPECT_EQ(s.cursorRow, 10);
    EXPECT_EQ(s.cursorCol, 27);
    EXPECT_TRUE(s.cursorVisible);
    // Back to the main screen, not to the list options.
    EXPECT_TRUE(isMainScreen(run.last));
}

TEST(DisplayListing, ShowsNineteenEntriesAPage) {
    struct Case {
        int entries;
        std::string keys;               // after "31"
        std::vector<int> firstOfPages;  // the entry number on row 4 of each page shown
    };
    // 19 entries just fill a page and 20 put one entry on a second. 38 fill two pages and must not
    // bring an empty third. With 40, Esc leaves after the first page although two more would
    // follow.
    const Case cases[] = {
        {19, " ", {1}},
        {20, "  ", {1, 20}},
        {38, "  ", {1, 20}},
        {40, "\x1b", {1}},
    };
    for (const auto& c : cases) {
        TestMachine m;
        machineWithCurrent(m, numberedDirectory(c.entries));
        const auto run = m.run(bvlXferMain, typed("31" + c.keys));
        // Besides the pages there are three frames: the main screen, the list options and the main
        // screen again. For 20 entries that makes 2 + 2 + 1 = 5.
        ASSERT_EQ(run.frames.size(), 2 + c.firstOfPages.size() + 1) << c.entries;
        for (size_t p = 0; p < c.firstOfPages.size(); ++p) {
            const Screen& page = run.frames[2 + p].screen;
            const int first = c.firstOfPages[p];
            // A full page has entries on rows 4 to 22, a blank row 23 and the prompt on row 24.
            // The second page of 20 entries has 1 entry: it is on row 4, row 5 is blank and the
            // prompt is on row 6.
            const int shown = std::min(19, c.entries - first + 1);
            expectTexts(page, {{2, 10, "NAME"}, {4, 3, " " + std::to_string(first) + " "}});
            const int last = first + shown - 1;
            expectTexts(page, {{3 + shown, 3, " " + std::to_string(last) + " "},
                               {5 + shown, 1, "PRESS ANY KEY TO CONTINUE "}});
            EXPECT_EQ(page.trimmedRow(4 + shown), "") << c.entries;
        }
        EXPECT_TRUE(isMainScreen(run.last)) << c.entries;
    }
}

TEST(DisplayListing, ALongNamePushesTheTickerToTheNextRow) {
    TestMachine m;
    machineWithCurrent(
        m, directoryOf({entryOf(kLongName, "CIH", "D", 2), entryOf("ZENITH", "ZE", "D", 0)}));
    const auto run = m.run(bvlXferMain, typed("31"));
    const Screen& s = run.frames.at(2).screen;
    EXPECT_EQ(s.trimmedRow(4), placed({{3, " 1 "}, {10, kLongName}}));
    // The rest of the entry keeps its columns one row down, so this entry takes two rows and
    // ZENITH moves to row 6.
    EXPECT_EQ(s.trimmedRow(5), placed({{41, "CIH"}, {52, "D"}, {61, " 2 "}, {70, "870103"}}));
    expectTexts(s, {{6, 10, "ZENITH"}, {8, 1, "PRESS ANY KEY TO CONTINUE "}});
}

TEST(PrinterListing, PrintsAllEntriesAtTheDisplayColumnsAndComesBackToTheListOptions) {
    TestMachine m;
    machineWithCurrent(
        m, directoryOf({entryOf("AMERICAN EXPRESS", "AXP", "D", 5),
                        entryOf(kLongName, "CIH", "D", 2), entryOf("ZENITH", "ZE", "D", 0)}));
    const auto run = m.run(bvlXferMain, typed("32x\r"));
    // Frames: main screen, list options, prompt, the wait after x, and the list options again. The
    // x does not count as the Enter that the prompt asks for.
    ASSERT_EQ(run.frames.size(), 5u);
    const Screen& prepare = run.frames[2].screen;
    EXPECT_EQ(prepare.trimmedRow(13), "PREPARE PRINTER - PRESS ENTER WHEN READY");
    // Printed lines are compared whole, trailing spaces included, so the line for ZENITH ends in "
    // 0 " here.
    const std::vector<std::string> expected = {
        placed({{40, "TICKER"}, {50, "SAMPLING"}, {60, "NUMBER"}, {71, "LAST"}}),
        placed({{1, "NUMBER"},
                {10, "NAME"},
                {40, "SYMBOL"},
                {50, "PERIOD"},
                {60, "QUOTES"},
                {70, "UPDATE"}}),
        "",
        placed({{3, " 1 "},
                {10, "AMERICAN EXPRESS"},
                {41, "AXP"},
                {52, "D"},
                {61, " 5 "},
                {70, "870106"}}),
        placed({{3, " 2 "}, {10, kLongName}}),
        placed({{41, "CIH"}, {52, "D"}, {61, " 2 "}, {70, "870103"}}),
        placed({{3, " 3 "}, {10, "ZENITH"}, {41, "ZE"}, {52, "D"}, {61, " 0 "}}),
    };
    EXPECT_EQ(m.printer.lines, expected);
    expectTexts(run.frames[4].screen, {{5, 30, "SELECT LIST OPTION"}});
    EXPECT_EQ(run.frames[4].beeps, 0);
}

TEST(PrinterListing, AWholeDirectoryIsPrintedInOneRunWithoutPauses) {
    TestMachine m;
    machineWithCurrent(m, numberedDirectory(40));
    const auto run = m.run(bvlXferMain, typed("32\r"));
    // Two heading lines, a blank one and 40 entries make 43: the headings are not repeated after
    // 19 entries as they are on the display.
    ASSERT_EQ(m.printer.lines.size(), 43u);
    EXPECT_EQ(
        m.printer.lines.back(),
        placed(
            {{3, " 40 "}, {10, "STOCK 40"}, {41, "T40"}, {52, "D"}, {61, " 1 "}, {70, "870102"}}));
    expectTexts(run.frames.back().screen, {{5, 30, "SELECT LIST OPTION"}});
}

TEST(PrinterListing, APrinterThatIsNotReadyIsToldAndTheProgramGoesOn) {
    TestMachine m;
    standardMachine(m);
    m.printer.ready = false;
    // Enter answers the prompt and meets the printer that is not ready, the space dismisses the
    // message, and 1 asks for the display listing.
    const auto run = m.run(bvlXferMain, typed("32\r 1"));
    const Frame& told = run.frames.at(3);
    EXPECT_EQ(told.beeps, 1);
    expectTexts(told.screen, {{13, 1, "PREPARE PRINTER - PRESS ENTER WHEN READY"},
                              {14, 1, "PRINTER NOT READY - PRESS ANY KEY TO CONTINUE "}});
    EXPECT_TRUE(m.printer.lines.empty());
    expectTexts(run.frames.at(4).screen, {{5, 30, "SELECT LIST OPTION"}});
    // The list options still work: 1 shows the listing.
    expectTexts(run.last, {{4, 10, "AMERICAN EXPRESS"}});
}

}  // namespace
}  // namespace bvl
