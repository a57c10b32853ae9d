// The quotes-date entry field.
#include "common_screens.h"
#include "conversion.h"
#include "dates.h"

namespace bvl {

namespace {

void invalidDate(Console& console) {
    console.locate(20, 10);
    console.beep();
    console.printLine("DATE INCORRECT - PLEASE ENTER AGAIN");
    console.locate(22, 10, true);
    console.print("PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
}

bool isDigit(const Key& key) {
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

}  // namespace

DateEntry enterQuotesDate(Console& console, std::string& quotesDate, DatePrompt prompt) {
    for (;;) {
        if (prompt == DatePrompt::Own) {
            console.clear();
            console.locate(10, 10, true);
            console.print("ENTER DATE IN YYMMDD FORMAT ");
        }
        std::string typed;
        for (;;) {
            const Key key = waitAnyKey(console);
            if (key == kEsc) return DateEntry::Cancelled;
            if (key == kEnter) {
                if (checkQuotesDate(typed)) {
                    quotesDate = typed;
                    return DateEntry::Accepted;
                }
                break;
            }
            if (key == kBackspace) {
                if (typed.empty()) {
                    console.beep();
                    continue;
                }
                console.eraseBack();
                typed.pop_back();
            } else if (isDigit(key) && typed.size() < 6) {
                typed += key;
                console.print(key);
            } else {
                console.beep();
            }
        }
        invalidDate(console);
        // After a refused date the field always asks again with its own prompt.
        prompt = DatePrompt::Own;
    }
}

}  // namespace bvl
