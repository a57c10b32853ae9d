#include "chart_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart_scale.h"
#include "cp437.h"

namespace bvl::chart {

namespace {

// The SGR foreground codes: 0 the terminal's default.
constexpr int kDefault = 0;
constexpr int kSeriesSgr[2] = {36, 35};  // cyan, magenta
constexpr int kVolumeSgr = 34;           // blue
constexpr int kBold = 1;

struct Cell {
    char32_t ch = U' ';
    int sgr = kDefault;
};

class Canvas {
  public:
    Canvas(int columns, int rows)
        : columns_(columns), cells_(static_cast<size_t>(columns * rows)) {}

    Cell& at(int row, int column) { return cells_[static_cast<size_t>(row * columns_ + column)]; }
    int columns() const { return columns_; }
    int rows() const { return static_cast<int>(cells_.size()) / columns_; }

    // UTF-8 text from `column` on, cut at the right edge; the columns used.
    int write(int row, int column, const std::string& text, int sgr = kDefault) {
        const int start = column;
        for (size_t i = 0; i < text.size() && column < columns_;) {
            const auto byte = static_cast<unsigned char>(text[i]);
            char32_t ch = byte;
            int extra = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : 0;
            if (extra) ch = byte & (0x3f >> extra);
            ++i;
            for (; extra > 0 && i < text.size(); --extra, ++i)
                ch = (ch << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
            if (column >= 0) at(row, column) = {ch, sgr};
            ++column;
        }
        return column - start;
    }

    // A braille dot; dots of the cell combine, the last colour wins.
    void dot(int top, int left, int x, int y, int sgr) {
        static const int kBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
        Cell& cell = at(top + y / 4, left + x / 2);
        const char32_t base = cell.ch >= 0x2800 && cell.ch <= 0x28ff ? cell.ch : 0x2800;
        cell = {base | static_cast<char32_t>(kBits[y % 4][x % 2]), sgr};
    }

    std::string text(bool color) const {
        std::string out;
        for (int r = 0; r < rows(); ++r) {
            std::string line;
            int current = kDefault;
            int end = columns_;
            while (end > 0 && cells_[static_cast<size_t>(r * columns_ + end - 1)].ch == U' ') --end;
            for (int c = 0; c < end; ++c) {
                const Cell& cell = cells_[static_cast<size_t>(r * columns_ + c)];
                const int sgr = cell.ch == U' ' ? current : cell.sgr;
                if (color && sgr != current) {
                    // Each change starts from the default, so that no bold stays on.
                    line += sgr == kDefault ? "\x1b[0m" : "\x1b[0;" + std::to_string(sgr) + "m";
                    current = sgr;
                }
                line += utf8Of(cell.ch);
            }
            if (color && current != kDefault) line += "\x1b[0m";
            out += line + "\n";
        }
        return out;
    }

  private:
    int columns_;
    std::vector<Cell> cells_;
};

}  // namespace

std::optional<std::string> chartText(const Chart& chart, int columns, int rows, bool color) {
    if (columns < kTextMinColumns || rows < kTextMinRows) return std::nullopt;
    const int lines = rows - 1;
    const int volumeRows = std::clamp(lines / 5, 1, 6);
    const int priceRows = lines - 1 - volumeRows - 3;
    Canvas canvas(columns, lines);

    // The title, and the range after it when it fits.
    // Two series: each one's title in its colour.
    int used = 0;
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const bool one = chart.series.size() == 1;
        if (s > 0) used += canvas.write(0, used, kTitleJoint);
        used += canvas.write(0, used, chart.seriesTitle(s), one ? kBold : kSeriesSgr[s % 2]);
    }
    const std::string subtitle = chart.subtitle();
    if (used + 3 + static_cast<int>(subtitle.size()) < columns) canvas.write(0, used + 3, subtitle);

    const PriceAxis axis = priceAxis(chart.lowest(), chart.highest(), std::max(2, priceRows / 3));
    const double mostVolume = chart.highestVolume();
    const double volumeScale = volumeTop(mostVolume);
    size_t labelWidth = volumeLabel(volumeScale).size();
    for (double tick : axis.ticks) labelWidth = std::max(labelWidth, axis.label(tick).size());
    const int axisColumn = static_cast<int>(labelWidth) + 1;
    const int left = axisColumn + 1;
    const int plotColumns = columns - left - 1;
    if (plotColumns < kTextMinColumns / 2) return std::nullopt;
    const int dotsWide = plotColumns * 2, dotsHigh = priceRows * 4;
    const size_t n = chart.dates.size();
    auto xDot = [&](size_t place) {
        return n > 1 ? static_cast<int>(std::lround(static_cast<double>(place) * (dotsWide - 1) /
                                                    static_cast<double>(n - 1)))
                     : dotsWide / 2;
    };
    auto yDot = [&](double value) {
        const double f = (axis.top - value) / (axis.top - axis.bottom);
        return std::clamp(static_cast<int>(std::lround(f * (dotsHigh - 1))), 0, dotsHigh - 1);
    };

