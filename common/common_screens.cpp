#include "common_screens.h"

#include "entry_field.h"
#include "menu_choice.h"

namespace bvl {

namespace {

struct DrivePrompt {
    const char* prompt;
    int row;
    int col;
    char highest;
    ChoiceEcho echo;
};

DrivePrompt drivePromptOf(ProgramId program) {
    switch (program) {
        case ProgramId::Dif:
            return {"TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED (A-F) ", 10, 10, 'F',
                    ChoiceEcho::Key};
        case ProgramId::Copy:
            return {"TYPE LETTER OF ALTERNATE DATABASE DRIVE (A-F) ", 10, 1, 'F',
                    ChoiceEcho::KeyAndLineEnd};
        default:
            return {"TYPE LETTER OF NEW DEFAULT DATABASE DRIVE ", 15, 10, 'Z', ChoiceEcho::None};
    }
}

}  // namespace

void writeTexts(Console& console, std::span<const ScreenText> texts) {
    for (const auto& t : texts) console.writeAt(t.row, t.col, t.text);
}

Key waitAnyKey(Console& console) {
    Key key;
    while (key.empty()) key = console.waitKey();
    return key;
}

std::optional<std::string> askDriveLetter(Console& console, ProgramId program) {
    const DrivePrompt p = drivePromptOf(program);
    console.clear();
    console.locate(p.row, p.col, true);
    console.print(p.prompt);
    const std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto letter =
        menuChoice(console, {.choices = letters.substr(0, static_cast<size_t>(p.highest - 'A' + 1)),
                             .foldCase = true,
                             .echo = p.echo});
    if (!letter) return std::nullopt;
    return std::string{*letter, ':'};
}

std::optional<std::string> askPathName(Console& console, ProgramId program, std::string& remembered,
                                       std::string_view prompt) {
    int row = 10;
    int col = 5;
    if (program == ProgramId::Home) {
        prompt = "ENTER PATH NAME (30 CHAR MAX) ";
    } else {
        col = 1;
        if (program == ProgramId::Copy)
            prompt = "ENTER PATH NAME FOR ALTERNATE DATABASE (0 IF NONE) ";
    }
    console.clear();
    console.locate(row, col, true);
    console.print(prompt);
    EntryRules rules;
    rules.highest = 122;
    rules.maxLength = 30;
    if (program == ProgramId::Home) {
        // The main menu's reader would split a comma into two items, so it
        // keeps a blank in its place, although the comma is what is shown.
        rules.keep = [](char ch) { return ch == ',' ? ' ' : ch; };
        auto entry = enterField(console, rules);
        if (entry && !entry->empty() && entry->front() != '\\') entry->insert(0, "\\");
        return entry;
    }
    // Enter on an empty entry takes the path confirmed earlier, if there is one.
    rules.emptyEnter = remembered.empty() ? EmptyEnter::Refuse : EmptyEnter::Accept;
    auto entry = enterField(console, rules);
    if (!entry) return std::nullopt;
    if (entry->empty()) *entry = remembered;
    remembered = *entry;
    if (*entry == "0") return std::string();
    if (program == ProgramId::Copy && entry->front() != '\\') entry->insert(0, "\\");
    return entry;
}

void writeValue(Console& console, const ConfigRecord& config, std::string_view value) {
    console.color(config.textColor2);
    console.print(value);
    console.color(config.textColor1);
}

void separator(Console& console, int row, unsigned char code) {
    console.locate(row, 1);
    console.print(std::string(80, static_cast<char>(code)));
}

void setColours(Console& console, const ConfigRecord& config) {
    console.color(config.textColor1, config.backgroundColor, config.backgroundColor);
}

void configLoadFailure(Console& console, ProgramId program) {
    const char* message = "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS";
    console.clear();
    int emptyLines = 2;
    switch (program) {
        case ProgramId::Quotes:
            console.beep();
            console.locate(1, 1);
            emptyLines = 3;
            break;
        case ProgramId::Copy:
            console.beep();
            console.locate(10, 12);
            break;
        default:
            console.locate(1, 1);
            break;
    }
    console.printLine(message);
    for (int i = 0; i < emptyLines; ++i) console.printLine();
    endToDos(Ending::Error);
}

void returnToMainMenu(Services& services, ProgramId program) {
    Console& console = services.console;
    try {
        if (program == ProgramId::Quotes) console.clear();
        if (program == ProgramId::Quotes || program == ProgramId::Dif)
            console.writeAt(12, 29, "RETURNING TO MAIN MENU");
        runProgram(services, "BVLHOME");
    } catch (const ProgramStartError&) {
    }
    console.clear();
    switch (program) {
        case ProgramId::Quotes:
            console.locate(10, 1);
            console.printLine("CANNOT ACCESS PROGRAM BVLHOME - RETURNING TO DOS");
            break;
        case ProgramId::Dif:
            console.locate(1, 1);
            console.printLine("CANNOT RUN BVL MENU PROGRAM - EXITING TO DOS");
            break;
        default:
            console.printLine();
            console.printLine("MENU PROGRAM (BVLHOME.EXE) IS NOT ON THE DEFAULT DRIVE");
            console.printLine();
            console.print("PRESS ENTER TO CONTINUE");
            lineInput(console);
            break;
    }
    console.printLine();
    console.printLine();
    endToDos(Ending::Error);
}

}  // namespace bvl
