/*
 * Returns the first reason the terminal cannot be drawn on; once setupterm has run, each way out
 * restores the previous cur_term.
 */
#include "terminal_check.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace bvl {

namespace {

bool hasString(const char* name) {
    // tigetstr returns -1 for a name that is no string capability, null for one the terminal
    // lacks.
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

}  // namespace

std::optional<std::string> terminalProblem() {
    if (::isatty(STDIN_FILENO) != 1) return "standard input is not a terminal";
    if (::isatty(STDOUT_FILENO) != 1) return "standard output is not a terminal";
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "TERM is not set";
    const std::string type = term;
    // The description alone, without touching the terminal; curses loads
    // its own when it starts.
    TERMINAL* saved = cur_term;
    // Given this pointer, setupterm returns its failure instead of printing it and exiting.
    int error = 0;
    if (setupterm(type.c_str(), STDOUT_FILENO, &error) != OK) {
        set_curterm(saved);
        if (error == -1) return "no terminfo database is installed";
        return "TERM=" + type + " is not known to terminfo";
    }
    // tigetstr reads cur_term, so both lookups must come before it is deleted.
    const bool addressable = hasString("cup") && hasString("clear");
    del_curterm(cur_term);
    set_curterm(saved);
    if (!addressable) return "TERM=" + type + " cannot move the cursor";
    return std::nullopt;
}

}  // namespace bvl
