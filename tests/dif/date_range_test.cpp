/*
 * Drives the export's first screens, where the user picks a range by dates or by number of quotes,
 * and checks prompts, messages, cursor and beeps. Each script is run from the program's start, and
 * the frame at the key wait after the last key is examined. Reaching the sampling period prompt is
 * the sign that an entry was accepted; a refused one leaves its prompt open with a message on row
 * 25.
 */
#include <gtest/gtest.h>

#include "dif_fixture.h"

namespace bvl::test {
namespace {

// One machine serves every run within a test. The single datablock is enough because these scripts
// stop before any quotes are collected.
class DateRangeScreen : public ::testing::Test {
  protected:
    void SetUp() override { DifDatabase().add("ABC", "D", makeQuotes(5)).install(m); }
    // The frame at the key wait after all of `keys`.
    Frame after(const std::vector<Key>& keys) {
        const auto run = m.run(bvlXptMain, keys);
        // There is one frame before the first key and one after each key, so this count shows that
        // the program took all keys and still waits for another.
        EXPECT_EQ(run.frames.size(), keys.size() + 1) << run.last.dump();
        return run.frames.back();
    }
    TestMachine m;
};

TEST_F(DateRangeScreen, ShowsTheTwoOptionsAndRefusesOtherKeys) {
    const Frame f = after({"3", extendedKey(kScanLeft)});
    const Screen& s = f.screen;
    EXPECT_EQ(s.text(5, 23, 35), "SELECT DIF QUOTES DATE RANGE OPTION");
    EXPECT_EQ(s.text(7, 16, 32), "1...SPECIFY FIRST AND LAST DATES");
    EXPECT_EQ(s.text(8, 16, 48), "2...SPECIFY NUMBER OF QUOTES THROUGH LAST UPDATE");
    EXPECT_EQ(s.text(10, 23, 31), "TYPE NUMBER OF YOUR SELECTION: ");
    EXPECT_EQ(s.cursorRow, 10);
    // The prompt starts at column 23 and is 31 characters long, which puts the cursor at 54.
    EXPECT_EQ(s.cursorCol, 54);
    EXPECT_TRUE(s.cursorVisible);
    // Two keys were refused, but a frame counts only the beeps since the key before it.
    EXPECT_EQ(f.beeps, 1);
    EXPECT_EQ(s.border, 1);
}

TEST_F(DateRangeScreen, InvalidDatesAreNamedOnRow25AndAskedAgain) {
    struct Case {
        std::string typed;
        bool valid;
    };
    const Case cases[] = {
        {"8701", false},                      // too short
        {"050187", false},                    // year 05 is not greater than day 87
        {"010587", false},                    // typed month first
        {"", false},       {"871301", true},  // months are not examined
        {"870105", true},
    };
    for (const auto& c : cases) {
        const Frame f = after(std::vector<Key>{"1"} + typed(c.typed + "\r"));
        const Screen& s = f.screen;
        if (c.valid) {
            EXPECT_EQ(s.text(22, 10, 35), "ENTER STARTING DATE (YYMMDD) " + c.typed);
            EXPECT_EQ(s.text(23, 10, 27), "ENTER ENDING DATE (YYMMDD) ");
            EXPECT_EQ(s.trimmedRow(25), "");
            EXPECT_EQ(f.beeps, 0);
        } else {
            // The message adds 19 characters to the typed text, so the padding always brings the
            // total to the 35 columns read. The spaces show that nothing else stands in the rest
            // of that stretch.
            EXPECT_EQ(s.text(25, 20, 35),
                      c.typed + " IS AN INVALID DATE" + std::string(16 - c.typed.size(), ' '))
                << c.typed;
            // The prompt is asked anew; the check's own reason is blanked.
            EXPECT_EQ(s.trimmedRow(22), "         ENTER STARTING DATE (YYMMDD)") << c.typed;
            // Column 10 plus the prompt's 29 characters: the field is empty again.
            EXPECT_EQ(s.cursorCol, 39);
            EXPECT_EQ(s.trimmedRow(23), "");
            EXPECT_EQ(f.beeps, 1) << c.typed;
        }
    }
}

TEST_F(DateRangeScreen, AnInvalidEndingDateAsksOnlyTheEndingDateAgain) {
    const Frame f = after(std::vector<Key>{"1"} + typed("870105\r8701\r"));
    EXPECT_EQ(f.screen.trimmedRow(22), "         ENTER STARTING DATE (YYMMDD) 870105");
    EXPECT_EQ(f.screen.trimmedRow(23), "         ENTER ENDING DATE (YYMMDD)");
    EXPECT_EQ(f.screen.text(25, 20, 23), "8701 IS AN INVALID DATE");
}

// Each date is valid by itself, so the order is checked only once both are in. Entry restarts at
// the first date, and the ending prompt is gone until that is given.
TEST_F(DateRangeScreen, AReversedRangeAsksBothDatesAgain) {
    const Frame f = after(std::vector<Key>{"1"} + typed("870110\r870105\r"));
    EXPECT_EQ(f.screen.text(25, 20, 29), "870110 IS GREATER THAN 870105");
    EXPECT_EQ(f.screen.trimmedRow(22), "         ENTER STARTING DATE (YYMMDD)");
    EXPECT_EQ(f.screen.trimmedRow(23), "");
    EXPECT_EQ(f.beeps, 1);
}

TEST_F(DateRangeScreen, EqualDatesAreARangeOfOneDay) {
    const Frame f = after(std::vector<Key>{"1"} + typed("870105\r870105\r"));
    EXPECT_EQ(f.screen.text(5, 19, 42), "TYPE SAMPLING PERIOD FOR DIF DATA (D,W,M) ");
    EXPECT_EQ(f.beeps, 0);
}

// The first Backspace, the a and the 9 make the three beeps. The field holds 870105 when the last
// Backspace takes the 5, and the cursor stands at 39 + 5 = 44.
TEST_F(DateRangeScreen, DigitEntryTakesDigitsOnlyUpToItsLength) {
    // A letter, a seventh digit and Backspace on nothing beep; Backspace
    // takes back the last digit.
    const auto run = m.run(bvlXptMain, std::vector<Key>{"1", kBackspace} + typed("87a01059") +
                                           std::vector<Key>{kBackspace});
    const Screen& s = run.frames.back().screen;
    EXPECT_EQ(s.trimmedRow(22), "         ENTER STARTING DATE (YYMMDD) 87010");
    EXPECT_EQ(s.cursorCol, 44);
    EXPECT_EQ(run.totalBeeps(), 3);
}

// Both limits belong to the range, and leading zeros do not matter: 007 counts as 7.
TEST_F(DateRangeScreen, NumbersOutsideOneToHundredAreRefused) {
    struct Case {
        std::string typed;
        bool valid;
    };
    const Case cases[] = {{"0", false},  {"101", false}, {"999", false},
                          {"100", true}, {"1", true},    {"007", true}};
    for (const auto& c : cases) {
        const Frame f = after(std::vector<Key>{"2"} + typed(c.typed + "\r"));
        if (c.valid) {
            EXPECT_EQ(f.screen.text(5, 19, 42), "TYPE SAMPLING PERIOD FOR DIF DATA (D,W,M) ")
                << c.typed;
        } else {
            EXPECT_EQ(f.screen.text(25, 24, 32), "NUMBER MUST BE BETWEEN 1 AND 100") << c.typed;
            EXPECT_EQ(f.screen.trimmedRow(22),
                      "         ENTER NUMBER OF QUOTES THROUGH LAST UPDATE");
            EXPECT_EQ(f.beeps, 1);
        }
    }
}

TEST_F(DateRangeScreen, NumberEntryRefusesEnterAloneAndAFourthDigit) {
    const Frame f = after(std::vector<Key>{"2", kEnter} + typed("1234"));
    EXPECT_EQ(f.screen.trimmedRow(22), "         ENTER NUMBER OF QUOTES THROUGH LAST UPDATE 123");
    // The same keys are run again because after() returns only the last frame, while the beeps of
    // Enter and of the 4 fall in different ones.
    const auto run = m.run(bvlXptMain, std::vector<Key>{"2", kEnter} + typed("1234"));
    EXPECT_EQ(run.totalBeeps(), 2);
}

TEST_F(DateRangeScreen, EscAnywhereEndsWithNoFile) {
    const std::vector<std::vector<Key>> scripts = {
        {kEsc},
        {"1", kEsc},
        std::vector<Key>{"1"} + typed("8701") + std::vector<Key>{kEsc},
        std::vector<Key>{"1"} + typed("870105\r87") + std::vector<Key>{kEsc},
        {"2", kEsc},
    };
    for (const auto& keys : scripts) {
        const auto run = m.run(bvlXptMain, keys);
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(run.startedProgram, "BVLHOME");
        EXPECT_EQ(run.last.trimmedRow(1), "NO DIF FILE CREATED");
        EXPECT_EQ(run.last.text(12, 29, 22), "RETURNING TO MAIN MENU");
        // One frame fewer than after() expects: each key answered a wait, and none followed the
        // Esc.
        EXPECT_EQ(run.frames.size(), keys.size());  // no key is awaited
    }
    // Checked once at the end, since all the scripts ran on the same machine.
    EXPECT_FALSE(m.exists(m.driveC, "QUOTES.DIF"));
}

}  // namespace
}  // namespace bvl::test
