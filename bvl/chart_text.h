// A chart in characters for a terminal without pixels: the quotes in
// braille dots (two by four a cell), the volume in block eighths, the axes in
// box-drawing characters, coloured (or not) with the terminal's own colours.
#pragma once

#include <optional>
#include <string>

#include "chart_data.h"

namespace bvl::chart {

// The least terminal a chart is drawn in.
inline constexpr int kTextMinColumns = 40;
inline constexpr int kTextMinRows = 12;

// The chart for a terminal of columns x rows, on rows - 1 lines (the last is
// left for the shell's prompt), each ended by "\n"; with `color`, SGR codes
// of the eight standard colours. Nothing when the terminal is too small.
std::optional<std::string> chartText(const Chart& chart, int columns, int rows, bool color);

}  // namespace bvl::chart
