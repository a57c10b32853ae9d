/*
 * Draws the logo into a picture from fixed tables, so the result depends on no input. Text, bars
 * and lines all end in fill, which sets pixels through plot, the one place that checks the
 * picture's bounds. Later drawing overwrites earlier drawing, so the order of the calls decides
 * what lies on top. Coordinates count from the top left, with y growing downwards, which is why
 * chart heights are subtracted from the bottom line.
 */
#include "logo_art.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace bvl {

namespace {

// Colours of the adapter's first palette with intensity: 1 cyan, 2 magenta, 3 white.
constexpr std::uint8_t kCyan = 1;
constexpr std::uint8_t kMagenta = 2;
constexpr std::uint8_t kWhite = 3;

// Glyphs of 5 x 7 dots, one text per row, '#' a dot.
struct Glyph {
    char ch;
    std::array<std::string_view, 7> rows;
};

// Holds just the letters of the name that drawLogo writes. A new name needs its missing letters
// added here, in the same case.
constexpr Glyph kFont[] = {
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
};

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kScale = 5;
// One empty dot column parts the letters: (5 + 1) * 5 = 30 pixels from one letter to the next.
constexpr int kAdvance = (kGlyphWidth + 1) * kScale;

// Closing prices of the chart, in pixels above its bottom line, and the volumes.
constexpr int kCloses[] = {12, 15, 13, 18, 22, 20, 26, 24, 29, 34, 31, 36,
                           33, 39, 44, 41, 47, 45, 50, 48, 54, 58, 55, 60};
// Read with the index of kCloses, so this list must be at least as long as that one.
constexpr int kVolumes[] = {6, 9,  5,  11, 14, 8, 12, 7, 10, 15, 9,  13,
                            6, 12, 16, 8,  14, 9, 11, 7, 13, 16, 10, 14};
constexpr int kChartLeft = 40;
constexpr int kChartRight = 280;
constexpr int kChartTop = 100;
constexpr int kChartBottom = 185;
constexpr int kStep = 10;  // pixels between two quotes

void plot(Picture& p, int x, int y, std::uint8_t colour) {
    if (x < 0 || x >= kPictureWidth || y < 0 || y >= kPictureHeight) return;
    p.pixels[static_cast<size_t>(y * kPictureWidth + x)] = colour;
}

void fill(Picture& p, int x0, int y0, int x1, int y1, std::uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) plot(p, x, y, colour);
}

// A line two pixels thick (Bresenham).
void line(Picture& p, int x0, int y0, int x1, int y1, std::uint8_t colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // The second pixel goes below the first, so a level line is two pixels thick but an
        // upright one stays one pixel wide.
        fill(p, x0, y0, x0, y0 + 1, colour);
        if (x0 == x1 && y0 == y1) return;
        // Both tests use this one value taken before err changes, so a single pass can step in x
        // and y together, which gives the diagonal moves.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

const Glyph* glyphOf(char ch) {
    for (const auto& g : kFont)
        if (g.ch == ch) return &g;
    return nullptr;
}

void text(Picture& p, int left, int top, std::string_view s, std::uint8_t colour) {
    for (size_t i = 0; i < s.size(); ++i) {
        const Glyph* g = glyphOf(s[i]);
        // A character without a glyph leaves a gap, since the position comes from the index and
        // not from the letters drawn.
        if (!g) continue;
        const int x0 = left + static_cast<int>(i) * kAdvance;
        for (int r = 0; r < kGlyphHeight; ++r)
            for (int c = 0; c < kGlyphWidth; ++c)
                if (g->rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#')
                    fill(p, x0 + c * kScale, top + r * kScale, x0 + (c + 1) * kScale - 1,
                         top + (r + 1) * kScale - 1, colour);
    }
}

void chart(Picture& p) {
    line(p, kChartLeft, kChartTop, kChartLeft, kChartBottom, kWhite);
    line(p, kChartLeft, kChartBottom, kChartRight, kChartBottom, kWhite);
    constexpr int n = static_cast<int>(std::size(kCloses));
    for (int i = 0; i < n; ++i) {
        // The 24 quotes run from x = 48 to 278, and the last bar, two pixels wider on each side,
        // ends exactly at kChartRight.
        const int x = kChartLeft + 8 + i * kStep;
        // The bar stops one pixel above the bottom line to leave it whole. The highest bar reaches
        // y = 168, while the price line, raised by 20, comes no lower than 154, so the two never
        // meet.
        fill(p, x - 2, kChartBottom - 1 - kVolumes[i], x + 2, kChartBottom - 1, kMagenta);
        if (i > 0)
            line(p, x - kStep, kChartBottom - 20 - kCloses[i - 1], x,
                 kChartBottom - 20 - kCloses[i], kCyan);
    }
}

}  // namespace

Picture drawLogo() {
    Picture p;
    constexpr std::string_view name = "Brandoval";
    // The gap after the last letter is taken off: 9 * 30 - 5 = 265 pixels, which puts left at 27.
    const int width = static_cast<int>(name.size()) * kAdvance - kScale;
    const int left = (kPictureWidth - width) / 2;
    constexpr int top = 25;
    // The shadow has to be drawn before the white letters, or it would cover parts of them.
    text(p, left + 2, top + 2, name, kMagenta);  // shadow
    text(p, left, top, name, kWhite);
    fill(p, left, top + kGlyphHeight * kScale + 8, left + width - 1,
         top + kGlyphHeight * kScale + 10, kCyan);
    chart(p);
    return p;
}

}  // namespace bvl
