/*
 * Asks how much of each datablock is exported and answers with either a first and a last date or a
 * number of newest quotes. The menu choice leads to one of two prompt loops, which repeat until
 * the input is acceptable and read through the same digit field. Esc at a prompt comes back as an
 * empty optional and is passed straight up to the caller.
 */
#include "date_range.h"

#include <algorithm>

#include "common_screens.h"
#include "entry_field.h"
#include "menu_choice.h"

namespace bvl {

namespace {

constexpr int kPromptCol = 10;
// Wide enough for the longest date row: a 29-character prompt, 6 digits and the 29-character
// reason make 64.
constexpr int kPromptBlank = 65;

// The date check on the screen: a failing answer gets its reason directly
// behind the typed digits (the caller blanks the row afterwards).
bool checkTypedDate(Console& console, const std::string& answer) {
    if (isDifDate(answer)) return true;
    console.printLine("DATE MUST BE IN YYMMDD FORMAT");
    return false;
}

// One date prompt, asked until the answer passes the check.
std::optional<std::string> askDate(Console& console, int row, std::string_view prompt) {
    for (;;) {
        console.writeAt(row, kPromptCol, prompt);
        auto answer = readDigits(console, 6, false);
        if (!answer) return std::nullopt;
        if (checkTypedDate(console, *answer)) return answer;
        // Row 25 may still hold the longer "IS GREATER THAN" message, whose end would show behind
        // this one.
        console.blankAt(25, 20, 35);
        console.writeAt(25, 20, *answer + " IS AN INVALID DATE");
        console.beep();
        console.blankAt(row, kPromptCol, kPromptBlank);
    }
}

std::optional<DateRange> askDates(Console& console) {
    for (;;) {
        const auto start = askDate(console, 22, "ENTER STARTING DATE (YYMMDD) ");
        if (!start) return std::nullopt;
        const auto end = askDate(console, 23, "ENTER ENDING DATE (YYMMDD) ");
        if (!end) return std::nullopt;
        // YYMMDD strings of one century sort as text in date order, so 870105 is found greater
        // than 861231 without conversion. Equal dates pass and give a one-day range.
        if (*start > *end) {
            console.writeAt(25, 20, *start + " IS GREATER THAN " + *end);
            console.beep();
            console.blankAt(22, kPromptCol, kPromptBlank);
            console.blankAt(23, kPromptCol, kPromptBlank);
            continue;
        }
        DateRange range;
        range.mode = RangeMode::Dates;
        range.startDate = *start;
        range.endDate = *end;
        return range;
    }
}

std::optional<DateRange> askCount(Console& console) {
    for (;;) {
        console.writeAt(22, kPromptCol, "ENTER NUMBER OF QUOTES THROUGH LAST UPDATE ");
        const auto answer = readDigits(console, 3, true);
        if (!answer) return std::nullopt;
        // The field gives one to three digits, so stoi neither throws nor overflows; 0 and 101 to
        // 999 are left for the test below.
        const int number = std::stoi(*answer);
        if (number >= 1 && number <= kMaxDifDates) {
            DateRange range;
            range.mode = RangeMode::Count;
            range.quoteNumber = number;
            return range;
        }
        console.writeAt(25, 24, "NUMBER MUST BE BETWEEN 1 AND 100");
        console.beep();
        console.blankAt(22, kPromptCol, kPromptBlank);
    }
}

}  // namespace

bool isDifDate(std::string_view text) {
    // The length is settled first because substr(4, 2) below throws on text shorter than four
    // characters.
    if (text.size() != 6) return false;
    if (!std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    return text.substr(0, 2) > text.substr(4, 2);
}

std::optional<std::string> readDigits(Console& console, size_t maxDigits, bool refuseEmpty) {
    EntryRules rules{.lowest = '0', .highest = '9', .maxLength = maxDigits};
    if (refuseEmpty) rules.emptyEnter = EmptyEnter::Refuse;
    return enterField(console, rules);
}

std::optional<DateRange> chooseDateRange(Console& console) {
    console.clear();
    console.writeAt(5, 23, "SELECT DIF QUOTES DATE RANGE OPTION");
    console.writeAt(7, 16, "1...SPECIFY FIRST AND LAST DATES");
    console.writeAt(8, 16, "2...SPECIFY NUMBER OF QUOTES THROUGH LAST UPDATE");
    console.promptAt(10, 23, "TYPE NUMBER OF YOUR SELECTION: ");
    const auto choice = menuChoice(console, {.choices = "12"});
    if (!choice) return std::nullopt;
    return choice == '1' ? askDates(console) : askCount(console);
}

}  // namespace bvl
