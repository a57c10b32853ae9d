// A picture of the colour adapter's 320 x 200 four-colour graphics mode.
#pragma once

#include <array>
#include <cstdint>

namespace bvl {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;

struct Picture {
    // One colour index 0-3 per pixel, row by row from the top left.
    std::array<std::uint8_t, kPictureWidth * kPictureHeight> pixels{};
    std::uint8_t pixel(int x, int y) const { return pixels[y * kPictureWidth + x]; }
    bool operator==(const Picture&) const = default;
};

}  // namespace bvl
