/*
 * Runs the main menu around a single HomeState: it fills the colour names, loads the configuration
 * and program table, sets the colours, then loops over drawing the menu, reading a key and acting
 * on it. Most choices start a program through the table; the others open the update menu, the
 * defaults editor or the way back to DOS. The loop itself has no exit, so control leaves only
 * through a started program or quit, and a failed start or a closed submenu leads to a fresh
 * drawing of the menu.
 */
#include "main_menu.h"

#include "common_screens.h"
#include "numbers.h"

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

void loadOrEnd(Console& console, Files& files, HomeState& state) {
    if (!loadConfig(files, state.config, true)) configLoadFailure(console, ProgramId::Home);
    fillProgramTable(state);
}

void drawMainMenu(Console& console, const HomeState& state) {
    console.clear();
    console.writeAt(4, 29, "Brandoval");
    console.writeAt(5, 32, "SERIAL # " + pictureWhole6(state.config.serialNumber));
    writeTexts(console, kMainMenu);
    console.locate(22, 20, true);
    console.print("TYPE NUMBER OF YOUR SELECTION =>");
}

// Starts entry k (1-8) of the program table; comes back only when the start
// failed, after the message and a key.
void dispatch(Services& services, const HomeState& state, int k) {
    Console& console = services.console;
    const ProgramEntry& entry = state.programTable[static_cast<size_t>(k - 1)];
    // The message below follows however the try is left, so it relies on a successful start not
    // returning here. The exception is dropped because the text comes from the table.
    try {
        runProgram(services, entry.program);
    } catch (const ProgramStartError&) {
    }
    console.writeAt(24, 10, "FILE " + entry.failureName + " IS NOT ON THE PROGRAM DRIVE");
    console.beep();
    console.locate(25, 10, true);
    console.print("PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
    console.blankAt(24, 10, 69);
    console.blankAt(25, 10, 69);
}

// The update menu; gives the table entry to start, or 0 for Esc.
int updateMenu(Console& console) {
    console.clear();
    console.writeAt(8, 16, "1...Automatic Update from DJNS Historical Quotes");
    console.writeAt(10, 16, "2...Convert MARKET LINK Transfer File");
    console.locate(14, 10, true);
    console.print("TYPE NUMBER OF YOUR SELECTION ");
    for (;;) {
        const Key key = waitAnyKey(console);
        if (key == kEsc) return 0;
        if (key != "1" && key != "2") {
            console.beep();
            continue;
        }
        console.printLine(key);
        // These are table entries, not menu numbers: "1" gives 2, BVLFETCH, and "2" gives 8,
        // BVLQT.
        return key == "1" ? 2 : 8;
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
    loadOrEnd(console, services.files, state);
    setColours(console, state.config);
    for (;;) {
        drawMainMenu(console, state);
        Key key;
        for (;;) {
            key = waitAnyKey(console);
            // "8" lies within the range but has no line on the menu; let through, it would reach
            // dispatch and start entry 8, which belongs to the update menu.
            if (key < "1" || key > "9" || key == "8") {
                console.beep();
                continue;
            }
            break;
        }
        console.print(key);
        const int choice = key[0] - '0';
        if (choice == 2) {
            const int entry = updateMenu(console);
            if (entry != 0) dispatch(services, state, entry);
        } else if (choice == 5) {
            // Cleared on each visit, so leaving the editor without choosing a change neither saves
            // nor reloads CONFIG.DAT.
            state.changed = false;
            defaultsEditor(services, state);
        } else if (choice == 9) {
            quit(console);
        } else {
            // Choices 1, 3, 4, 6 and 7 arrive here; 7 reads index 6, BVLXFER.
            dispatch(services, state, choice);
        }
    }
}

}  // namespace bvl
