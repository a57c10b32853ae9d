#include "directory_listing.h"

#include "common_screens.h"
#include "entry_field.h"
#include "menu_choice.h"
#include "numbers.h"
#include "platform/printer.h"

namespace bvl {

namespace {

constexpr int kEntriesPerPage = 19;
constexpr const char* kKeyPrompt = "PRESS ANY KEY TO CONTINUE ";

constexpr ScreenText kListOptions[] = {
    {5, 30, "SELECT LIST OPTION"},
    {7, 25, "1...LIST DIRECTORY ON DISPLAY"},
    {8, 25, "2...LIST DIRECTORY ON PRINTER"},
    {9, 25, "3...RETURN TO DATABASE MENU"},
};

std::string numberItem(int value) {
    return numberText(value) + " ";
}

// Writes one listing line at the cursor and ends it.
void displayLine(Console& console, const ListLine& line) {
    for (const auto& item : line) {
        console.tab(item.column);
        console.print(item.text);
    }
    console.printLine();
}

void displayHeadings(Console& console) {
    console.clear();
    for (const auto& line : listingHeadings()) displayLine(console, line);
}

void pagePrompt(Console& console) {
    console.printLine();
    console.locate(std::nullopt, std::nullopt, true);
    console.print(kKeyPrompt);
}

void appendPrinted(std::vector<std::string>& lines, const ListLine& line) {
    LineBuilder builder;
    for (const auto& item : line) builder.tab(item.column).add(item.text);
    for (auto& text : builder.finish()) lines.push_back(std::move(text));
}

}  // namespace

std::vector<ListLine> listingHeadings() {
    return {
        {{40, "TICKER"}, {50, "SAMPLING"}, {60, "NUMBER"}, {71, "LAST"}},
        {{1, "NUMBER"},
         {10, "NAME"},
         {40, "SYMBOL"},
         {50, "PERIOD"},
         {60, "QUOTES"},
         {70, "UPDATE"}},
        {},
    };
}

ListLine listingLine(int number, const DirectoryEntry& entry) {
    ListLine line = {
        {3, numberItem(number)},
        {10, entry.name},
        {41, entry.ticker},
        {52, entry.period},
        {61, numberItem(entry.quoteCount)},
    };
    if (entry.quoteCount > 0) line.push_back({70, entry.lastDate});
    return line;
}

void listDirectoryOnDisplay(Console& console, const StockDirectory& directory) {
    displayHeadings(console);
    int onPage = 0;
    int number = 0;
    for (const auto& entry : directory.entries) {
        displayLine(console, listingLine(++number, entry));
        if (++onPage < kEntriesPerPage) continue;
        pagePrompt(console);
        if (waitAnyKey(console) == kEsc) return;
        displayHeadings(console);
        onPage = 0;
    }
    if (onPage == 0) return;
    pagePrompt(console);
    waitAnyKey(console);
}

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
        console.locate(std::nullopt, std::nullopt, true);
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
            console.locate(11, 27, true);
            console.print(kKeyPrompt);
            waitAnyKey(console);
            return;
        }
        writeTexts(console, kListOptions);
        console.locate(12, 25, true);
        console.print("TYPE NUMBER OF YOUR SELECTION ");
        const auto choice = menuChoice(console, {.choices = "123", .echo = ChoiceEcho::None});
        if (choice == '1') listDirectoryOnDisplay(console, state.directory);
        if (choice != '2') return;
        listDirectoryOnPrinter(services, state.directory);
    }
}

}  // namespace bvl
