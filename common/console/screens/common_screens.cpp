/*
 * Draws the shared prompts and messages through Console and carries out the two ways a program
 * leaves: to DOS and to the main menu. What differs between programs is read from ProgramScreens,
 * while keys and typed text come through menuChoice, enterField and waitAnyKey. The leaving
 * functions do not return to their caller: a successful start replaces the process, and otherwise
 * endToDos throws ProgramExit.
 */
#include "common_screens.h"

#include "end_notes.h"
#include "entry_field.h"
#include "menu_choice.h"

namespace bvl {

void writeTexts(Console& console, std::span<const ScreenText> texts) {
    for (const auto& t : texts) console.writeAt(t.row, t.col, t.text);
}

Key waitAnyKey(Console& console) {
    Key key;
    while (key.empty()) key = console.waitKey();
    return key;
}

std::optional<std::string> askDriveLetter(Console& console, const ProgramScreens& program) {
    const DrivePrompt& p = program.drive;
    console.clear();
    console.promptAt(p.row, p.col, p.prompt);
    // A highest letter of 'D' gives 'D' - 'A' + 1 = 4 characters, so the choices are "ABCD".
    const std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto letter =
        menuChoice(console, {.choices = letters.substr(0, static_cast<size_t>(p.highest - 'A' + 1)),
                             .foldCase = true,
                             .echo = p.echo});
    if (!letter) return std::nullopt;
    // The braces make a two-character text such as "C:"; with parentheses the letter would be
    // taken as a count of colons.
    return std::string{*letter, ':'};
}

std::optional<std::string> askPathName(Console& console, const ProgramScreens& program,
                                       std::string& remembered, std::string_view prompt) {
    const PathPrompt& p = program.path;
    console.clear();
    console.promptAt(10, p.col, p.prompt ? p.prompt : prompt);
    EntryRules rules;
    rules.highest = 122;
    rules.maxLength = 30;
    // The main menu's reader would split a comma into two items, so it
    // keeps a blank in its place, although the comma is what is shown.
    if (p.commaAsBlank) rules.keep = [](char ch) { return ch == ',' ? ' ' : ch; };
    // With no path remembered yet, Enter has nothing to fall back on and is refused; later an
    // empty entry is accepted and replaced below.
    if (p.remembers && remembered.empty()) rules.emptyEnter = EmptyEnter::Refuse;
    auto entry = enterField(console, rules);
    if (!entry) return std::nullopt;
    if (p.remembers) {
        if (entry->empty()) *entry = remembered;
        remembered = *entry;
        // Tested after the entry is remembered, so "0" is remembered too, and a later empty Enter
        // again gives no path.
        if (*entry == "0") return std::string();
    }
    // "DATA" becomes "\DATA", while an empty entry stays empty because it means no path. The
    // remembered text was stored before this step and stays as typed.
    if (p.leadingBackslash && !entry->empty() && entry->front() != '\\') *entry = "\\" + *entry;
    return entry;
}

void messageAndKey(Console& console, std::string_view message) {
    console.clear();
    console.printLine(message);
    console.printLine();
    console.print("PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
}

void startProgram(Services& services, const std::string& name) {
    // runProgram does not return normally, so coming back from here means the start failed;
    // exceptions other than ProgramStartError pass through to the caller.
    try {
        runProgram(services, name);
    } catch (const ProgramStartError&) {
    }
}

void writeValue(Console& console, const ConfigRecord& config, std::string_view value) {
    console.color(config.textColor2);
    console.print(value);
    console.color(config.textColor1);
}

void separator(Console& console, int row, unsigned char code) {
    console.locate(row, 1);
    // The 80th character leaves the line wrap pending, so the cursor stays on this row until more
    // is printed.
    console.print(std::string(80, static_cast<char>(code)));
}

void setColours(Console& console, const ConfigRecord& config) {
    // Only the border changes at once; cells already written keep their colours until they are
    // written again or the screen is cleared.
    console.color(config.textColor1, config.backgroundColor, config.backgroundColor);
}

void configLoadFailure(Console& console, const ProgramScreens& program) {
    const ConfigFailure& f = program.configFailure;
    console.clear();
    if (f.beeps) console.beep();
    console.locate(f.row, f.col);
    console.printLine("CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS");
    for (int i = 0; i < f.emptyLines; ++i) console.printLine();
    endToDos(Ending::Error);
}

void noteMenuProgramMissing(Services& services) {
    addEndNote("BVLHOME not found in " + services.programs.whereIs("BVLHOME") +
               ": keep the suite's programs together in one directory");
}

void returnToMainMenu(Services& services, const ProgramScreens& program, ResultOnScreen result) {
    const MenuReturn& r = program.menuReturn;
    Console& console = services.console;
    if (r.clears) console.clear();
    if (r.announces) console.writeAt(12, 29, "RETURNING TO MAIN MENU");
    // Must come before the start, which releases the screen to the next program.
    if (result == ResultOnScreen::Yes) console.holdForReading();
    startProgram(services, "BVLHOME");
    // Reached only when BVLHOME could not be started; the rest is the failure screen.
    noteMenuProgramMissing(services);
    console.clear();
    if (r.failureRow != 0) console.locate(r.failureRow, 1);
    if (r.waitsForEnter) {
        console.printLine();
        console.printLine(r.failure);
        console.printLine();
        console.print("PRESS ENTER TO CONTINUE");
        // Esc is ignored here and typed text is thrown away; only Enter goes on.
        lineInput(console);
    } else {
        console.printLine(r.failure);
    }
    console.printLine();
    console.printLine();
    endToDos(Ending::Error);
}

}  // namespace bvl
