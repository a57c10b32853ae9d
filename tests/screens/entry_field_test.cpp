// The entry field: which keys each rule takes or refuses, what Enter, Esc and
// Backspace give, and where the entry echoes.
#include "entry_field.h"

#include <gtest/gtest.h>

#include "test_machine.h"

namespace bvl {
namespace {

using test::TestMachine;

const Key kLeft = extendedKey(75);

// An empty entry alone would be ambiguous: returned separates a cancelled field from one that was
// still waiting when the keys ran out.
struct Entered {
    bool returned = false;
    std::optional<std::string> entry;
    int beeps = 0;
    Screen last;
};

// The field after "PROMPT " on row 5, with these keys.
Entered enter(const EntryRules& rules, const std::vector<Key>& keys) {
    TestMachine m;
    Entered e;
    const auto run = m.run(
        [&](Services& s) {
            s.console.writeAt(5, 1, "PROMPT ");
            e.entry = enterField(s.console, rules);
            e.returned = true;
        },
        keys);
    e.beeps = run.totalBeeps();
    e.last = run.last;
    return e;
}

// upperLetter gives zero for what is not a letter; such characters are then kept unchanged.
char upper(char c) {
    return upperLetter(c) ? upperLetter(c) : c;
}

// Sets only the range of characters and leaves the other rules at their defaults, as the helpers
// below do with their own rule, so that a case tests one rule at a time.
EntryRules digits() {
    EntryRules r;
    r.lowest = '0';
    r.highest = '9';
    return r;
}
// Takes the rules by value and returns the changed copy, so it can be laid over any other set of
// rules.
EntryRules withMax(EntryRules r, std::size_t max, bool endsWhenFull = false) {
    r.maxLength = max;
    r.endsWhenFull = endsWhenFull;
    return r;
}
EntryRules noEscCancel() {
    EntryRules r;
    r.escCancels = false;
    return r;
}
EntryRules onEmpty(EmptyEnter empty) {
    EntryRules r;
    r.emptyEnter = empty;
    return r;
}
EntryRules silent() {
    EntryRules r;
    r.beepOnRefusal = false;
    return r;
}
// The rule changes what is stored and not what is echoed: typing "ab" gives the entry "AB" while
// the row shows "ab".
EntryRules keepingUpper() {
    EntryRules r;
    r.keep = upper;
    return r;
}

// The row is compared with trailing blanks removed, so an untouched field reads "PROMPT" although
// the text written was "PROMPT " with a blank.
struct Case {
    const char* what;
    EntryRules rules;
    std::vector<Key> keys;
    std::optional<std::string> entry;  // nullopt: cancelled
    int beeps;
    std::string row5;  // the prompt's row as it ends
};

TEST(EntryField, EachRuleTakesAndRefusesItsKeys) {
    // Empty braces stand for the default rules. Where a key is refused, later keys show that the
    // field goes on: with digits only, "A" and the blank give two beeps and "5" and "7" still make
    // "57". The case that ends when full has no Enter among its keys, so it returns only if the
    // second character ends it.
    const Case cases[] = {
        {"typed text up to Enter", {}, {"A", "B", kEnter}, "AB", 0, "PROMPT AB"},
        {"Backspace takes the last character back",
         {},
         {"A", "B", kBackspace, "C", kEnter},
         "AC",
         0,
         "PROMPT AC"},
        {"Backspace on an empty entry is refused",
         {},
         {kBackspace, "A", kEnter},
         "A",
         1,
         "PROMPT A"},
        {"an extended key is refused", {}, {kLeft, "A", kEnter}, "A", 1, "PROMPT A"},
        {"an empty Enter gives the empty entry", {}, {kEnter}, "", 0, "PROMPT"},
        {"Esc cancels", {}, {"A", kEsc}, std::nullopt, 0, "PROMPT A"},
        {"Esc refused where it does not cancel",
         noEscCancel(),
         {kEsc, "A", kEnter},
         "A",
         1,
         "PROMPT A"},
        {"characters outside the range are refused",
         digits(),
         {"A", "5", " ", "7", kEnter},
         "57",
         2,
         "PROMPT 57"},
        {"no character past the longest entry",
         withMax({}, 2),
         {"1", "2", "3", kEnter},
         "12",
         1,
         "PROMPT 12"},
        {"a full entry ends at once", withMax({}, 2, true), {"1", "2"}, "12", 0, "PROMPT 12"},
        {"an empty Enter refused",
         onEmpty(EmptyEnter::Refuse),
         {kEnter, "1", kEnter},
         "1",
         1,
         "PROMPT 1"},
        {"an empty Enter cancels",
         onEmpty(EmptyEnter::Cancel),
         {kEnter},
         std::nullopt,
         0,
         "PROMPT"},
        {"an Enter after text is the entry where an empty one cancels",
         onEmpty(EmptyEnter::Cancel),
         {"X", kEnter},
         "X",
         0,
         "PROMPT X"},
        {"refusals without a beep", silent(), {kBackspace, kLeft, "A", kEnter}, "A", 0, "PROMPT A"},
        {"kept as the rule keeps it, shown as typed",
         keepingUpper(),
         {"a", "b", kEnter},
         "AB",
         0,
         "PROMPT ab"},
    };
    for (const auto& c : cases) {
        const Entered e = enter(c.rules, c.keys);
        // Checked first and fatally, because a field that never returned also has no entry and
        // would pass for a cancelled one.
        ASSERT_TRUE(e.returned) << c.what;
        EXPECT_EQ(e.entry, c.entry) << c.what;
        EXPECT_EQ(e.beeps, c.beeps) << c.what;
        EXPECT_EQ(e.last.trimmedRow(5), c.row5) << c.what;
    }
}

// The prompt fills columns 1 to 7, so the entry begins at column 8 and two characters put the
// cursor at 10. The field has no length limit that would end it, so without Enter it keeps
// waiting.
TEST(EntryField, WaitsForEnterUntilTheFieldEnds) {
    const Entered e = enter({}, {"A", "B"});
    EXPECT_FALSE(e.returned);
    EXPECT_EQ(e.last.trimmedRow(5), "PROMPT AB");
    EXPECT_EQ(e.last.cursorCol, 10);
}

// With an echo column set, typed text appears there and not behind the prompt. The line end has to
// follow both ways out, Enter and Esc, so the loop tries each.
TEST(EntryField, EchoesAtItsColumnAndEndsTheLineWhereTheRuleSays) {
    EntryRules r;
    r.echoColumn = 30;
    r.lineEnd = true;
    for (const Key& last : {kEnter, kEsc}) {
        const Entered e = enter(r, {"4", "2", last});
        ASSERT_TRUE(e.returned);
        EXPECT_EQ(e.last.text(5, 30, 2), "42");
        // Columns 8 to 29, the 22 between the prompt and the echo column, must stay blank.
        EXPECT_EQ(e.last.text(5, 8, 22), std::string(22, ' '));
        EXPECT_EQ(e.last.cursorRow, 6);
        EXPECT_EQ(e.last.cursorCol, 1);
    }
    // The same keys under the default rules: the text stands right behind the prompt and the
    // cursor stays on its row.
    const Entered stays = enter({}, {"4", "2", kEnter});
    EXPECT_EQ(stays.last.cursorRow, 5);
    EXPECT_EQ(stays.last.cursorCol, 10);
}

// Backspace on the empty line, Esc and the arrow key are passed over in silence. "x", "Y" and "z"
// are taken in the case typed, and the second Backspace removes the "z", which leaves "xY".
TEST(LineInput, TakesAnyCharactersWithoutABeepAndEndsTheLine) {
    TestMachine m;
    std::string line;
    const auto run = m.run(
        [&](Services& s) {
            s.console.writeAt(5, 1, "NAME ");
            line = lineInput(s.console);
        },
        {kBackspace, "x", kEsc, kLeft, "Y", "z", kBackspace, kEnter});
    EXPECT_EQ(line, "xY");
    EXPECT_EQ(run.totalBeeps(), 0);
    EXPECT_EQ(run.last.trimmedRow(5), "NAME xY");
    // Enter moves the cursor to the start of the next row, with no rule needed to ask for it as in
    // enterField.
    EXPECT_EQ(run.last.cursorRow, 6);
    EXPECT_EQ(run.last.cursorCol, 1);
}

}  // namespace
}  // namespace bvl
