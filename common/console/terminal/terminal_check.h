// Whether the programs can draw on what they were started with: standard
// input and output a terminal, and a terminal type that can address the
// cursor. Checked before anything is drawn.
#pragma once

#include <optional>
#include <string>

namespace bvl {

// Why there is no screen to draw on, as one line; nothing when there is one.
std::optional<std::string> terminalProblem();

}  // namespace bvl
