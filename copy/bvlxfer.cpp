/*
 * Runs the copy menu: the configuration gives the database prefix, the prefix gives the directory,
 * and both stay in one XferState that the menu options share. Each pass of the loop redraws the
 * screen, reads one key and hands the state to the chosen option. The loop has no exit of its own;
 * leaving goes through returnToMainMenu.
 */
#include "bvlxfer.h"

#include "common_screens.h"
#include "copy_datablock.h"
#include "copy_screens.h"
#include "database.h"
#include "directory_listing.h"
#include "menu_choice.h"
#include "start_up.h"
#include "xfer_state.h"

namespace bvl {

namespace {

constexpr ScreenText kMainScreen[] = {
    {1, 32, "BVL COPY UTILITY"},
    {4, 5, "CURRENT DATABASE DRIVE:"},
    {5, 5, "CURRENT PATH NAME:"},
    {9, 33, "COPY OPTIONS"},
    {13, 10, "1...COPY DATABLOCK FROM CURRENT DATABASE TO ALTERNATE DATABASE"},
    {14, 10, "2...COPY DATABLOCK FROM ALTERNATE DATABASE TO CURRENT DATABASE"},
    {15, 10, "3...LIST CURRENT DATABASE DIRECTORY"},
    {18, 10, "9...RETURN TO MAIN MENU"},
};

void drawMainScreen(Console& console, const XferState& state) {
    console.clear();
    writeTexts(console, kMainScreen);
    console.locate(4, 30);
    // Only the first two characters of the prefix are shown, as the path has its own row below.
    writeValue(console, state.config, state.prefix.substr(0, 2));
    console.locate(5, 30);
    writeValue(console, state.config, state.config.pathName);
    separator(console, 7, 220);
    console.promptAt(22, 10, "TYPE NUMBER OF SELECTION ");
}

}  // namespace

void bvlXferMain(Services& services) {
    Console& console = services.console;
    console.clear();
    XferState state;
    loadConfigOrEnd(services, kCopyScreens, state.config);
    state.prefix = databasePrefix(state.config.databaseDrive, state.config.pathName);
    state.directory = loadDirectoryOrEnd(services, kCopyScreens, state.prefix,
                                         {"CANNOT ACCESS DATABASE ON DRIVE ", nullptr, false});
    for (;;) {
        drawMainScreen(console, state);
        const auto choice = menuChoice(console, {.choices = "1239"});
        // An empty choice is handled like 9, so it must be tested before the options.
        if (!choice || choice == '9') returnToMainMenu(services, kCopyScreens);
        if (choice == '1') copyToAlternate(services, state);
        // This option can replace state.directory, so a listing chosen afterwards shows the copied
        // entry without a reload.
        if (choice == '2') copyFromAlternate(services, state);
        if (choice == '3') showListOptions(services, state);
    }
}

}  // namespace bvl
