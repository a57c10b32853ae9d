// A chart drawn by cairo: as a PNG file's bytes, and as pixels in the
// chart's palette for a terminal that shows sixel graphics.
#pragma once

#include <optional>
#include <string>

#include "chart_data.h"
#include "terminal_picture.h"

namespace bvl::chart {

// Nothing, with cairo's reason in `why`, when the picture cannot be made.
std::optional<std::string> chartPng(const Chart& chart, int width, int height, std::string& why);

// Drawn without smoothing, each pixel the index of its colour in
// chartPalette(); an empty grid when cairo cannot draw.
PixelGrid chartPixels(const Chart& chart, int width, int height);

}  // namespace bvl::chart
