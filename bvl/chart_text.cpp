/*
 * Draws a chart as lines of terminal text. chartText sets up a Canvas of character cells,
 * textLayout divides it into rows and columns, and the draw functions fill in their parts before
 * Canvas::text turns the cells into UTF-8, with colour codes if wanted. From top to bottom stand
 * the title, the price panel, the volume panel and three rows for the date axis. Quotes are drawn
 * in braille dots, two across and four down per cell, so they use dot coordinates where the rest
 * uses cells.
 */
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

    // No bounds are checked here; callers have to keep row and column on the canvas.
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
            // Keeps the payload bits of the lead byte: five for a two-byte character, four for
            // three bytes, three for four. The loop below adds six bits from each following byte
            // and stops early if the text ends.
            if (extra) ch = byte & (0x3f >> extra);
            ++i;
            for (; extra > 0 && i < text.size(); --extra, ++i)
                ch = (ch << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
            // Characters left of the canvas are skipped but still counted in the result.
            if (column >= 0) at(row, column) = {ch, sgr};
            ++column;
        }
        return column - start;
    }

    // A braille dot; dots of the cell combine, the last colour wins.
    void dot(int top, int left, int x, int y, int sgr) {
        // Unicode numbers the braille dots down the left column, then the right, with the bottom
        // pair added last, hence the uneven bits. Dot x 5, y 6 falls in the third cell of the
        // second row and sets 0x20.
        static const int kBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
        Cell& cell = at(top + y / 4, left + x / 2);
        // A cell that holds something other than braille is replaced, not combined.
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
                // A blank shows no foreground colour, so it keeps the current one and saves
                // needless switches.
                const int sgr = cell.ch == U' ' ? current : cell.sgr;
                if (color && sgr != current) {
                    // Each change starts from the default, so that no bold stays on.
                    line += sgr == kDefault ? "\x1b[0m" : "\x1b[0;" + std::to_string(sgr) + "m";
                    current = sgr;
                }
                line += utf8Of(cell.ch);
            }
            // Ends the colour with the line, so nothing carries over to the next line or to what
            // is printed afterwards.
            if (color && current != kDefault) line += "\x1b[0m";
            out += line + "\n";
        }
        return out;
    }

  private:
    int columns_;
    std::vector<Cell> cells_;
};

// Where the parts of the chart stand on the canvas, and how a quote's
// place and price become braille dots of the price panel.
struct TextLayout {
    int volumeRows = 0;
    int priceRows = 0;
    PriceAxis axis;
    double mostVolume = 0;
    double volumeScale = 0;
    int axisColumn = 0;
    int left = 0;
    int plotColumns = 0;
    int dotsWide = 0;
    int dotsHigh = 0;
    size_t n = 0;

    // Spreads the dates so that the first is at dot 0 and the last at the rightmost; a single date
    // goes to the middle. With 18 dates on 120 dots, place 2 lands on dot 14, in plot column 7.
    // Several dates may share a dot when there are more dates than dots.
    int xDot(size_t place) const {
        return n > 1 ? static_cast<int>(std::lround(static_cast<double>(place) * (dotsWide - 1) /
                                                    static_cast<double>(n - 1)))
                     : dotsWide / 2;
    }
    // Dot 0 is the top. With an axis from 40 to 50 and 60 dots, 45 gives 29.5, rounded to 30. The
    // clamp keeps the result inside the panel, as Canvas::dot needs.
    int yDot(double value) const {
        const double f = (axis.top - value) / (axis.top - axis.bottom);
        return std::clamp(static_cast<int>(std::lround(f * (dotsHigh - 1))), 0, dotsHigh - 1);
    }
};

