// A terminal seen from a command that has no screen of its own: whether a
// descriptor is one, its size, and the probe for pixels asked with the
// terminal's echo and line editing off for the time of the question.
#pragma once

#include <chrono>

#include "terminal_probe.h"

namespace bvl {

bool isTerminal(int fd);

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    int widthPx = 0;  // 0 when the terminal does not tell
    int heightPx = 0;
};
// The size of the terminal on `fd`; nothing set when it is none.
TerminalSize terminalSize(int fd);

// probeTerminal, `in` put in non-canonical mode without echo meanwhile and
// put back as it was; an answer without anything when `in` is no terminal.
ProbeAnswer probeQuietly(int in, int out, std::chrono::milliseconds timeout);

}  // namespace bvl
