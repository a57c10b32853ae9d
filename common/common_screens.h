// The small screens every program shares: key waits, the drive and path
// prompts, values in the highlight colour, separators, the configuration
// failure screens and the return to the main menu.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config.h"
#include "platform/services.h"

namespace bvl {

// The programs whose shared screens differ; what differs is a table in
// common_screens.cpp, in this order.
enum class ProgramId { Home, Quotes, Dif, Copy };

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
std::optional<std::string> askDriveLetter(Console& console, ProgramId program);

// The path prompt of the program: a path (empty means none), or nothing on
// Esc. `remembered` is the path confirmed earlier in this run (BVLXFER and
// BVLXPT), used for Enter on an empty entry, and updated as the entry finishes.
// BVLXPT gives its own prompt text.
std::optional<std::string> askPathName(Console& console, ProgramId program, std::string& remembered,
                                       std::string_view prompt = {});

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
[[noreturn]] void configLoadFailure(Console& console, ProgramId program);

// Starts BVLHOME and does not come back; when the start fails, the program's
// failure screen and the end to DOS.
// Whether the screen before the return holds a result that no key has
// acknowledged (it then stays readable for a moment).
enum class ResultOnScreen { No, Yes };
// The note for the shell's screen when the main menu program cannot be started.
void noteMenuProgramMissing(Services& services);

[[noreturn]] void returnToMainMenu(Services& services, ProgramId program,
                                   ResultOnScreen result = ResultOnScreen::No);

}  // namespace bvl
