/*
 * Draws the prompts, value colours and failure screens shared by several programs and reads the
 * keys typed at them. The functions keep no state of their own: they work on the Console they are
 * given, and a ProgramId selects wording, position and behaviour. The two prompts loop on
 * waitAnyKey until Esc or an accepted entry, beeping at refused keys. The two failure screens
 * finish in endToDos and do not return to their caller.
 */
#include "common_screens.h"

namespace bvl {

namespace {

// highest is the last letter accepted, writeBack echoes the accepted letter, and endLine, read
// only when writeBack is set, ends the line after it.
struct DrivePrompt {
    const char* prompt;
    int row;
    int col;
    char highest;
    bool writeBack;
    bool endLine;
};

DrivePrompt drivePromptOf(ProgramId program) {
    switch (program) {
        case ProgramId::Dif:
            return {"TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED (A-F) ",
                    10,
                    10,
                    'F',
                    true,
                    false};
        case ProgramId::Copy:
            return {"TYPE LETTER OF ALTERNATE DATABASE DRIVE (A-F) ", 10, 1, 'F', true, true};
        default:
            return {"TYPE LETTER OF NEW DEFAULT DATABASE DRIVE ", 15, 10, 'Z', false, false};
    }
}

}  // namespace

void writeTexts(Console& console, std::span<const ScreenText> texts) {
    for (const auto& t : texts) console.writeAt(t.row, t.col, t.text);
}

// waitKey may come back with an empty key, hence the loop; the caller gets at least one character,
// which the tests on the key's first code rely on.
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
    for (;;) {
        Key key = waitAnyKey(console);
        if (key == kEsc) return std::nullopt;
        // Codes above 96 move down by 32, so c (99) becomes C (67) and either case is accepted.
        if (firstCode(key) > 96) key = Key(1, static_cast<char>(firstCode(key) - 32));
        // Compared as text: with F as the highest, A to F pass, while G, digits and Enter beep and
        // the prompt waits on.
        if (key < "A" || key > std::string(1, p.highest)) {
            console.beep();
            continue;
        }
        if (p.writeBack) {
            if (p.endLine) {
                console.printLine(key);
            } else {
                console.print(key);
            }
        }
        return key + ":";
    }
}

std::optional<std::string> askPathName(Console& console, ProgramId program, std::string& remembered,
                                       std::string_view prompt) {
    int row = 10;
    int col = 5;
    if (program == ProgramId::Home) {
        // The prompt argument is replaced for Home and Copy; the remaining programs show what the
        // caller passed.
        prompt = "ENTER PATH NAME (30 CHAR MAX) ";
    } else {
        col = 1;
        if (program == ProgramId::Copy)
            prompt = "ENTER PATH NAME FOR ALTERNATE DATABASE (0 IF NONE) ";
    }
    console.clear();
    std::string entry;
    console.locate(row, col, true);
    console.print(prompt);
    for (;;) {
        const Key key = waitAnyKey(console);
        if (key == kEsc) return std::nullopt;
        if (key == kEnter) {
            if (program == ProgramId::Home) {
                // DATA becomes \DATA; an empty entry is returned as it is, and remembered plays no
                // part for Home.
                if (!entry.empty() && entry.front() != '\\') entry.insert(0, "\\");
                return entry;
            }
            if (entry.empty()) {
                if (remembered.empty()) {
                    console.beep();
                    continue;
                }
                entry = remembered;
            }
            // Stored before the 0 test and before a backslash is added, so the next Enter on an
            // empty entry repeats the typed form: 0 means no path again, and DATA gets its
            // backslash again.
            remembered = entry;
            if (entry == "0") return std::string();
            // The empty case was settled above, so front has a character to look at.
            if (program == ProgramId::Copy && entry.front() != '\\') entry.insert(0, "\\");
            return entry;
        }
        if (key == kBackspace) {
            if (entry.empty()) {
                console.beep();
                continue;
            }
            // The entry runs on into the next row past column 80.
            entry.pop_back();
            console.eraseBack();
            continue;
        }
        const int code = firstCode(key);
        // At most 30 characters, and only codes 32 (blank) to 122 (z); Enter, Esc and Backspace
        // were handled above.
        if (entry.size() >= 30 || code < 32 || code > 122) {
            console.beep();
            continue;
        }
        console.print(key);
        // The main menu's reader would split a comma into two items, so it
        // keeps a blank in its place, although the comma is what is shown.
        entry += (program == ProgramId::Home && key == ",") ? " " : key;
    }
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
        // A successful start does not come back; a ProgramStartError is swallowed so that control
        // falls to the failure screen below.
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
            // Holds the message until a line is entered, as the program ends straight after.
            console.lineInput();
            break;
    }
    console.printLine();
    console.printLine();
    endToDos(Ending::Error);
}

}  // namespace bvl
