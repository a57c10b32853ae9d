// A chart as an SVG file, written directly: one <polyline class="close"> per
// series (its points the quotes in order), <text> for every label.
#pragma once

#include <string>

#include "chart_data.h"

namespace bvl::chart {

std::string chartSvg(const Chart& chart, int width, int height);

}  // namespace bvl::chart
