// The defaults editor: the defaults screen, its change menu and the leaving
// steps that save or reload CONFIG.DAT.
#include "defaults_editor.h"

#include "bvlhome.h"
#include "common_screens.h"
#include "defaults_history.h"
#include "home_screens.h"
#include "menu_choice.h"

namespace bvl {

namespace {

constexpr ScreenText kLabels[] = {
    {3, 30, "CURRENT BVL DEFAULTS"},
    {6, 10, "BVL DATABASE DRIVE:"},
    {7, 10, "PATH NAME:"},
    {8, 10, "PRINTER TYPE:"},
    {9, 10, "TEXT FOREGROUND COLOR 1:"},
    {10, 10, "TEXT FOREGROUND COLOR 2:"},
    {11, 10, "TEXT BACKGROUND COLOR:"},
    {14, 28, "BVL DEFAULT CHANGE MENU"},
    {16, 15, "1...CHANGE DATABASE DRIVE"},
    {17, 15, "2...CHANGE PATH NAME"},
    {18, 15, "3...CHANGE PRINTER TYPE"},
    {19, 15, "4...CHANGE TEXT FOREGROUND COLOR 1"},
    {20, 15, "5...CHANGE TEXT FOREGROUND COLOR 2"},
    {21, 15, "6...CHANGE TEXT BACKGROUND COLOR"},
    {22, 15, "7...RETURN TO BVL MAIN MENU"},
};

constexpr int kValueColumn = 40;

void showValue(Console& console, const ConfigRecord& config, int row, const std::string& value) {
    console.locate(row, kValueColumn);
    writeValue(console, config, value);
}

// The save failure screen; gives the key that dismisses it.
Key saveFailure(Console& console) {
    console.clear();
    console.locate(10, 10);
    console.printLine("CANNOT ACCESS FILE CONFIG.DAT");
    console.beep();
    console.writeAt(20, 10, "PRESS ANY KEY TO RETURN TO MAIN MENU");
    return waitAnyKey(console);
}

}  // namespace

void drawDefaultsScreen(Console& console, const HomeState& state) {
    const ConfigRecord& c = state.config;
    console.clear();
    writeTexts(console, kLabels);
    showValue(console, c, 6, c.databaseDrive);
    // "(NONE)" and the printer's description stand in the value's place, so
    // they are shown as values too; a colour outside 0-15 shows its number.
    showValue(console, c, 7, c.pathName.empty() ? "(NONE)" : c.pathName);
    // Any type other than "1" shows as non-compatible, the same split that choice 3 toggles on.
    showValue(console, c, 8,
              c.printerType == "1" ? "IBM GRAPHICS COMPATIBLE" : "NON IBM GRAPHICS COMPATIBLE");
    showValue(console, c, 9, colourName(state, c.textColor1));
    showValue(console, c, 10, colourName(state, c.textColor2));
    showValue(console, c, 11, colourName(state, c.backgroundColor));
    separator(console, 12, 220);
    console.promptAt(24, 18, "TYPE NUMBER OF YOUR SELECTION ");
}

// The two tests run in this order because a failed save puts the key of its failure screen into
// lastKey. Esc there goes on to the reload and drops the edits; another key keeps them in memory,
// unsaved.
Key leaveSteps(Services& services, HomeState& state, Key lastKey) {
    if (!state.changed) return lastKey;
    if (lastKey == "7") {
        // Made before the save, because its constructor reads the values CONFIG.DAT still holds;
        // afterwards there would be nothing old to compare with.
        DefaultsHistory history(services.changes, services.files);
        const bool saved = saveConfig(services.files, state.config);
        history.saved(state.config, saved);
        if (!saved) lastKey = saveFailure(services.console);
    }
    if (lastKey == kEsc) {
        if (!loadConfig(services.files, state.config, true))
            configLoadFailure(services.console, kHomeScreens);
        fillProgramTable(state);
    }
    return lastKey;
}

void defaultsEditor(Services& services, HomeState& state) {
    Console& console = services.console;
    ConfigRecord& config = state.config;
    drawDefaultsScreen(console, state);
    for (;;) {
        const auto choice = menuChoice(console, {.choices = "1234567", .echo = ChoiceEcho::None});
        if (!choice || choice == '7') {
            leaveSteps(services, state, choice ? Key("7") : kEsc);
            return;
        }
        // Set before the choice is carried out, so a drive or path prompt that gives no value
        // still makes a later 7 write the file and a later Esc reload it.
        state.changed = true;
        switch (*choice) {
            case '1':
                if (auto drive = askDriveLetter(console, kHomeScreens))
                    config.databaseDrive = *drive;
                break;
            case '2': {
                std::string unused;
                if (auto path = askPathName(console, kHomeScreens, unused)) config.pathName = *path;
                break;
            }
            case '3':
                // "1" becomes "2"; whatever else stands there becomes "1", so an odd value from
                // the file is put right by one press.
                config.printerType.assign(1, config.printerType == "1" ? '2' : '1');
                break;
            default:
                // Keys 4 to 6 are the values of ColourField, so '5' - '0' = 5 is TextColor2; 7 has
                // already left above. Esc in the colour menu runs the leaving steps with the
                // changed flag set, so it reloads CONFIG.DAT and earlier unsaved choices go with
                // it.
                colourMenu(services, state, static_cast<ColourField>(*choice - '0'));
                // Needed after Esc as well as after a new colour, since the reload may have
                // replaced the colours in use.
                setColours(console, config);
                break;
        }
        // The colour menu clears the screen and the other choices may alter a value shown, so the
        // screen is drawn anew each time round.
        drawDefaultsScreen(console, state);
    }
}

}  // namespace bvl
