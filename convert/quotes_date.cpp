// The quotes-date entry field.
#include "bvlqt.h"
#include "common_screens.h"
#include "dates.h"
#include "entry_field.h"

namespace bvl {

namespace {

void invalidDate(Console& console) {
    console.locate(20, 10);
    console.beep();
    console.printLine("DATE INCORRECT - PLEASE ENTER AGAIN");
    console.promptAt(22, 10, "PRESS ANY KEY TO CONTINUE ");
    // Without this wait the message would vanish at once, as the next round clears the screen.
    waitAnyKey(console);
}

// This limits only characters and length; 951340 passes here and is left to checkQuotesDate.
constexpr EntryRules kDateField = {.lowest = '0', .highest = '9', .maxLength = 6};

}  // namespace

// Repeats until a date is accepted or Esc is pressed. A refused entry is never copied to
// quotesDate, so Esc keeps the earlier date even after several refusals.
DateEntry enterQuotesDate(Console& console, std::string& quotesDate, DatePrompt prompt) {
    for (;;) {
        if (prompt == DatePrompt::Own) {
            console.clear();
            console.promptAt(10, 10, "ENTER DATE IN YYMMDD FORMAT ");
        }
        const auto typed = enterField(console, kDateField);
        if (!typed) return DateEntry::Cancelled;
        if (checkQuotesDate(*typed)) {
            quotesDate = *typed;
            return DateEntry::Accepted;
        }
        invalidDate(console);
        // After a refused date the field always asks again with its own prompt.
        prompt = DatePrompt::Own;
    }
}

}  // namespace bvl
