#include "chart_picture.h"

#include <algorithm>
#include <cmath>

#include "chart_scale.h"

namespace bvl::chart {

std::vector<Color> chartPalette() {
    return {kBackground, kInk, kGrid, kVolume, kSeriesColors[0], kSeriesColors[1]};
}

PixelLayout pixelLayout(int width, int height) {
    PixelLayout l{};
    const double w = std::max(width, 1), h = std::max(height, 1);
    const double font = std::clamp(h / 40.0, 9.0, 16.0);
    l.left = std::min(w * 0.3, font * 5.5);
    l.right = w - std::min(w * 0.05, font * 1.5);
    l.priceTop = font * 3.6;
    const double bottom = h - font * 3.2;
    const double inner = std::max(bottom - l.priceTop, 4.0);
    l.priceBottom = l.priceTop + inner * 0.74;
    l.volumeTop = l.priceBottom + inner * 0.04;
    l.volumeBottom = l.priceTop + inner;
    return l;
}

double PixelLayout::slot(const Chart& chart) const {
    return (right - left) / static_cast<double>(std::max<size_t>(chart.dates.size(), 1));
}

double PixelLayout::x(const Chart& chart, size_t place) const {
    return left + (static_cast<double>(place) + 0.5) * slot(chart);
}

namespace {

double yOf(double value, const PriceAxis& axis, double top, double bottom) {
    return bottom - (value - axis.bottom) / (axis.top - axis.bottom) * (bottom - top);
}

}  // namespace

void paintChart(const Chart& chart, int width, int height, Painter& painter) {
    const PixelLayout l = pixelLayout(width, height);
    const double font = std::clamp(height / 40.0, 9.0, 16.0);
    painter.fill(0, 0, width, height, kBackground);
    painter.text({l.left, font * 1.5}, chart.title(), Anchor::Start, font * 1.25, kInk, true,
                 "title");
    painter.text({l.left, font * 2.8}, chart.subtitle(), Anchor::Start, font * 0.9, kInk, false,
                 "subtitle");

    // The price panel: round ticks as grid lines, labelled on the left.
    const int most = std::max(2, static_cast<int>((l.priceBottom - l.priceTop) / (font * 2.5)));
    const PriceAxis axis = priceAxis(chart.lowest(), chart.highest(), most);
    for (double tick : axis.ticks) {
        const double y = yOf(tick, axis, l.priceTop, l.priceBottom);
        painter.line({l.left, y}, {l.right, y}, kGrid, 1, "price-grid");
        painter.text({l.left - font * 0.5, y + font * 0.35}, axis.label(tick), Anchor::End, font,
                     kInk, false, "price");
    }
    // The date ticks, across both panels, labelled below.
    const auto ticks = dateTicks(chart.dates, l.right - l.left, font * 2.6);
    for (const auto& tick : ticks) {
        const double x = l.x(chart, tick.place) - l.slot(chart) / 2;
        painter.line({x, l.priceTop}, {x, l.volumeBottom}, kGrid, 1, "date-grid");
        painter.line({x, l.volumeBottom}, {x, l.volumeBottom + font * 0.4}, kInk, 1, "");
        painter.text({x, l.volumeBottom + font * 1.4}, tick.month, Anchor::Middle, font, kInk,
                     false, "month");
        if (!tick.year.empty())
            painter.text({x, l.volumeBottom + font * 2.6}, tick.year, Anchor::Middle, font, kInk,
                         false, "year");
    }

    // The volume of the first series, as bars from the panel's foot, up to
    // a round number.
    const double bar = std::max(l.slot(chart) * 0.7, 1.0);
    if (chart.highestVolume() > 0) {
        const double top = volumeTop(chart.highestVolume());
        for (size_t i = 0; i < chart.series[0].quotes.size(); ++i) {
            const double v = std::max(chart.series[0].quotes[i].volume, 0.0);
            const double h = v / top * (l.volumeBottom - l.volumeTop);
            if (h <= 0) continue;
            painter.fill(l.x(chart, chart.places[0][i]) - bar / 2, l.volumeBottom - h, bar, h,
                         kVolume);
        }
        painter.line({l.left - font * 0.3, l.volumeTop}, {l.left, l.volumeTop}, kInk, 1, "");
        painter.text({l.left - font * 0.5, l.volumeTop + font * 0.7}, volumeLabel(top), Anchor::End,
                     font * 0.85, kInk, false, "volume");
    }
    painter.text({l.left - font * 0.5, l.volumeBottom}, "vol", Anchor::End, font * 0.85, kInk,
                 false, "");

    // The quotes: the close as a line, or high-low bars with the close to the right.
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const Color color = kSeriesColors[s % 2];
        const auto& places = chart.places[s];
        if (chart.bars) {
            const double tickLength = std::max(l.slot(chart) * 0.4, 1.5);
            for (size_t i = 0; i < places.size(); ++i) {
                const double x = l.x(chart, places[i]);
                const double hi = yOf(chart.high(s, i), axis, l.priceTop, l.priceBottom);
                const double lo = yOf(chart.low(s, i), axis, l.priceTop, l.priceBottom);
                const double c = yOf(chart.close(s, i), axis, l.priceTop, l.priceBottom);
                painter.polyline({{x, hi}, {x, lo}}, color, 1, "bars", static_cast<int>(s));
                painter.line({x, c}, {x + tickLength, c}, color, 1, "");
            }
        } else {
            std::vector<Point> points;
            for (size_t i = 0; i < places.size(); ++i)
                points.push_back({l.x(chart, places[i]),
                                  yOf(chart.close(s, i), axis, l.priceTop, l.priceBottom)});
            painter.polyline(points, color, 1.5, "close", static_cast<int>(s));
        }
    }
    // Two series: which colour is which, at the price panel's top left.
    if (chart.series.size() > 1) {
        for (size_t s = 0; s < chart.series.size(); ++s) {
            const double y = l.priceTop + font * (1.2 + 1.3 * static_cast<double>(s));
            painter.fill(l.left + font * 0.5, y - font * 0.9, font * 6.5, font * 1.2, kBackground);
            painter.line({l.left + font * 0.7, y - font * 0.35},
                         {l.left + font * 2.2, y - font * 0.35}, kSeriesColors[s % 2], 2, "");
            painter.text({l.left + font * 2.6, y}, chart.series[s].ticker, Anchor::Start, font,
                         kInk, false, "legend");
        }
    }
    // The frames of the panels.
    for (const auto& [top, bottom] :
         {std::pair{l.priceTop, l.priceBottom}, std::pair{l.volumeTop, l.volumeBottom}}) {
        painter.line({l.left, top}, {l.left, bottom}, kInk, 1, "");
        painter.line({l.left, bottom}, {l.right, bottom}, kInk, 1, "");
    }
}

}  // namespace bvl::chart
