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

}  // namespace bvl
