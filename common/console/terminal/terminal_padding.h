// A terminfo string as the terminal is to get it: its padding ("$<5>",
// "$<2/>") turned into what the terminal needs (delay characters, or
// nothing) by tputs, never sent as text. For terminals such as vt100 and
// vt102, whose strings carry padding.
#pragma once

#include <string>

namespace bvl {

// `text` (a capability, or one expanded by tiparm) with its padding done;
// empty for nothing. Needs the terminal set up (newterm or setupterm).
std::string padded(const char* text);
inline std::string padded(const std::string& text) {
    return padded(text.c_str());
}

}  // namespace bvl