    // The price axis.
    for (int r = 0; r < priceRows; ++r) canvas.at(1 + r, axisColumn).ch = U'│';
    for (double tick : axis.ticks) {
        const int row = 1 + yDot(tick) / 4;
        const std::string label = axis.label(tick);
        canvas.write(row, axisColumn - 1 - static_cast<int>(label.size()), label);
        canvas.at(row, axisColumn).ch = U'┤';
    }

    // The quotes.
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const int sgr = kSeriesSgr[s % 2];
        const auto& places = chart.places[s];
        auto stroke = [&](int x0, int y0, int x1, int y1) {
            // Bresenham's line, every dot of it.
            const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
            const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
            int error = dx + dy;
            for (;;) {
                canvas.dot(1, left, x0, y0, sgr);
                if (x0 == x1 && y0 == y1) break;
                const int e2 = 2 * error;
                if (e2 >= dy) error += dy, x0 += sx;
                if (e2 <= dx) error += dx, y0 += sy;
            }
        };
        for (size_t i = 0; i < places.size(); ++i) {
            const int x = xDot(places[i]);
            if (chart.bars) {
                stroke(x, yDot(chart.high(s, i)), x, yDot(chart.low(s, i)));
                if (x + 1 < dotsWide) canvas.dot(1, left, x + 1, yDot(chart.close(s, i)), sgr);
            } else if (i == 0) {
                stroke(x, yDot(chart.close(s, 0)), x, yDot(chart.close(s, 0)));
            } else {
                stroke(xDot(places[i - 1]), yDot(chart.close(s, i - 1)), x,
                       yDot(chart.close(s, i)));
            }
        }
    }

    // The volume of the first series: the most of each column, in eighths
    // of a cell, up to a round number.
    const int volumeTop = 1 + priceRows;
    for (int r = 0; r < volumeRows; ++r) canvas.at(volumeTop + r, axisColumn).ch = U'│';
    if (mostVolume > 0) {
        const std::string label = volumeLabel(volumeScale);
        canvas.write(volumeTop, axisColumn - 1 - static_cast<int>(label.size()), label);
        canvas.at(volumeTop, axisColumn).ch = U'┤';
        std::vector<double> columnVolume(static_cast<size_t>(plotColumns), 0.0);
        for (size_t i = 0; i < chart.series[0].quotes.size(); ++i) {
            auto& v = columnVolume[static_cast<size_t>(xDot(chart.places[0][i]) / 2)];
            v = std::max(v, chart.series[0].quotes[i].volume);
        }
        for (int c = 0; c < plotColumns; ++c) {
            int eighths = static_cast<int>(
                std::lround(columnVolume[static_cast<size_t>(c)] / volumeScale * volumeRows * 8));
            if (columnVolume[static_cast<size_t>(c)] > 0) eighths = std::max(eighths, 1);
            for (int r = volumeRows - 1; r >= 0 && eighths > 0; --r, eighths -= 8)
                canvas.at(volumeTop + r, left + c) = {
                    eighths >= 8 ? U'█' : static_cast<char32_t>(U'▁' + eighths - 1), kVolumeSgr};
        }
    }

    // The date axis: a tick at the first date of each month shown, its month
    // below and the year below that where it begins (and at the first).
    const int axisRow = volumeTop + volumeRows;
    canvas.at(axisRow, axisColumn).ch = U'└';
    for (int c = left; c < left + plotColumns; ++c) canvas.at(axisRow, c).ch = U'─';
    int monthEnd = 0, yearEnd = 0;
    for (const auto& tick : dateTicks(chart.dates, plotColumns, 4)) {
        const int column = left + xDot(tick.place) / 2;
        canvas.at(axisRow, column).ch = U'┬';
        if (column < monthEnd || column + 3 > columns) continue;
        monthEnd = column + canvas.write(axisRow + 1, column, tick.month) + 1;
        if (!tick.year.empty() && column >= yearEnd && column + 4 <= columns)
            yearEnd = column + canvas.write(axisRow + 2, column, tick.year) + 1;
    }
    return canvas.text(color);
}

}  // namespace bvl::chart
