// The last screen's text as lines for the shell: what the end to DOS leaves
// readable once the shell has its own screen back.
#pragma once

#include <string>
#include <vector>

#include "screen.h"

namespace bvl {

// Every row that holds more than blanks, top to bottom, without its trailing
// blanks (leading ones kept, so that the text stands in its column). Blank
// rows are left out. In UTF-8 when `unicode`, else in ASCII look-alikes.
std::vector<std::string> screenMessageLines(const Screen& screen, bool unicode);

}  // namespace bvl
