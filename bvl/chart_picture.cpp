/*
 * Turns a chart into calls on a Painter, in pixels with y growing downwards. paintChart works out
 * the layout and font size, wraps them with the chart and the painter in a Picture, and hands that
 * to one function per part. paintPriceGrid chooses the price axis and returns it, and paintQuotes
 * must get that same axis or the curves would not match the grid. The calls go from back to front,
 * since later shapes cover earlier ones.
 */
#include "chart_picture.h"

#include <algorithm>
#include <cmath>

#include "chart_scale.h"

namespace bvl::chart {

// Each colour passed to the painter below is one of these six, so a colour added to the drawing
// has to be added here too.
std::vector<Color> chartPalette() {
    return {kBackground, kInk, kGrid, kVolume, kSeriesColors[0], kSeriesColors[1]};
}

// Margins and text rows are multiples of the font size, itself a fortieth of the height kept
// within 9 to 16. For 800 x 400 the font is 10, left 55 and right 785; prices run from 36 to about
// 281.7, volume from about 295 to 368.
PixelLayout pixelLayout(int width, int height) {
    PixelLayout l{};
    const double w = std::max(width, 1), h = std::max(height, 1);
    const double font = std::clamp(h / 40.0, 9.0, 16.0);
    // The share of the width keeps the margin from swallowing a narrow picture: at 100 wide with a
    // font of 10, left is 30 instead of 55.
    l.left = std::min(w * 0.3, font * 5.5);
    l.right = w - std::min(w * 0.05, font * 1.5);
    l.priceTop = font * 3.6;
    const double bottom = h - font * 3.2;
    // Even when titles and labels leave no room, 4 pixels are shared out, so both panels keep a
    // height above 0.
    const double inner = std::max(bottom - l.priceTop, 4.0);
    l.priceBottom = l.priceTop + inner * 0.74;
    l.volumeTop = l.priceBottom + inner * 0.04;
    l.volumeBottom = l.priceTop + inner;
    return l;
}

double PixelLayout::slot(const Chart& chart) const {
    // A chart without dates counts as one slot, which avoids a division by zero.
    return (right - left) / static_cast<double>(std::max<size_t>(chart.dates.size(), 1));
}

double PixelLayout::x(const Chart& chart, size_t place) const {
    return left + (static_cast<double>(place) + 0.5) * slot(chart);
}

namespace {

// Linear and flipped, as y grows downwards: on an axis from 40 to 50 in a panel from 100 to 300,
// 45 lands at 200 and 50 at 100. The axis top must lie above its bottom; priceAxis widens a flat
// range for this reason.
double yOf(double value, const PriceAxis& axis, double top, double bottom) {
    return bottom - (value - axis.bottom) / (axis.top - axis.bottom) * (bottom - top);
}

// What every part of the picture is painted with.
struct Picture {
    // Held by reference, so chart, layout and painter must outlive the Picture, as they do inside
    // paintChart.
    const Chart& chart;
    const PixelLayout& l;
    double font;
    Painter& painter;
};

void paintTitles(const Picture& c) {
    c.painter.text({c.l.left, c.font * 1.5}, c.chart.title(), Anchor::Start, c.font * 1.25, kInk,
                   true, "title");
    c.painter.text({c.l.left, c.font * 2.8}, c.chart.subtitle(), Anchor::Start, c.font * 0.9, kInk,
                   false, "subtitle");
}

// The price panel: round ticks as grid lines, labelled on the left.
PriceAxis paintPriceGrid(const Picture& c) {
    const PixelLayout& l = c.l;
    // One step per 2.5 font sizes of height, so that neighbouring labels stay apart, but two steps
    // are allowed however low the panel is.
    const int most = std::max(2, static_cast<int>((l.priceBottom - l.priceTop) / (c.font * 2.5)));
    const PriceAxis axis = priceAxis(c.chart.lowest(), c.chart.highest(), most);
    for (double tick : axis.ticks) {
        const double y = yOf(tick, axis, l.priceTop, l.priceBottom);
        c.painter.line({l.left, y}, {l.right, y}, kGrid, 1, "price-grid");
        c.painter.text({l.left - c.font * 0.5, y + c.font * 0.35}, axis.label(tick), Anchor::End,
                       c.font, kInk, false, "price");
    }
    return axis;
}

// The date ticks, across both panels, labelled below.
void paintDateTicks(const Picture& c) {
    const PixelLayout& l = c.l;
    const double font = c.font;
    for (const auto& tick : dateTicks(c.chart.dates, l.right - l.left, font * 2.6)) {
        // Moved back from the middle of the slot to its left edge, so the line falls between the
        // old month's last date and the new month's first.
        const double x = l.x(c.chart, tick.place) - l.slot(c.chart) / 2;
        c.painter.line({x, l.priceTop}, {x, l.volumeBottom}, kGrid, 1, "date-grid");
        c.painter.line({x, l.volumeBottom}, {x, l.volumeBottom + font * 0.4}, kInk, 1, "");
        c.painter.text({x, l.volumeBottom + font * 1.4}, tick.month, Anchor::Middle, font, kInk,
                       false, "month");
        if (!tick.year.empty())
            c.painter.text({x, l.volumeBottom + font * 2.6}, tick.year, Anchor::Middle, font, kInk,
                           false, "year");
    }
}

// The volume of the first series, as bars from the panel's foot, up to
// a round number.
void paintVolume(const Picture& c) {
    const Chart& chart = c.chart;
    const PixelLayout& l = c.l;
    const double font = c.font;
    const double bar = std::max(l.slot(chart) * 0.7, 1.0);
    // Without any volume there is no scale to draw, and only the "vol" label below is painted.
    if (chart.highestVolume() > 0) {
        const double top = volumeTop(chart.highestVolume());
        for (size_t i = 0; i < chart.series[0].quotes.size(); ++i) {
            // A negative volume counts as 0 and is skipped below, so no rectangle gets a negative
            // height.
            const double v = std::max(chart.series[0].quotes[i].volume, 0.0);
            const double h = v / top * (l.volumeBottom - l.volumeTop);
            if (h <= 0) continue;
            c.painter.fill(l.x(chart, chart.places[0][i]) - bar / 2, l.volumeBottom - h, bar, h,
                           kVolume);
        }
        c.painter.line({l.left - font * 0.3, l.volumeTop}, {l.left, l.volumeTop}, kInk, 1, "");
        c.painter.text({l.left - font * 0.5, l.volumeTop + font * 0.7}, volumeLabel(top),
                       Anchor::End, font * 0.85, kInk, false, "volume");
    }
    c.painter.text({l.left - font * 0.5, l.volumeBottom}, "vol", Anchor::End, font * 0.85, kInk,
                   false, "");
}

// The quotes: the close as a line, or high-low bars with the close to the right.
void paintQuotes(const Picture& c, const PriceAxis& axis) {
    const Chart& chart = c.chart;
    const PixelLayout& l = c.l;
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const Color color = kSeriesColors[s % 2];
        const auto& places = chart.places[s];
        if (chart.bars) {
            // Less than half a slot, so the close mark stays clear of the next bar; the minimum of
            // 1.5 keeps it visible when slots are very narrow.
            const double tickLength = std::max(l.slot(chart) * 0.4, 1.5);
            for (size_t i = 0; i < places.size(); ++i) {
                const double x = l.x(chart, places[i]);
                const double hi = yOf(chart.high(s, i), axis, l.priceTop, l.priceBottom);
                const double lo = yOf(chart.low(s, i), axis, l.priceTop, l.priceBottom);
                const double close = yOf(chart.close(s, i), axis, l.priceTop, l.priceBottom);
                c.painter.polyline({{x, hi}, {x, lo}}, color, 1, "bars", static_cast<int>(s));
                c.painter.line({x, close}, {x + tickLength, close}, color, 1, "");
            }
        } else {
            std::vector<Point> points;
            for (size_t i = 0; i < places.size(); ++i)
                points.push_back({l.x(chart, places[i]),
                                  yOf(chart.close(s, i), axis, l.priceTop, l.priceBottom)});
            c.painter.polyline(points, color, 1.5, "close", static_cast<int>(s));
        }
    }
}

// Two series: which colour is which, at the price panel's top left.
void paintLegend(const Picture& c) {
    if (c.chart.series.size() <= 1) return;
    const PixelLayout& l = c.l;
    const double font = c.font;
    for (size_t s = 0; s < c.chart.series.size(); ++s) {
        const double y = l.priceTop + font * (1.2 + 1.3 * static_cast<double>(s));
        // Blanks out the grid and any quotes behind the entry so that it stays readable, which is
        // why the legend comes after paintQuotes.
        c.painter.fill(l.left + font * 0.5, y - font * 0.9, font * 6.5, font * 1.2, kBackground);
        c.painter.line({l.left + font * 0.7, y - font * 0.35},
                       {l.left + font * 2.2, y - font * 0.35}, kSeriesColors[s % 2], 2, "");
        c.painter.text({l.left + font * 2.6, y}, c.chart.series[s].ticker, Anchor::Start, font,
                       kInk, false, "legend");
    }
}

// The frames of the panels.
void paintFrames(const Picture& c) {
    const PixelLayout& l = c.l;
    for (const auto& [top, bottom] :
         {std::pair{l.priceTop, l.priceBottom}, std::pair{l.volumeTop, l.volumeBottom}}) {
        c.painter.line({l.left, top}, {l.left, bottom}, kInk, 1, "");
        c.painter.line({l.left, bottom}, {l.right, bottom}, kInk, 1, "");
    }
}

}  // namespace

void paintChart(const Chart& chart, int width, int height, Painter& painter) {
    const PixelLayout l = pixelLayout(width, height);
    // The font must follow the same formula as in pixelLayout, or the text would no longer fit the
    // margins reserved for it.
    const Picture picture{chart, l, std::clamp(height / 40.0, 9.0, 16.0), painter};
    painter.fill(0, 0, width, height, kBackground);
    paintTitles(picture);
    const PriceAxis axis = paintPriceGrid(picture);
    paintDateTicks(picture);
    paintVolume(picture);
    paintQuotes(picture, axis);
    paintLegend(picture);
    paintFrames(picture);
}

}  // namespace bvl::chart
