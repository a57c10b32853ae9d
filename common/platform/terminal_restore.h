// Giving the terminal back on every way out: the end of the program, exit(),
// an uncaught exception, and the signals that end a program from outside.
#pragma once

namespace bvl {

// Installs the handlers once (before curses starts, so that curses leaves
// the signals to them). `restore` gives the terminal back; it runs at most
// once per way out, and only while the terminal is marked as taken.
void installTerminalRestore(void (*restore)());

// Marks the terminal as taken (curses running) or given back.
void setTerminalTaken(bool taken);

}  // namespace bvl
