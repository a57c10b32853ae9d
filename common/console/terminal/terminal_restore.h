// Giving the terminal back on every way out: the end of the program, exit(),
// an uncaught exception, and the signals that end a program from outside.
#pragma once

#include <string_view>

namespace bvl {

// Installs the handlers once (before curses starts, so that curses leaves
// the signals to them). `restore` gives the terminal back; it runs at most
// once per way out, and only while the terminal is marked as taken.
void installTerminalRestore(void (*restore)());

// Marks the terminal as taken (curses running) or given back.
void setTerminalTaken(bool taken);

// Bytes that a signal writes to the terminal while it is not taken but still
// on the suite's alternate screen (a hand-over under way): the exit from it.
// Empty: nothing. At most 63 bytes are kept.
void setHandOverRestore(std::string_view bytes);

// Ctrl-Z (SIGTSTP) while the terminal is taken: `leave` is written (the
// terminal's own attributes, cursor and keypad, the shell's screen) and the
// shell's terminal modes are set, then the program stops; on `fg` the
// program's modes come back, `enter` is written (back to the suite's
// screen) and a resume is noted. Installed before curses starts, so that
// curses leaves the signal to it; the shell's modes are those of now. At
// most 127 bytes of each are kept.
void installSuspendHandling();
void setSuspendBytes(std::string_view leave, std::string_view enter);

// A descriptor that becomes readable when the program has been resumed, to
// wait on beside the keyboard; -1 when there is none.
int resumeDescriptor();
// True once after each resume: the whole screen is to be drawn again.
bool takeResumed();

}  // namespace bvl
