/*
 * Runs the copy program on scripted keys and checks how a datablock is picked: typing the ticker
 * symbol, choosing a sampling period, cancelling, listing the directory and refusing what cannot
 * be copied. A run records one frame at each wait for a key, so frames[n] is the screen after n
 * keys, and the tests find a frame by counting the keys typed before it. The databases are put on
 * a test machine before the run. The last test calls chooseDatablock itself, through a device that
 * also records the screens shown between key waits.
 */
#include "choose_datablock.h"

#include <gtest/gtest.h>

#include "bvlxfer.h"
#include "copy_fixture.h"
#include "database.h"

namespace bvl {
namespace {

using namespace test;

const char* const kTickerPrompt = "ENTER TICKER SYMBOL OF STOCK TO BE COPIED ";
const char* const kDrivePrompt = "TYPE LETTER OF ALTERNATE DATABASE DRIVE (A-F) ";

// The standard machine with these entries added to the current database.
void machineWith(TestMachine& m, const std::vector<DirectoryEntry>& more) {
    standardMachine(m);
    // The whole database is written again, so that an added entry gets its datablock file as well
    // as its line in STOCK.DIR.
    StockDirectory current = currentDirectory();
    for (const auto& e : more) insertEntry(current, e);
    putDatabase(m, kCurrent, current);
}

TEST(ChooseDatablock, TheSymbolIsTakenInCapitalsWithoutBlanksAndEndsAtItsEighthCharacter) {
    struct Case {
        std::string symbol;
        int row;
        int col;
        const char* shown;  // after the symbol
    };
    // A blank is dropped from the symbol but still counts toward the eight characters, and the
    // eighth ends the entry without Enter. IBM has the periods D and W and so leads to the period
    // question, while AXP has one and goes straight to the drive prompt.
    const Case cases[] = {
        {"i b m\r", 11, 15, "TYPE SAMPLING PERIOD (D,W) "},
        {" Axp \r", 10, 1, kDrivePrompt},
        {"abcdefgh", 10, 1, kDrivePrompt},
        // Eight characters with a blank: ABCDEFG, which has no quotes.
        {"ABC DEFG", 25, 10, "THERE ARE NO QUOTES IN STOCK DATABLOCK ABCDEFG,W"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        // One symbol is the first seven letters of the other, so a character lost or added would
        // pick the wrong entry and show a different text.
        machineWith(
            m, {entryOf("ABC CORP", "ABCDEFGH", "D", 2), entryOf("ABC CORP", "ABCDEFG", "W", 0)});
        const auto keys = typed("1" + c.symbol);
        const auto run = m.run(bvlXferMain, keys);
        ASSERT_EQ(run.frames.size(), keys.size() + 1) << c.symbol;
        expectTexts(run.frames.back().screen, {{c.row, c.col, c.shown}});
        // Echoed from column 57 as typed, small letters included.
        const Screen& typing = run.frames[keys.size() - 1].screen;
        // The frame looked at is the one before the last key, so that key is cut from the expected
        // echo. For "i b m" and Enter it is frames[6], with five characters echoed.
        const std::string echoed = c.symbol.substr(0, c.symbol.size() - 1);
        expectTexts(typing, {{10, 15, kTickerPrompt}, {10, 57, echoed}});
    }
}

TEST(ChooseDatablock, BackspaceEditsTheSymbolAndOtherKeysBeep) {
    TestMachine m;
    standardMachine(m);
    const std::vector<Key> keys = {
        "1",    kBackspace, "I", "B", "X", kBackspace, extendedKey(kScanLeft),
        "\x01", "\x7f",     "M", "\r"};
    const auto run = m.run(bvlXferMain, keys);
    // Entry i belongs to the frame after i keys. Backspace on an empty entry beeps (2), as do the
    // cursor key and the two control characters (7 to 9).
    const std::vector<int> beeps = {0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0};
    ASSERT_EQ(run.frames.size(), beeps.size());
    for (size_t i = 0; i < beeps.size(); ++i) EXPECT_EQ(run.frames[i].beeps, beeps[i]) << i;
    // After six keys the X has been typed and removed: IB stands in columns 57 and 58, column 59
    // is blank again and the cursor waits there.
    const Screen& edited = run.frames[6].screen;
    EXPECT_EQ(edited.text(10, 57, 3), "IB ");
    EXPECT_EQ(edited.cursorCol, 59);
    // The refused keys left nothing in the symbol: M completes IBM, which has two periods to
    // choose from.
    expectTexts(run.last, {{11, 15, "TYPE SAMPLING PERIOD (D,W) "}});
}

TEST(ChooseDatablock, ASamplingPeriodIsAskedForWhenTheTickerHasMoreThanOne) {
    struct Case {
        std::vector<DirectoryEntry> ibm;  // the current database's IBM entries
        std::vector<Key> periodKeys;
        const char* question;
        const char* copied;  // the datablock that reaches the alternate database
    };
    auto ibm = [](const char* period, int quotes) {
        return entryOf("INTL BUSINESS MACHINES", "IBM", period, quotes);
    };
    // The prompt offers the periods in the directory's order, so W stored before D gives (W,D).
    // The comma and parentheses printed in it are no answers and beep, as does M where IBM has no
    // such entry. Small letters are taken.
    const Case cases[] = {
        {{ibm("D", 6), ibm("W", 3)}, {"M", ",", "(", ")", "w"}, "(D,W) ", "IBMW.DAT"},
        {{ibm("D", 6), ibm("W", 3)}, {"D"}, "(D,W) ", "IBMD.DAT"},
        {{ibm("D", 6), ibm("W", 3), ibm("M", 2)}, {"m"}, "(D,W,M) ", "IBMM.DAT"},
        {{ibm("W", 3), ibm("D", 6)}, {"d"}, "(W,D) ", "IBMD.DAT"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        putDatabase(m, kCurrent,
                    directoryOf({entryOf("AMERICAN EXPRESS", "AXP", "D", 5), c.ibm[0], c.ibm[1]}));
        if (c.ibm.size() > 2) {
            StockDirectory three = savedDirectory(m, kCurrent);
            three.entries.push_back(c.ibm[2]);
            putDatabase(m, kCurrent, three);
        }
        // Empty, so that the one entry found here after the run must be the copied datablock.
        putDatabase(m, kAlternate, directoryOf({}));
        const auto keys = typed("1IBM\r") + c.periodKeys + typed("BSTOCKS\r");
        const auto run = m.run(bvlXferMain, keys);
        // The option, three letters and Enter are five keys, so frame 5 asks the question.
        const Frame& asked = run.frames.at(5);
        const std::string question = std::string("TYPE SAMPLING PERIOD ") + c.question;
        expectTexts(asked.screen, {{11, 15, question}});
        EXPECT_EQ(asked.screen.cursorCol, 15 + static_cast<int>(question.size()));
        // All period keys but the last are wrong ones. With five keys, frames 6 to 9 beep and
        // frame 10 shows the drive prompt; with one key the loop checks nothing.
        for (size_t i = 1; i < c.periodKeys.size(); ++i)
            EXPECT_EQ(run.frames.at(5 + i).beeps, 1) << c.question << i;
        const Screen& chosen = run.frames.at(5 + c.periodKeys.size()).screen;
        EXPECT_EQ(chosen.text(10, 1, 46), kDrivePrompt);
        const auto saved = savedDirectory(m, kAlternate);
        ASSERT_EQ(saved.entries.size(), 1u) << c.question;
        EXPECT_EQ(saved.entries[0].ticker + saved.entries[0].period + ".DAT", c.copied);
        EXPECT_TRUE(m.exists(m.driveB, std::string("STOCKS/") + c.copied));
    }
}

TEST(ChooseDatablock, EscEnterOrOnlyBlanksCancelTheChoice) {
    // Option 2 asks for the alternate drive and path before the symbol, so in the last case Esc is
    // typed at the symbol prompt, after both were given.
    const std::vector<Key> cases[] = {typed("1\r"),
                                      typed("1   \r"),
                                      {"1", kEsc},
                                      typed("1IBM\r") + std::vector<Key>{kEsc},
                                      typed("2BSTOCKS\r") + std::vector<Key>{kEsc}};
    for (const auto& keys : cases) expectCancelledToMainScreen(keys);
}

TEST(ChooseDatablock, RefusedSymbolsAreToldOnRow25AndANewSymbolIsAskedFor) {
    struct Case {
        std::string keys;
        std::string message;
        bool changing = false;  // another program's change holds the database
    };
    const Case cases[] = {
        {"xyz\r", "TICKER SYMBOL XYZ IS NOT IN THE DIRECTORY"},
        {"ze\r", "THERE ARE NO QUOTES IN STOCK DATABLOCK ZE,D"},
        {"ibm\rw", "THERE ARE NO QUOTES IN STOCK DATABLOCK IBM,W"},
        {"hou\r", "FILE FOR STOCK DATABLOCK HOU,D IS NOT ON DRIVE C:"},
        {"axp\r", "FILE FOR STOCK DATABLOCK AXP,D IS NOT ON DRIVE C:"},
        {"ibm\rd", "DATABASE IN USE BY ANOTHER PROGRAM - CANNOT COPY DATABLOCK", true},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        StockDirectory current = currentDirectory();
        // IBM keeps both entries, so the period is still asked for, and W is refused only once it
        // has been chosen.
        current.entries[3].quoteCount = 0;  // IBM W
        putDatabase(m, kCurrent, current);
        std::filesystem::remove(m.driveC / "HOUD.DAT");
        // This file is there, but holds a default header and one line of a date and four numbers.
        // The message expected is the same as for the missing HOUD.DAT.
        m.write(m.driveC, "AXPD.DAT", headerLine(DatablockHeader{}) + "870102, 1 , 2 , 3 , 4 \r\n");
        // The test itself holds the other change for the whole run, so waiting for it to end would
        // be in vain.
        m.files.setLockWait(std::chrono::milliseconds(0));
        // Declared outside the if and after m, so the change lasts through the run and ends before
        // the machine it works on is destroyed.
        std::optional<DatabaseChange> other;
        if (c.changing) other.emplace(std::move(*DatabaseChange::begin(m.files, "C:", "OTHER")));
        const auto keys = typed("1" + c.keys);
        // The extra keys are typed after the refusal, so the refusal itself is the frame after
        // keys.size() keys.
        const auto run = m.run(bvlXferMain, keys + typed("gm"));
        const Frame& told = run.frames.at(keys.size());
        EXPECT_EQ(told.beeps, 1) << c.message;
        EXPECT_EQ(told.screen.trimmedRow(25), std::string(9, ' ') + c.message);
        // Both the symbol and the period question on row 11 are cleared: a refusal at the period
        // goes back to the symbol, not to the question.
        EXPECT_EQ(told.screen.text(10, 57, 9), std::string(9, ' ')) << c.message;
        EXPECT_EQ(told.screen.trimmedRow(11), "") << c.message;
        expectTexts(told.screen, {{10, 15, kTickerPrompt}});
        EXPECT_EQ(told.screen.cursorRow, 10);
        EXPECT_EQ(told.screen.cursorCol, 57);
        EXPECT_TRUE(told.screen.cursorVisible);
        // The new symbol starts from an empty entry.
        EXPECT_EQ(run.last.text(10, 57, 3), "gm ") << c.message;
    }
}

TEST(ChooseDatablock, AMessageNamingALongPathEndsAtTheRowsEndAndLeavesNothingBehind) {
    TestMachine m;
    const std::string path = "\\BROKERAGE\\PORTFOLIO\\ARCHIVE87";  // 30 characters
    m.writeConfig("C:", path);
    putDatabase(m, "C:" + path + "\\", currentDirectory());
    std::filesystem::remove(m.driveC / "BROKERAGE/PORTFOLIO/ARCHIVE87/HOUD.DAT");
    const auto run = m.run(bvlXferMain, typed("1HOU\rXYZ\r"));
    // The text up to C: has 49 characters, the path 30 and the closing backslash one, 80 in all.
    // From column 10 only 71 fit on the row, so the last nine are cut.
    const std::string missing = "FILE FOR STOCK DATABLOCK HOU,D IS NOT ON DRIVE C:" + path + "\\";
    const Screen& first = run.frames.at(5).screen;
    EXPECT_EQ(first.rowText(25), std::string(9, ' ') + missing.substr(0, 71));
    // The second message is shorter, so anything left of the first would show up behind it.
    EXPECT_EQ(run.last.trimmedRow(25),
              std::string(9, ' ') + "TICKER SYMBOL XYZ IS NOT IN THE DIRECTORY");
}

TEST(ChooseDatablock, HShowsTheDirectoryBeingChosenFromUnlessADatablockHExists) {
    struct Case {
        std::string keys;
        const char* firstListed;
    };
    // Option 1 chooses from the current database and option 2 from the alternate one, and the
    // first name listed tells which of them is shown.
    const Case cases[] = {{"1H\r", "AMERICAN EXPRESS"}, {"2BSTOCKS\rh\r", "GENERAL MOTORS"}};
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        const auto keys = typed(c.keys);
        // The added blank leaves the listing and brings the symbol prompt back.
        const auto run = m.run(bvlXferMain, keys + typed(" "));
        const Screen& listing = run.frames.at(keys.size()).screen;
        expectTexts(listing, {{2, 10, "NAME"}, {4, 10, c.firstListed}});
        EXPECT_EQ(run.last.trimmedRow(4), "");
        expectTexts(run.last, {{10, 15, kTickerPrompt}});
        EXPECT_EQ(run.last.cursorCol, 57);
    }

    TestMachine m;
    // With a ticker H in the directory the same keys choose it. It has a single period, so the
    // drive is asked for next.
    machineWith(m, {entryOf("HAWAIIAN ELECTRIC", "H", "D", 3)});
    const auto run = m.run(bvlXferMain, typed("1H\r"));
    expectTexts(run.last, {{10, 1, kDrivePrompt}});
}

// A device that keeps every screen shown between key waits.
class ShowingDevice : public ScriptedDevice {
  public:
    using ScriptedDevice::ScriptedDevice;
    // Keeps a copy, since the caller may go on changing its screen, and then lets the scripted
    // device do its own part.
    void present(const Screen& screen) override {
        shown.push_back(screen);
        ScriptedDevice::present(screen);
    }
    std::vector<Screen> shown;
};

TEST(ChooseDatablock, QuotesAreReadWithReadingQuotesBlinkingAndTakenWhole) {
    TestMachine m;
    standardMachine(m);
    // No option key comes first, as the main screen is not part of this call.
    ShowingDevice device(typed("ibm\rd"));
    Console console(device);
    Services services{console, m.files, m.clock, m.printer, m.programs, m.changes};
    ConfigRecord config;
    config.textColor1 = 14;
    console.color(14, 1);
    const auto copy = chooseDatablock(services, config, currentDirectory(), kCurrent);
    ASSERT_TRUE(copy);
    ASSERT_EQ(device.shown.size(), 1u);
    const Screen& reading = device.shown[0];
    EXPECT_EQ(reading.trimmedRow(25), std::string(31, ' ') + "READING QUOTES");
    // The 31 blanks put the first letter of the message in column 32.
    EXPECT_TRUE(reading.at(25, 32).blink);
    EXPECT_EQ(reading.at(25, 32).fg, 14);
    EXPECT_EQ(reading.at(25, 32).bg, 1);
    EXPECT_FALSE(reading.cursorVisible);
    // The foreground set before the call must be in force again after it.
    EXPECT_EQ(console.foreground(), 14);

    // Entry 2 is IBM D. Its file was written with closes from 10, putDatabase's default base, so
    // six quotes built anew from 10 are what the read must return.
    EXPECT_EQ(copy->entry, currentDirectory().entries[2]);
    EXPECT_EQ(copy->datablock.header, quotesOf(6, 10).header);
    EXPECT_EQ(copy->datablock.quotes, quotesOf(6, 10).quotes);
}

}  // namespace
}  // namespace bvl
