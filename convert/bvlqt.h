// BVLQT: the Market Link conversion. Reads the transfer file QUOTES.PRN and
// adds its quotes to the stock database as daily quotes, and at the end of a
// trading week as weekly quotes.
#pragma once

#include <string>

#include "config.h"
#include "services.h"
#include "start_up.h"

namespace bvl {

// What BVLQT keeps while it runs. Nothing of it outlives the program.
// BVLQT always works in the drive's current directory: its prefix is the
// drive text, and the path is only shown.
struct QuotesState : DatabaseAtStart {
    std::string pathText;    // shown on the menu only; empty means none
    std::string quotesDate;  // YYMMDD; today's date at the start
};

// The whole program: start-up, the conversion menu, the return to the main menu.
void bvlQtMain(Services& services);

enum class DatePrompt {
    Own,          // clears the screen and writes "ENTER DATE IN YYMMDD FORMAT "
    AfterCaller,  // the caller has written a prompt; the field starts behind it
};
enum class DateEntry { Accepted, Cancelled };

// The quotes-date entry field. On Accepted the quotes date has been replaced;
// on Cancelled (Esc) it is unchanged.
DateEntry enterQuotesDate(Console& console, std::string& quotesDate, DatePrompt prompt);

// Choice 1 of the menu: reads QUOTES.PRN and updates the database. When it
// returns, BVLQT goes back to the main menu.
void processTransferFile(Services& services, QuotesState& state);

}  // namespace bvl
