#include "directory_listing.h"

#include "common_screens.h"
#include "directory_pages.h"
#include "entry_field.h"
#include "menu_choice.h"
#include "numbers.h"
#include "printer.h"

namespace bvl {

namespace {

constexpr const char* kKeyPrompt = "PRESS ANY KEY TO CONTINUE ";

constexpr ScreenText kListOptions[] = {
    {5, 30, "SELECT LIST OPTION"},
    {7, 25, "1...LIST DIRECTORY ON DISPLAY"},
    {8, 25, "2...LIST DIRECTORY ON PRINTER"},
    {9, 25, "3...RETURN TO DATABASE MENU"},
};

void appendPrinted(std::vector<std::string>& lines, const ListLine& line) {
    LineBuilder builder;
    for (const auto& item : line) builder.tab(item.column).add(item.text);
    for (auto& text : builder.finish()) lines.push_back(std::move(text));
}

}  // namespace

void listDirectoryOnPrinter(Services& services, const StockDirectory& directory) {
    Console& console = services.console;
    console.printLine();
    // The text is written as it stands, without a question mark.
    console.print("PREPARE PRINTER - PRESS ENTER WHEN READY");
    lineInput(console);
    std::vector<std::string> lines;
    for (const auto& line : listingHeadings()) appendPrinted(lines, line);
    int number = 0;
    for (const auto& entry : directory.entries) appendPrinted(lines, listingLine(++number, entry));
    // The screen as it stands while the printer works.
    console.present();
    try {
        services.printer.printLines(lines);
    } catch (const PrinterError&) {
        // A printer that is not ready or fails part-way is told on the
        // screen; the list options follow, so the user can try again.
        console.beep();
        console.showCursor();
        console.print("PRINTER NOT READY - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console);
    }
}

void showListOptions(Services& services, const XferState& state) {
    Console& console = services.console;
    for (;;) {
        console.clear();
        if (state.directory.entries.empty()) {
            console.beep();
            console.writeAt(10, 27, "NO STOCKS IN DIRECTORY");
            console.promptAt(11, 27, kKeyPrompt);
            waitAnyKey(console);
            return;
        }
        writeTexts(console, kListOptions);
        console.promptAt(12, 25, "TYPE NUMBER OF YOUR SELECTION ");
        const auto choice = menuChoice(console, {.choices = "123", .echo = ChoiceEcho::None});
        if (choice == '1') showDirectoryPages(console, state.directory);
        if (choice != '2') return;
        listDirectoryOnPrinter(services, state.directory);
    }
}

}  // namespace bvl
