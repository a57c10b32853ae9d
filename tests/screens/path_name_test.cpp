/*
 * Runs the path prompt of the home, copy and DIF programs on a test machine and checks the path it
 * gives, the path it remembers, and the screen and beeps after single keys. askPath starts a fresh
 * machine for each prompt, so the caller's `remembered` string is the one thing that carries over
 * from one prompt to the next. In the recorded frames, frame 0 is the prompt before a key is taken
 * and frame n shows the effect of the nth key, which is how the tests tie a beep to its key.
 */
#include <gtest/gtest.h>

#include "common_screens.h"
#include "copy_screens.h"
#include "dif_screens.h"
#include "home_screens.h"
#include "quotes_screens.h"
#include "test_machine.h"

namespace bvl {
namespace {

using test::TestMachine;
using test::operator+;

constexpr const char* kHomePrompt = "ENTER PATH NAME (30 CHAR MAX) ";
constexpr const char* kCopyPrompt = "ENTER PATH NAME FOR ALTERNATE DATABASE (0 IF NONE) ";
// askPath passes this prompt for each program, yet the home and copy screens show their own, as
// PromptsOfEachProgram checks.
constexpr const char* kDifPrompt = "ENTER PATH NAME OF FOLDER (0 IF NONE) ";

// Three outcomes need telling apart: nullopt with `returned` set is Esc, an empty path is an
// answer meaning no path, and `returned` still false is a prompt that was waiting when the keys
// ran out.
struct Asked {
    std::optional<std::string> path;
    bool returned = false;
    test::RunResult run;
};

// One path prompt of `program` on the test machine; `remembered` carries the
// path confirmed earlier in the run.
Asked askPath(const ProgramScreens& program, const std::vector<Key>& keys,
              std::string& remembered) {
    TestMachine m;
    Asked asked;
    asked.run = m.run(
        [&](Services& s) {
            // Old text for the prompt to clear away; PromptsOfEachProgram looks for a blank row
            // 20.
            s.console.writeAt(20, 1, "EARLIER SCREEN");
            asked.path = askPathName(s.console, program, remembered, kDifPrompt);
            asked.returned = true;
        },
        keys);
    return asked;
}

Asked askPath(const ProgramScreens& program, const std::vector<Key>& keys) {
    std::string nothing;
    return askPath(program, keys, nothing);
}

TEST(AskPathName, PromptsOfEachProgram) {
    struct Case {
        const ProgramScreens& program;
        std::string prompt;
        int col;
    };
    const Case cases[] = {
        {kHomeScreens, kHomePrompt, 5},
        {kCopyScreens, kCopyPrompt, 1},
        {kDifScreens, kDifPrompt, 1},
    };
    for (const auto& c : cases) {
        const Asked asked = askPath(c.program, {});
        const Screen& s = asked.run.frames.at(0).screen;
        // trimmedRow cuts trailing blanks, so the prompt's own last blank is dropped from the
        // expected text; col - 1 blanks stand before it.
        EXPECT_EQ(s.trimmedRow(10), std::string(static_cast<size_t>(c.col - 1), ' ') +
                                        c.prompt.substr(0, c.prompt.size() - 1));
        EXPECT_EQ(s.trimmedRow(20), "");
        EXPECT_EQ(s.cursorRow, 10);
        // For the home prompt this is 5 + 30 = 35, the column where the entry starts.
        EXPECT_EQ(s.cursorCol, c.col + static_cast<int>(c.prompt.size()));
        EXPECT_TRUE(s.cursorVisible);
    }
}

TEST(AskPathName, TheThirtyFirstCharacterIsRefusedUntilBackspaceMakesRoom) {
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    const auto keys = typed(thirty) + std::vector<Key>{"5", kBackspace, "x", kEnter};
    const Asked asked = askPath(kHomeScreens, keys);
    ASSERT_TRUE(asked.returned);
    EXPECT_EQ(asked.path, "\\ABCDEFGHIJKLMNOPQRSTUVWXYZ123x");
    const auto& frames = asked.run.frames;
    EXPECT_EQ(frames[31].beeps, 1);  // the "5"
    EXPECT_EQ(frames[31].screen, frames[30].screen);
    EXPECT_EQ(frames[32].beeps, 0);  // Backspace
    // 31 columns are read to take in the one past a full entry: 29 characters, the blank left by
    // the erased 4, and the column the refused 5 must not have reached.
    EXPECT_EQ(frames[32].screen.text(10, 35, 31), "ABCDEFGHIJKLMNOPQRSTUVWXYZ123  ");
    EXPECT_EQ(frames[32].screen.cursorCol, 64);
    EXPECT_EQ(asked.run.last.text(10, 35, 31), "ABCDEFGHIJKLMNOPQRSTUVWXYZ123x ");
}

TEST(AskPathName, MainMenuPathsGetALeadingBackslashAndACommaBecomesABlank) {
    struct Case {
        std::string typed;
        std::string path;
        std::string shown;
    };
    // Only the returned path is changed; the screen keeps what was typed. An empty entry gets no
    // backslash, and 0 is an ordinary name here, unlike in the copy and DIF programs.
    const Case cases[] = {
        {"\\STOCKS", "\\STOCKS", "\\STOCKS"},
        {"STOCKS", "\\STOCKS", "STOCKS"},
        {"A,B", "\\A B", "A,B"},
        {"", "", ""},
        {"0", "\\0", "0"},
        {"my stocks", "\\my stocks", "my stocks"},  // small letters stay small
    };
    for (const auto& c : cases) {
        const Asked asked = askPath(kHomeScreens, typed(c.typed + "\r"));
        ASSERT_TRUE(asked.returned) << c.typed;
        EXPECT_EQ(asked.path, c.path) << c.typed;
        // The prompt starts in column 5. With an empty entry its own trailing blank must go too,
        // to match trimmedRow.
        std::string row = "    " + std::string(kHomePrompt) + c.shown;
        while (row.back() == ' ') row.pop_back();
        EXPECT_EQ(asked.run.last.trimmedRow(10), row) << c.typed;
        EXPECT_EQ(asked.run.totalBeeps(), 0) << c.typed;
    }
}

TEST(AskPathName, CopyUsesThePathConfirmedEarlierForEnterAlone) {
    std::string remembered;
    // Nothing remembered: Enter beeps and the prompt waits on.
    const Asked first = askPath(kCopyScreens, {kEnter, "B", "K", kEnter}, remembered);
    ASSERT_TRUE(first.returned);
    EXPECT_EQ(first.run.frames.at(1).beeps, 1);
    EXPECT_EQ(first.run.frames[1].screen, first.run.frames[0].screen);
    EXPECT_EQ(first.path, "\\BK");
    // The entry is remembered as typed; the backslash is added anew when the path is given.
    EXPECT_EQ(remembered, "BK");
    // Enter alone now gives that path again.
    const Asked again = askPath(kCopyScreens, {kEnter}, remembered);
    ASSERT_TRUE(again.returned);
    EXPECT_EQ(again.path, "\\BK");
    EXPECT_EQ(again.run.trailingBeeps, 0);
    // "0" is no path, and is what is remembered.
    const Asked none = askPath(kCopyScreens, typed("0\r"), remembered);
    // An empty string and not nullopt: no path was chosen, but the prompt was not cancelled.
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(remembered, "0");
    const Asked noneAgain = askPath(kCopyScreens, {kEnter}, remembered);
    EXPECT_EQ(noneAgain.path, "");
    // A typed path with its backslash stays as typed.
    const Asked rooted = askPath(kCopyScreens, typed("\\DB\r"), remembered);
    EXPECT_EQ(rooted.path, "\\DB");
    EXPECT_EQ(remembered, "\\DB");
}

TEST(AskPathName, DifAddsNoBackslashAndZeroIsNoFolder) {
    std::string remembered;
    EXPECT_EQ(askPath(kDifScreens, typed("DATA\r"), remembered).path, "DATA");
    EXPECT_EQ(remembered, "DATA");
    EXPECT_EQ(askPath(kDifScreens, {kEnter}, remembered).path, "DATA");
    EXPECT_EQ(askPath(kDifScreens, typed("0\r"), remembered).path, "");
    std::string nothing;
    const Asked waits = askPath(kDifScreens, {kEnter}, nothing);
    EXPECT_FALSE(waits.returned);
    EXPECT_EQ(waits.run.frames.at(1).beeps, 1);
}

TEST(AskPathName, BackspaceOnAnEmptyEntryAndKeysOutsideBlankToSmallZBeep) {
    for (const ProgramScreens* program : {&kHomeScreens, &kCopyScreens, &kDifScreens}) {
        const std::vector<Key> refused = {
            kBackspace,           "{", "~", "\x7f", "\t", "\x80", extendedKey(kScanLeft),
            extendedKey(kScanDel)};
        const Asked asked = askPath(*program, refused);
        // Each key must give its own frame, or the beeps below could not be matched to keys.
        ASSERT_EQ(asked.run.frames.size(), refused.size() + 1);
        for (size_t i = 1; i < asked.run.frames.size(); ++i) {
            EXPECT_EQ(asked.run.frames[i].beeps, 1) << i;
            EXPECT_EQ(asked.run.frames[i].screen, asked.run.frames[0].screen) << i;
        }
    }
    // The edges of what is taken: the blank and the small z.
    EXPECT_EQ(askPath(kHomeScreens, typed("a z\r")).path, "\\a z");
}

TEST(AskPathName, EscCancelsAndLeavesTheRememberedPath) {
    std::string remembered = "KEPT";
    const Asked asked = askPath(kCopyScreens, typed("NEW") + std::vector<Key>{kEsc}, remembered);
    ASSERT_TRUE(asked.returned);
    EXPECT_FALSE(asked.path);
    EXPECT_EQ(remembered, "KEPT");
    EXPECT_FALSE(askPath(kHomeScreens, {kEsc}).path);
}

TEST(AskPathName, BackspaceFollowsAnEntryThatRunsPastColumnEighty) {
    // The BVLXFER prompt ends in column 51: the 29th character stands in
    // column 80 and the 30th at the start of row 11.
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    {
        const auto keys = typed(thirty.substr(0, 29)) + std::vector<Key>{kBackspace, kEnter};
        const Asked asked = askPath(kCopyScreens, keys);
        EXPECT_EQ(asked.path, "\\" + thirty.substr(0, 28));
        EXPECT_EQ(asked.run.last.text(10, 52, 29), thirty.substr(0, 28) + " ");
    }
    {
        // Frame 31 follows the first Backspace, which clears the 30th character from row 11; frame
        // 32 follows the second, which must step back over the row's end to column 80 and clear
        // the 3 there. The x then takes that column.
        const auto keys = typed(thirty) + std::vector<Key>{kBackspace, kBackspace, "x", kEnter};
        const Asked asked = askPath(kCopyScreens, keys);
        EXPECT_EQ(asked.path, "\\" + thirty.substr(0, 28) + "x");
        const auto& frames = asked.run.frames;
        EXPECT_EQ(frames[31].screen.text(11, 1, 1), " ");
        EXPECT_EQ(frames[31].screen.text(10, 80, 1), "3");
        EXPECT_EQ(frames[32].screen.text(10, 52, 29), thirty.substr(0, 28) + " ");
        EXPECT_EQ(frames[32].screen.cursorRow, 10);
        EXPECT_EQ(frames[32].screen.cursorCol, 80);
        EXPECT_EQ(asked.run.last.text(10, 52, 29), thirty.substr(0, 28) + "x");
        EXPECT_EQ(asked.run.last.trimmedRow(11), "");
    }
}

}  // namespace
}  // namespace bvl