// The layout for `lines` rows of `columns`; none when the plot would be too
// narrow.
std::optional<TextLayout> textLayout(const Chart& chart, int columns, int lines) {
    TextLayout l;
    l.volumeRows = std::clamp(lines / 5, 1, 6);
    // One row goes to the title and three to the axis line, months and years. With 23 lines,
    // volume gets 4 rows and prices 15.
    l.priceRows = lines - 1 - l.volumeRows - 3;
    l.axis = priceAxis(chart.lowest(), chart.highest(), std::max(2, l.priceRows / 3));
    l.mostVolume = chart.highestVolume();
    l.volumeScale = volumeTop(l.mostVolume);
    size_t labelWidth = volumeLabel(l.volumeScale).size();
    // The widest label, of either panel, sets the column of the shared vertical axis. The labels
    // are plain ASCII, so bytes equal columns.
    for (double tick : l.axis.ticks) labelWidth = std::max(labelWidth, l.axis.label(tick).size());
    l.axisColumn = static_cast<int>(labelWidth) + 1;
    l.left = l.axisColumn + 1;
    // One column stays free at the right edge.
    l.plotColumns = columns - l.left - 1;
    if (l.plotColumns < kTextMinColumns / 2) return std::nullopt;
    l.dotsWide = l.plotColumns * 2;
    l.dotsHigh = l.priceRows * 4;
    l.n = chart.dates.size();
    return l;
}

// The title, and the range after it when it fits.
// Two series: each one's title in its colour.
void writeTitle(Canvas& canvas, const Chart& chart) {
    int used = 0;
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const bool one = chart.series.size() == 1;
        if (s > 0) used += canvas.write(0, used, kTitleJoint);
        // With two series the colours of the titles serve as the legend, so they must be the ones
        // drawQuotes uses.
        used += canvas.write(0, used, chart.seriesTitle(s), one ? kBold : kSeriesSgr[s % 2]);
    }
    const std::string subtitle = chart.subtitle();
    // The range is left out whole rather than cut; it needs three blanks before it.
    if (used + 3 + static_cast<int>(subtitle.size()) < canvas.columns())
        canvas.write(0, used + 3, subtitle);
}

void drawPriceAxis(Canvas& canvas, const TextLayout& l) {
    for (int r = 0; r < l.priceRows; ++r) canvas.at(1 + r, l.axisColumn).ch = U'│';
    for (double tick : l.axis.ticks) {
        const int row = 1 + l.yDot(tick) / 4;
        const std::string label = l.axis.label(tick);
        // Right-aligned, with one blank between the label and the axis.
        canvas.write(row, l.axisColumn - 1 - static_cast<int>(label.size()), label);
        canvas.at(row, l.axisColumn).ch = U'┤';
    }
}

// Bresenham's line, every dot of it, in the price panel.
void stroke(Canvas& canvas, const TextLayout& l, int x0, int y0, int x1, int y1, int sgr) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        canvas.dot(1, l.left, x0, y0, sgr);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the error from before the step, so x and y can advance together. From 0,0
        // to 4,2 the dots are 0,0, 1,1, 2,1, 3,2 and 4,2.
        const int e2 = 2 * error;
        if (e2 >= dy) error += dy, x0 += sx;
        if (e2 <= dx) error += dx, y0 += sy;
    }
}

void drawQuotes(Canvas& canvas, const Chart& chart, const TextLayout& l) {
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const int sgr = kSeriesSgr[s % 2];
        const auto& places = chart.places[s];
        for (size_t i = 0; i < places.size(); ++i) {
            const int x = l.xDot(places[i]);
            if (chart.bars) {
                stroke(canvas, l, x, l.yDot(chart.high(s, i)), x, l.yDot(chart.low(s, i)), sgr);
                // The close sits one dot to the right of the bar; at the last dot it is left out,
                // as it would fall outside the plot.
                if (x + 1 < l.dotsWide)
                    canvas.dot(1, l.left, x + 1, l.yDot(chart.close(s, i)), sgr);
            } else if (i == 0) {
                // A stroke from a point to itself sets one dot, so a series with a single quote is
                // still visible.
                stroke(canvas, l, x, l.yDot(chart.close(s, 0)), x, l.yDot(chart.close(s, 0)), sgr);
            } else {
                stroke(canvas, l, l.xDot(places[i - 1]), l.yDot(chart.close(s, i - 1)), x,
                       l.yDot(chart.close(s, i)), sgr);
            }
        }
    }
}

