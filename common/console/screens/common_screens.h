// The small screens every program shares: key waits, the drive and path
// prompts, values in the highlight colour, separators, the configuration
// failure screens and the return to the main menu.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config.h"
#include "menu_choice.h"
#include "services.h"

namespace bvl {

// What the shared screens do differently in each program, as data. Each
// program describes its own (menu/home_screens.h, convert/quotes_screens.h,
// dif/dif_screens.h, copy/copy_screens.h) and hands it to the screens below.
struct DrivePrompt {
    const char* prompt;
    int row;
    int col;
    char highest;  // the last drive letter taken
    ChoiceEcho echo;
};

struct PathPrompt {
    const char* prompt = nullptr;  // nothing: the caller's
    int col = 1;                   // on row 10
    bool remembers =
        false;  // Enter on an empty entry takes the path confirmed earlier; "0" is none
    bool leadingBackslash = false;  // a path without one gets it
    bool commaAsBlank = false;      // a comma is kept as a blank (it is shown as typed)
};

struct ConfigFailure {
    bool beeps = false;
    int row = 1;
    int col = 1;
    int emptyLines = 0;  // after the message
};

struct MenuReturn {
    bool clears = false;            // before "RETURNING TO MAIN MENU"
    bool announces = false;         // "RETURNING TO MAIN MENU" on row 12
    int failureRow = 0;             // 0: where the cleared screen's cursor stands
    const char* failure = nullptr;  // the failure's message
    bool waitsForEnter = false;     // the failure asks for Enter
};

struct ProgramScreens {
    DrivePrompt drive;
    PathPrompt path;
    ConfigFailure configFailure;
    MenuReturn menuReturn;
};

// The drive prompt and the failed return of several programs.
inline constexpr DrivePrompt kDefaultDrivePrompt = {
    .prompt = "TYPE LETTER OF NEW DEFAULT DATABASE DRIVE ",
    .row = 15,
    .col = 10,
    .highest = 'Z',
    .echo = ChoiceEcho::None,
};
inline constexpr MenuReturn kMenuNotOnDrive = {
    .failure = "MENU PROGRAM (BVLHOME.EXE) IS NOT ON THE DEFAULT DRIVE",
    .waitsForEnter = true,
};

// A text of a screen at its row and column, for screens laid out as tables.
struct ScreenText {
    int row;
    int col;
    const char* text;
};

// Writes each text at its place, in the current colours.
void writeTexts(Console& console, std::span<const ScreenText> texts);

// Polls until any key arrives, extended keys included; writes nothing.
Key waitAnyKey(Console& console);

// The drive prompt of the program (BVLHOME, BVLXPT or BVLXFER): a drive text
// "X:", or nothing on Esc.
std::optional<std::string> askDriveLetter(Console& console, const ProgramScreens& program);

// The path prompt of the program: a path (empty means none), or nothing on
// Esc. `remembered` is the path confirmed earlier in this run (BVLXFER and
// BVLXPT), used for Enter on an empty entry, and updated as the entry finishes.
// BVLXPT gives its own prompt text.
std::optional<std::string> askPathName(Console& console, const ProgramScreens& program,
                                       std::string& remembered, std::string_view prompt = {});

// A message on the first line of a cleared screen, an empty line, and
// "PRESS ANY KEY TO CONTINUE " until a key arrives.
void messageAndKey(Console& console, std::string_view message);

// Starts the program, which takes this one's place; comes back only when it
// cannot be started, for the caller to say so.
void startProgram(Services& services, const std::string& name);

// Writes a value in textColor2, then switches the foreground back to textColor1.
void writeValue(Console& console, const ConfigRecord& config, std::string_view value);

// A whole row of 80 copies of one character (205 or 220).
void separator(Console& console, int row, unsigned char code);

// Sets foreground textColor1, background and border backgroundColor.
void setColours(Console& console, const ConfigRecord& config);

// The program's screen for a configuration file that cannot be read, then
// the end to DOS.
[[noreturn]] void configLoadFailure(Console& console, const ProgramScreens& program);

// Starts BVLHOME and does not come back; when the start fails, the program's
// failure screen and the end to DOS.
// Whether the screen before the return holds a result that no key has
// acknowledged (it then stays readable for a moment).
enum class ResultOnScreen { No, Yes };
// The note for the shell's screen when the main menu program cannot be started.
void noteMenuProgramMissing(Services& services);

[[noreturn]] void returnToMainMenu(Services& services, const ProgramScreens& program,
                                   ResultOnScreen result = ResultOnScreen::No);

}  // namespace bvl
