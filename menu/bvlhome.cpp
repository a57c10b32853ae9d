#include "bvlhome.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common_screens.h"
#include "database.h"
#include "home_screens.h"
#include "menu_choice.h"
#include "numbers.h"
#include "start_up.h"

namespace bvl {

namespace {

constexpr ScreenText kMainMenu[] = {
    {7, 35, "MAIN MENU"},
    {10, 20, "1...Data Base Manager"},
    {11, 20, "2...Automatic Database Update"},
    {12, 20, "3...Security Charting"},
    {13, 20, "4...Technical Indicators (Momentum Analysis)"},
    {14, 20, "5...Change BVL Defaults"},
    {15, 20, "6...DIF File Utility"},
    {16, 20, "7...Datablock Copy Utility"},
    {18, 20, "9...Return to DOS"},
};

void drawMainMenu(Console& console, const HomeState& state) {
    console.clear();
    console.writeAt(4, 29, "Brandoval");
    console.writeAt(5, 32, "SERIAL # " + pictureWhole6(state.config.serialNumber));
    writeTexts(console, kMainMenu);
    console.promptAt(22, 20, "TYPE NUMBER OF YOUR SELECTION =>");
}

// Starts entry k (1-8) of the program table; comes back only when the start
// failed, after the message and a key.
void dispatch(Services& services, const HomeState& state, int k) {
    Console& console = services.console;
    const ProgramEntry& entry = state.programTable[static_cast<size_t>(k - 1)];
    startProgram(services, entry.program);
    console.writeAt(24, 10, "FILE " + entry.failureName + " IS NOT ON THE PROGRAM DRIVE");
    console.beep();
    console.promptAt(25, 10, "PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
    console.blankAt(24, 10, 69);
    console.blankAt(25, 10, 69);
}

// The update menu; gives the table entry to start, or 0 for Esc.
int updateMenu(Console& console) {
    console.clear();
    console.writeAt(8, 16, "1...Automatic Update from DJNS Historical Quotes");
    console.writeAt(10, 16, "2...Convert MARKET LINK Transfer File");
    console.promptAt(14, 10, "TYPE NUMBER OF YOUR SELECTION ");
    const auto choice = menuChoice(console, {.choices = "12", .echo = ChoiceEcho::TypedAndLineEnd});
    if (!choice) return 0;
    return choice == '1' ? 2 : 8;
}

// A change cut short in the current database is rolled back before the menu
// can start a program that knows no journal and would change the database
// in between. The database of CONFIG.DAT's drive and path, and the drive's
// current directory where BVLQT works, when that is another one.
void rollBackLeftChanges(Services& services, const ConfigRecord& config) {
    std::vector<std::filesystem::path> done;
    for (const std::string& prefix :
         {databasePrefix(config.databaseDrive, config.pathName), config.databaseDrive}) {
        if (!services.files.exists(prefix + kJournalFile)) continue;
        try {
            const auto directory = services.files.directoryOf(prefix);
            if (std::find(done.begin(), done.end(), directory) != done.end()) continue;
            done.push_back(directory);
        } catch (const FileError&) {
            continue;
        }
        const auto read = rollBackAndReadDirectory(services.files, prefix);
        if (!read && read.error() == DatabaseFault::ChangedSince)
            changedSinceAndKey(services.console, services.files, prefix);
    }
}

[[noreturn]] void quit(Console& console) {
    console.clear();
    console.locate(1, 1);
    console.printLine("BVL TERMINATED");
    console.locate(10, 1);
    endToDos(Ending::Ordinary);
}

}  // namespace

void bvlHomeMain(Services& services) {
    Console& console = services.console;
    HomeState state;
    fillColourNames(state);
    loadConfigOrEnd(services, kHomeScreens, state.config, true);
    rollBackLeftChanges(services, state.config);
    fillProgramTable(state);
    for (;;) {
        drawMainMenu(console, state);
        const int choice = *menuChoice(console, {.choices = "12345679", .escLeaves = false}) - '0';
        if (choice == 2) {
            const int entry = updateMenu(console);
            if (entry != 0) dispatch(services, state, entry);
        } else if (choice == 5) {
            state.changed = false;
            defaultsEditor(services, state);
        } else if (choice == 9) {
            quit(console);
        } else {
            dispatch(services, state, choice);
        }
    }
}

}  // namespace bvl
