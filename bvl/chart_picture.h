// A chart drawn in pixels: the layout of its title, price panel, volume
// panel and axes over width x height, painted through a Painter that the SVG
// writer and the cairo renderer each provide, so that both draw the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart_data.h"

namespace bvl::chart {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

// The colours a chart in pixels uses, and no others: the background, the
// text and axes, the grid, the volume, and one for each series.
inline constexpr Color kBackground{255, 255, 255};
inline constexpr Color kInk{40, 40, 40};
inline constexpr Color kGrid{220, 220, 220};
inline constexpr Color kVolume{140, 160, 195};
inline constexpr Color kSeriesColors[2] = {{20, 80, 190}, {205, 90, 20}};
std::vector<Color> chartPalette();

struct Point {
    double x = 0, y = 0;
};

enum class Anchor { Start, Middle, End };

class Painter {
  public:
    virtual ~Painter() = default;
    virtual void fill(double x, double y, double w, double h, Color color) = 0;
    // `role` names what is drawn ("price-grid", "close", "bars", "month"...),
    // for a file that says it; `series` whose quotes.
    virtual void line(Point a, Point b, Color color, double width, const char* role) = 0;
    virtual void polyline(const std::vector<Point>& points, Color color, double width,
                          const char* role, int series) = 0;
    // A line of text, its baseline at `at`.
    virtual void text(Point at, const std::string& text, Anchor anchor, double size, Color color,
                      bool bold, const char* role) = 0;
};

// Where things go in a picture of width x height.
struct PixelLayout {
    double left, right;  // of the plot areas
    double priceTop, priceBottom;
    double volumeTop, volumeBottom;
    double x(const Chart& chart, size_t place) const;  // the middle of a date's slot
    double slot(const Chart& chart) const;             // a date's width
};
PixelLayout pixelLayout(int width, int height);

// Paints the whole chart.
void paintChart(const Chart& chart, int width, int height, Painter& painter);

}  // namespace bvl::chart
