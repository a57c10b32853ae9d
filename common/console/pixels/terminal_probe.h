// Asking the terminal what it can show: the primary device attributes
// (DA1, whose parameter 4 is sixel graphics) and the size of its text area in
// pixels (XTWINOPS 14). DA1 goes last: every terminal answers it, so its
// answer ends the wait.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace bvl {

inline constexpr std::string_view kProbeQuery = "\x1b[14t\x1b[c";

struct ProbeAnswer {
    bool complete = false;  // the DA1 answer has arrived
    bool sixel = false;
    int widthPx = 0;  // the text area in pixels, 0 when not told
    int heightPx = 0;
    std::string other;  // bytes that were no answer (keys typed meanwhile)
};

// Reads the answers out of what the terminal sent.
ProbeAnswer parseProbeAnswer(std::string_view bytes);

// Sends the query to `out` and reads from `in` until the DA1 answer arrives
// or the timeout passes (a terminal that does not answer is not waited for).
ProbeAnswer probeTerminal(int in, int out, std::chrono::milliseconds timeout);

// Whether the environment names a terminal with the kitty graphics protocol.
bool environmentHasKittyGraphics();

}  // namespace bvl
