// The sampling period and the choice of the datablocks: all of the period,
// by ticker, or from the directory list, up to 50; and the directory display.
#pragma once

#include <optional>
#include <string>

#include "console.h"
#include "files.h"
#include "xpt_state.h"

namespace bvl {

enum class SelectionEnd { Collected, NoFile };

// Asks the period, runs the selection menu and its options, and collects
// the quotes of the datablocks chosen into state.table. NoFile: Esc at the
// period or the menu, an abort, or nothing to export.
SelectionEnd selectAndCollect(Console& console, Files& files, XptState& state);

// The entry of one ticker at column 25 of the current row: the ticker in
// capitals, empty for Enter alone, nothing for Esc. The line is ended.
std::optional<std::string> enterTicker(Console& console);

}  // namespace bvl