// The volume of the first series: the most of each column, in eighths
// of a cell, up to a round number.
void drawVolume(Canvas& canvas, const Chart& chart, const TextLayout& l) {
    // This row number hides the function volumeTop within this method, so the scale is taken from
    // the layout.
    const int volumeTop = 1 + l.priceRows;
    for (int r = 0; r < l.volumeRows; ++r) canvas.at(volumeTop + r, l.axisColumn).ch = U'│';
    if (l.mostVolume <= 0) return;
    const std::string label = volumeLabel(l.volumeScale);
    canvas.write(volumeTop, l.axisColumn - 1 - static_cast<int>(label.size()), label);
    canvas.at(volumeTop, l.axisColumn).ch = U'┤';
    std::vector<double> columnVolume(static_cast<size_t>(l.plotColumns), 0.0);
    for (size_t i = 0; i < chart.series[0].quotes.size(); ++i) {
        auto& v = columnVolume[static_cast<size_t>(l.xDot(chart.places[0][i]) / 2)];
        // The largest volume rather than the sum, since a sum could rise above the scale.
        v = std::max(v, chart.series[0].quotes[i].volume);
    }
    for (int c = 0; c < l.plotColumns; ++c) {
        int eighths = static_cast<int>(
            std::lround(columnVolume[static_cast<size_t>(c)] / l.volumeScale * l.volumeRows * 8));
        // A volume too small for the scale still shows as the thinnest block, distinct from none.
        if (columnVolume[static_cast<size_t>(c)] > 0) eighths = std::max(eighths, 1);
        // Fills from the bottom row up. With 4 rows and a scale of 10000, 8160 gives 26 eighths:
        // three full cells and one of two eighths. The block characters follow each other in
        // Unicode from one eighth to full, so the count can be added to the first.
        for (int r = l.volumeRows - 1; r >= 0 && eighths > 0; --r, eighths -= 8)
            canvas.at(volumeTop + r, l.left + c) = {
                eighths >= 8 ? U'█' : static_cast<char32_t>(U'▁' + eighths - 1), kVolumeSgr};
    }
}

// The date axis: a tick at the first date of each month shown, its month
// below and the year below that where it begins (and at the first).
void drawDateAxis(Canvas& canvas, const Chart& chart, const TextLayout& l) {
    const int columns = canvas.columns();
    const int axisRow = 1 + l.priceRows + l.volumeRows;
    canvas.at(axisRow, l.axisColumn).ch = U'└';
    for (int c = l.left; c < l.left + l.plotColumns; ++c) canvas.at(axisRow, c).ch = U'─';
    // The first columns free for the next month and year, a blank included. A label that would
    // touch the one before or pass the right edge is dropped, while its tick mark stays.
    int monthEnd = 0, yearEnd = 0;
    for (const auto& tick : dateTicks(chart.dates, l.plotColumns, 4)) {
        const int column = l.left + l.xDot(tick.place) / 2;
        canvas.at(axisRow, column).ch = U'┬';
        if (column < monthEnd || column + 3 > columns) continue;
        monthEnd = column + canvas.write(axisRow + 1, column, tick.month) + 1;
        if (!tick.year.empty() && column >= yearEnd && column + 4 <= columns)
            yearEnd = column + canvas.write(axisRow + 2, column, tick.year) + 1;
    }
}

}  // namespace

std::optional<std::string> chartText(const Chart& chart, int columns, int rows, bool color) {
    if (columns < kTextMinColumns || rows < kTextMinRows) return std::nullopt;
    // Each line ends in a newline, so one row is left for the cursor and the title does not scroll
    // away.
    const int lines = rows - 1;
    Canvas canvas(columns, lines);
    writeTitle(canvas, chart);
    const auto layout = textLayout(chart, columns, lines);
    // The title is already on the canvas here, but the canvas is dropped with it and the caller
    // gets nothing.
    if (!layout) return std::nullopt;
    drawPriceAxis(canvas, *layout);
    drawQuotes(canvas, chart, *layout);
    drawVolume(canvas, chart, *layout);
    drawDateAxis(canvas, chart, *layout);
    return canvas.text(color);
}

}  // namespace bvl::chart
