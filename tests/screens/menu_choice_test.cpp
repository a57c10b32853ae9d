// The menu choice: which keys each menu's rules take, what Esc gives, what a
// refused key does, and what the menu shows of the choice.
#include "menu_choice.h"

#include <gtest/gtest.h>

#include "test_machine.h"

namespace bvl {
namespace {

using test::TestMachine;

// Feeds scripted keys to menuChoice on a test machine and compares the result, the beeps and the
// final screen with what the rules should give. choose() writes the prompt, makes the call and
// gathers the outcome into one record, which the tests match against a table or check directly.
// The record needs `returned` beside `choice`, because an empty choice alone could mean Esc or a
// wait that never ended.
struct Chosen {
    bool returned = false;
    std::optional<char> choice;
    int beeps = 0;
    Screen last;
};

// The menu's wait after "CHOICE? " on row 7, with these keys.
Chosen choose(const MenuRules& rules, const std::vector<Key>& keys) {
    TestMachine m;
    Chosen c;
    const auto run = m.run(
        [&](Services& s) {
            // The prompt fills columns 1 to 8, so an echoed choice stands in column 9.
            s.console.writeAt(7, 1, "CHOICE? ");
            c.choice = menuChoice(s.console, rules);
            // Reached only once menuChoice comes back; if the keys run out first, the flag stays
            // false.
            c.returned = true;
        },
        keys);
    c.beeps = run.totalBeeps();
    c.last = run.last;
    return c;
}

MenuRules rules(std::string_view choices, bool foldCase = false, bool escLeaves = true,
                bool beep = true, ChoiceEcho echo = ChoiceEcho::Typed) {
    return MenuRules{choices, foldCase, escLeaves, beep, echo};
}

struct Case {
    const char* what;
    MenuRules rules;
    std::vector<Key> keys;
    std::optional<char> choice;  // nullopt: Esc
    int beeps;
    // Compared without trailing blanks, so "CHOICE?" alone means that nothing was echoed.
    std::string row7;
};

TEST(MenuChoice, EachMenuTakesItsChoicesAndRefusesTheRest) {
    const Key left = extendedKey(75);
    const Case cases[] = {
        {"a choice", rules("123"), {"2"}, '2', 0, "CHOICE? 2"},
        {"keys that are no choice are refused",
         rules("123"),
         {"5", " ", kEnter, "1"},
         '1',
         3,
         "CHOICE? 1"},
        {"an extended key is refused", rules("123"), {left, "3"}, '3', 1, "CHOICE? 3"},
        {"Esc leaves", rules("123"), {kEsc}, std::nullopt, 0, "CHOICE?"},
        {"Esc refused where it does not leave",
         rules("123", false, false),
         {kEsc, "1"},
         '1',
         1,
         "CHOICE? 1"},
        {"a letter in either case, given in capitals",
         rules("YN", true),
         {"y"},
         'Y',
         0,
         "CHOICE? Y"},
        {"a small letter refused without folding", rules("YN"), {"y", "N"}, 'N', 1, "CHOICE? N"},
        {"refusals without a beep",
         rules("12", false, true, false),
         {"x", left, "2"},
         '2',
         0,
         "CHOICE? 2"},
        {"the choice not shown",
         rules("12", false, true, true, ChoiceEcho::None),
         {"1"},
         '1',
         0,
         "CHOICE?"},
    };
    for (const auto& c : cases) {
        const Chosen got = choose(c.rules, c.keys);
        // Checked first, since a wait that never ended also leaves the choice empty and would pass
        // for Esc.
        ASSERT_TRUE(got.returned) << c.what;
        EXPECT_EQ(got.choice, c.choice) << c.what;
        EXPECT_EQ(got.beeps, c.beeps) << c.what;
        EXPECT_EQ(got.last.trimmedRow(7), c.row7) << c.what;
    }
}

TEST(MenuChoice, TheEchoLeavesTheCursorBehindTheChoiceOrOnTheNextLine) {
    const Chosen key = choose(rules("12"), {"1"});
    EXPECT_EQ(key.last.cursorRow, 7);
    // Eight columns of prompt and one of echo put the cursor in column 10.
    EXPECT_EQ(key.last.cursorCol, 10);
    const Chosen line = choose(rules("12", false, true, true, ChoiceEcho::TypedAndLineEnd), {"1"});
    EXPECT_EQ(line.last.trimmedRow(7), "CHOICE? 1");
    EXPECT_EQ(line.last.cursorRow, 8);
    EXPECT_EQ(line.last.cursorCol, 1);
}

TEST(MenuChoice, WaitsWhileNoChoiceIsTyped) {
    const Chosen c = choose(rules("12"), {"9", "8"});
    EXPECT_FALSE(c.returned);
    // Both keys are refused, one beep each, and neither ends the wait.
    EXPECT_EQ(c.beeps, 2);
    EXPECT_EQ(c.last.trimmedRow(7), "CHOICE?");
}

}  // namespace
}  // namespace bvl
