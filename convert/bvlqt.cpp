// Start-up and the conversion menu.
#include "bvlqt.h"

#include "common_screens.h"
#include "database.h"
#include "dates.h"
#include "menu_choice.h"
#include "quotes_screens.h"

namespace bvl {

namespace {

constexpr ScreenText kMenuItems[] = {
    {9, 24, "Market Link File Conversion Menu"},
    {12, 10, "1...Update BVL Database from Quotes in Market Link File"},
    {14, 10, "2...Set Date for Market Link Quotes"},
    {16, 10, "3...Return to Main Menu"},
};

void drawMenu(Console& console, const QuotesState& state) {
    console.clear();
    console.hideCursor();
    console.writeAt(2, 1, "DATABASE DRIVE:  ");
    writeValue(console, state.config, state.prefix);
    console.writeAt(2, 40, "PATH NAME: ");
    writeValue(console, state.config, state.pathText.empty() ? "(NONE)" : state.pathText);
    console.writeAt(4, 1, "MARKET LINK QUOTES DATE: ");
    writeValue(console, state.config, state.quotesDate);
    separator(console, 6, 205);
    writeTexts(console, kMenuItems);
    console.promptAt(19, 10, "Type Number of Your Selection ");
}

// The clock's date can lie outside the years that dates of the database hold
// (1985-1999): then choice 1 asks for a date first, as the weekend check
// does, so that no quote is ever written with a date the system cannot hold.
// False when the user leaves with Esc; the quotes date is then unchanged.
bool holdableQuotesDate(Console& console, std::string& quotesDate) {
    if (checkQuotesDate(quotesDate)) return true;
    console.clear();
    console.locate(1, 1);
    console.printLine("DATE FOR MARKET LINK QUOTES IS OUTSIDE THE YEARS 1985-1999");
    console.promptAt(10, 10, "ENTER CORRECT DATE IN YYMMDD FORMAT ");
    return enterQuotesDate(console, quotesDate, DatePrompt::AfterCaller) == DateEntry::Accepted;
}

}  // namespace

void bvlQtMain(Services& services) {
    Console& console = services.console;
    console.clear();
    QuotesState state;
    state.quotesDate = todayDate(services.clock);
    loadConfigOrEnd(services, kQuotesScreens, state.config);
    state.prefix = state.config.databaseDrive;
    state.pathText = state.config.pathName;
    console.clear();
    state.directory = loadDirectoryOrEnd(
        services, kQuotesScreens, state.prefix,
        {"DATABASE FILE ERROR ON DRIVE ", "NO DATA IN DATABASE ON DRIVE ", true});

    for (;;) {
        drawMenu(console, state);
        // Keys that are not choices are ignored without a beep.
        const auto choice = menuChoice(
            console, {.choices = "123", .beepOnRefusal = false, .echo = ChoiceEcho::None});
        if (choice == '2') {
            enterQuotesDate(console, state.quotesDate, DatePrompt::Own);
            continue;
        }
        if (choice == '1') {
            // Esc at the date prompt: back to this menu, nothing written.
            if (!holdableQuotesDate(console, state.quotesDate)) continue;
            processTransferFile(services, state);
        }
        returnToMainMenu(services, kQuotesScreens);
    }
}

}  // namespace bvl
