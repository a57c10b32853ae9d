// The ways BVLXPT ends without a file, and its "press any key" waits.
#pragma once

#include <string_view>

#include "services.h"

namespace bvl {

// Clears the screen, says "NO DIF FILE CREATED" and returns to the main menu.
[[noreturn]] void noDifFileEnding(Services& services);

// The limit messages of the selection: `message` at row 15, column 1, and
// the key prompt at row 17 with the cursor shown; waits for any key.
void limitMessage(Console& console, std::string_view message);

}  // namespace bvl
