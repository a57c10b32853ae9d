// The title picture for a terminal: resampled, and encoded for terminals
// that show pixels (sixel, the kitty graphics protocol).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace bvl {

// The colour adapter's default palette of its four-colour mode: black, light
// cyan, light magenta, bright white; as DOS colours and as RGB.
constexpr std::uint8_t kPictureDosColors[4] = {0, 11, 13, 15};
struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kPictureRgb[4] = {
    {0, 0, 0}, {0x55, 0xff, 0xff}, {0xff, 0x55, 0xff}, {0xff, 0xff, 0xff}};

struct PixelGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour index, row by row
    std::uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The picture resampled to width x height. Each pixel takes the colour that
// covers most of its part of the picture, the background counting a third,
// so that strokes a quarter of a pixel wide survive a reduction.
PixelGrid scalePicture(const Picture& picture, int width, int height);

struct GridSize {
    int width = 0;
    int height = 0;
};

// The largest area of the picture's shape (the 4:3 of the screen it was made
// for) inside width x height units, each unit `unitAspect` times as tall as wide.
GridSize fitPicture(int width, int height, double unitAspect);

// A sixel image of the grid (DCS ... ST), pixels 1:1: in the picture's four
// colours, or in `palette`, which holds a colour for every index the grid uses.
std::string encodeSixel(const PixelGrid& grid);
std::string encodeSixel(const PixelGrid& grid, const std::vector<Rgb>& palette);

// The picture for the kitty graphics protocol, scaled by the terminal to
// columns x rows cells, the cursor left where it is, no replies asked for.
std::string encodeKitty(const Picture& picture, int columns, int rows);
// A PNG file's bytes for the kitty graphics protocol, shown over columns x
// rows cells, the cursor moved below it.
std::string encodeKittyPng(const std::string& png, int columns, int rows);

}  // namespace bvl
