#include "terminal_renderer.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "cp437.h"
#include "terminal_padding.h"
#include "terminal_palette.h"

namespace bvl {

namespace {

constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
constexpr std::uint32_t kBlankLook = 0x80000000u;
// Two cells of a row this far apart or closer are joined by writing the
// cells between them again, when that is shorter than a cursor move.
constexpr int kRewriteGap = 8;
// Changed blank cells at a row's end from which erasing the rest of the row
// is worth it.
constexpr int kEraseFrom = 4;

// The capabilities are kept with their padding already done by tputs (it
// leaves the % codes of a parameterised one as they are), so that what is
// expanded from them is ready to send.
std::string expand(const std::string& cap, int a) {
    if (cap.empty()) return {};
    const char* text = tiparm(cap.c_str(), a);
    return text != nullptr ? std::string(text) : std::string();
}

std::string expand(const std::string& cap, int a, int b) {
    if (cap.empty()) return {};
    const char* text = tiparm(cap.c_str(), a, b);
    return text != nullptr ? std::string(text) : std::string();
}

std::string capability(const char* name) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
    return padded(text);
}

// https://no-color.org: set and not empty, no colours.
bool noColorRequested() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

std::uint32_t colourBits(int colour) {
    return static_cast<std::uint32_t>(colour < 0 ? 511 : colour & 511);
}

}  // namespace

TerminalCaps TerminalCaps::fromTerminfo(bool unicode) {
    TerminalCaps caps;
    caps.cup = capability("cup");
    caps.cuf = capability("cuf");
    caps.cub1 = capability("cub1");
    caps.csr = capability("csr");
    caps.ind = capability("ind");
    caps.el = capability("el");
    caps.sgr0 = capability("sgr0");
    caps.bold = capability("bold");
    caps.blink = capability("blink");
    caps.rev = capability("rev");
    caps.setaf = capability("setaf");
    caps.setab = capability("setab");
    caps.civis = capability("civis");
    caps.cnorm = capability("cnorm");
    caps.smacs = capability("smacs");
    caps.rmacs = capability("rmacs");
    if (const char* pairs = tigetstr("acsc");
        pairs != nullptr && pairs != reinterpret_cast<char*>(-1))
        caps.acsc = pairs;  // a table, not a string to send
    caps.smam = capability("smam");
    caps.rmam = capability("rmam");
    caps.bce = tigetflag("bce") > 0;
    caps.am = tigetflag("am") > 0;
    caps.xenl = tigetflag("xenl") > 0;
    const int colors = tigetnum("colors");
    caps.colors =
        caps.setaf.empty() || caps.setab.empty() || noColorRequested() ? 0 : std::max(0, colors);
    caps.unicode = unicode;
    return caps;
}

TerminalGrid::TerminalGrid(int lines_, int cols_, Cell fill)
    : lines(lines_), cols(cols_), cells(static_cast<size_t>(lines_ * cols_), fill) {}

int firstRowShown(const Screen& screen, int lines) {
    if (lines >= kRows) return 1;
    if (screen.cursorVisible && screen.cursorRow <= 1) return 1;
    if (screen.cursorVisible && screen.cursorRow >= kRows) return 2;
    return screen.trimmedRow(kRows).empty() ? 1 : 2;
}

ScreenPlacement placeScreen(const Screen& screen, int lines, int cols) {
    ScreenPlacement at;
    at.firstRow = firstRowShown(screen, lines);
    at.top = std::max(0, (lines - kRows) / 2);
    at.left = std::max(0, (cols - kCols) / 2);
    return at;
}

TerminalGrid centredGrid(const Screen& screen, int lines, int cols) {
    const ScreenPlacement at = placeScreen(screen, lines, cols);
    Cell margin;
    margin.fg = screen.border;
    margin.bg = screen.border;
    TerminalGrid grid(lines, cols, margin);
    for (int row = at.firstRow; row <= kRows && at.top + row - at.firstRow < lines; ++row)
        for (int col = 1; col <= kCols && at.left + col - 1 < cols; ++col)
            grid.at(at.top + row - at.firstRow, at.left + col - 1) = screen.at(row, col);
    grid.cursorY = std::clamp(at.top + screen.cursorRow - at.firstRow, 0, lines - 1);
    grid.cursorX = std::min(at.left + screen.cursorCol - 1, cols - 1);
    grid.cursorVisible = screen.cursorVisible;
    // Rows 1-24, of them those shown.
    grid.scrollTop = at.top;
    grid.scrollBottom = std::min(at.top + kRows - 1 - at.firstRow, lines - 1);
    return grid;
}

TerminalRenderer::TerminalRenderer(TerminalCaps caps) : caps_(std::move(caps)), glyphs_(256) {
    for (int code = 0; code < 256; ++code) {
        Glyph& glyph = glyphs_[static_cast<size_t>(code)];
        const auto cp = static_cast<std::uint8_t>(code);
        if (caps_.unicode) {
            const char32_t ch = code == 0 ? U' ' : cp437ToUnicode(cp);
            glyph.bytes = utf8Of(ch);
        } else {
            const AsciiGlyph ascii = cp437ToAscii(cp);
            glyph.bytes = std::string(1, code == 0 ? ' ' : ascii.plain);
            // The terminal's own line drawing where it has the shape.
            for (size_t i = 0;
                 ascii.lineDrawing != 0 && !caps_.smacs.empty() && i + 1 < caps_.acsc.size();
                 i += 2)
                if (caps_.acsc[i] == ascii.lineDrawing) {
                    glyph.bytes = std::string(1, caps_.acsc[i + 1]);
                    glyph.acs = true;
                    break;
                }
        }
        glyph.blank = !glyph.acs && glyph.bytes == " ";
    }
}

TerminalRenderer::Pen TerminalRenderer::penFor(const Cell& cell) const {
    Pen pen;
    pen.blink = cell.blink;
    if (caps_.colors > 0) {
        const TerminalColor fg = dosToTerminalColor(cell.fg & 15, caps_.colors);
        pen.fg = fg.color;
        pen.bold = fg.bold;
        pen.bg = dosToTerminalBackground(cell.bg & 15, caps_.colors);
    } else {
        // Without colours, what the colours set apart stays apart: text in
        // another colour than most of the screen's (values, highlights) in
        // bold, cells on another background in reverse.
        pen.bold = (cell.fg & 15) != monoText_;
        pen.rev = (cell.bg & 15) != monoBackground_;
    }
    pen.acs = glyphs_[cell.ch].acs;
    return pen;
}

// What a cell looks like on the terminal: a blank looks the same whatever
// its foreground.
std::uint32_t TerminalRenderer::lookOf(const Cell& cell) const {
    const Pen pen = penFor(cell);
    const std::uint32_t flags = (pen.bold ? 4u : 0u) | (pen.rev ? 2u : 0u) | (pen.blink ? 1u : 0u);
    if (glyphs_[cell.ch].blank) return kBlankLook | colourBits(pen.bg) << 3 | (flags & 3u);
    return static_cast<std::uint32_t>(cell.ch) << 21 | colourBits(pen.fg) << 12 |
           colourBits(pen.bg) << 3 | flags;
}

bool TerminalRenderer::blankFits(const Cell& cell) const {
    if (!pen_) return false;
    const Pen wanted = penFor(cell);
    return pen_->bg == wanted.bg && pen_->rev == wanted.rev && pen_->blink == wanted.blink;
}

void TerminalRenderer::setPen(const Cell& cell, std::string& out) {
    const bool blank = glyphs_[cell.ch].blank;
    if (blank && blankFits(cell)) return;
    Pen target = penFor(cell);
    if (blank && pen_) {
        // A blank shows no foreground: keep the one set.
        target.fg = pen_->fg;
        target.bold = pen_->bold;
        target.acs = pen_->acs;
    }
    setPen(target, out);
}

void TerminalRenderer::setPen(Pen target, std::string& out) {
    if (pen_ && *pen_ == target) return;
    Pen now = pen_.value_or(Pen{});
    const bool reset = !pen_ || (now.bold && !target.bold) || (now.blink && !target.blink) ||
                       (now.rev && !target.rev) || (now.fg >= 0 && target.fg < 0) ||
                       (now.bg >= 0 && target.bg < 0);
    if (reset) {
        if (!caps_.unicode && (!pen_ || now.acs)) out += caps_.rmacs;
        out += caps_.sgr0;
        now = Pen{};
    }
    if (target.bold && !now.bold) out += caps_.bold;
    if (target.blink && !now.blink) out += caps_.blink;
    if (target.rev && !now.rev) out += caps_.rev;
    if (target.fg >= 0 && target.fg != now.fg) out += expand(caps_.setaf, target.fg);
    if (target.bg >= 0 && target.bg != now.bg) out += expand(caps_.setab, target.bg);
    if (target.acs != now.acs) out += target.acs ? caps_.smacs : caps_.rmacs;
    pen_ = target;
}

void TerminalRenderer::moveTo(const TerminalGrid& grid, int y, int x, std::string& out) {
    if (cursorKnown_ && cursorY_ == y && cursorX_ == x) return;
    std::string best = expand(caps_.cup, y, x);
    if (cursorKnown_ && cursorY_ == y && x > cursorX_) {
        const int n = x - cursorX_;
        if (const std::string right = expand(caps_.cuf, n);
            !right.empty() && right.size() < best.size())
            best = right;
        // The cells between, already shown as they are, written again in the pen set.
        if (n <= kRewriteGap) {
            std::string again;
            bool fits = pen_.has_value();
            for (int c = cursorX_; c < x && fits; ++c) {
                const Cell& cell = grid.at(y, c);
                const Glyph& glyph = glyphs_[cell.ch];
                fits = shown(y, c) == lookOf(cell) &&
                       (glyph.blank ? blankFits(cell) : penFor(cell) == *pen_);
                again += glyph.bytes;
            }
            if (fits && again.size() < best.size()) best = again;
        }
    }
    if (cursorKnown_ && cursorY_ == y && x < cursorX_ && !caps_.cub1.empty()) {
        std::string left;
        for (int i = x; i < cursorX_; ++i) left += caps_.cub1;
        if (left.size() < best.size()) best = left;
    }
    out += best;
    cursorKnown_ = true;
    cursorY_ = y;
    cursorX_ = x;
}

void TerminalRenderer::put(const TerminalGrid& grid, int y, int x, std::string& out) {
    const Cell& cell = grid.at(y, x);
    // Writing the last cell of a terminal that wraps at once would scroll it.
    const bool corner = y == lines_ - 1 && x == cols_ - 1 && caps_.am && !caps_.xenl;
    if (corner && (caps_.rmam.empty() || caps_.smam.empty())) return;
    moveTo(grid, y, x, out);
    setPen(cell, out);
    if (corner) out += caps_.rmam;
    out += glyphs_[cell.ch].bytes;
    if (corner) out += caps_.smam;
    shown(y, x) = lookOf(cell);
    if (x + 1 < cols_) {
        cursorX_ = x + 1;
    } else {
        cursorKnown_ = false;  // where the cursor stands after the last column varies
    }
}

// Rows of the scrolling part that are now shown some rows higher are moved
// up by the terminal, so that only the rows that came in are drawn.
void TerminalRenderer::scrollRows(const TerminalGrid& grid, std::string& out) {
    const int top = grid.scrollTop;
    const int bottom = std::min(grid.scrollBottom, lines_ - 1);
    if (caps_.csr.empty() || caps_.ind.empty() || caps_.cup.empty() || top < 0 || bottom - top < 2)
        return;
    const size_t rowBytes = static_cast<size_t>(cols_) * sizeof(std::uint32_t);
    auto newRow = [&](int y) { return &looks_[static_cast<size_t>(y * cols_)]; };
    auto shownRow = [&](int y) { return &shown_[static_cast<size_t>(y * cols_)]; };
    auto blankRow = [&](const std::uint32_t* row) {
        return std::all_of(row, row + cols_,
                           [](std::uint32_t look) { return (look & kBlankLook) != 0; });
    };
    int bestLines = 0;
    int bestGain = 0;
    for (int k = 1; k <= bottom - top; ++k) {
        int gain = 0;
        // Rows of text only: blank rows are as quickly drawn as moved.
        for (int y = top; y + k <= bottom; ++y)
            if (!blankRow(newRow(y)) && std::memcmp(newRow(y), shownRow(y + k), rowBytes) == 0 &&
                std::memcmp(newRow(y), shownRow(y), rowBytes) != 0)
                ++gain;
        if (gain > bestGain) {
            bestGain = gain;
            bestLines = k;
        }
    }
    if (bestGain < 2) return;
    // The rows that come in are filled with the pen's background where the
    // terminal does that.
    const Cell& fill = grid.at(bottom, cols_ - 1);
    const bool filled = caps_.bce && glyphs_[fill.ch].blank;
    if (filled) setPen(fill, out);
    out += expand(caps_.csr, top, bottom);
    out += expand(caps_.cup, bottom, 0);
    for (int i = 0; i < bestLines; ++i) out += caps_.ind;
    out += expand(caps_.csr, 0, lines_ - 1);
    cursorKnown_ = false;
    for (int y = top; y + bestLines <= bottom; ++y)
        std::memcpy(shownRow(y), shownRow(y + bestLines), rowBytes);
    const std::uint32_t cameIn = filled ? lookOf(fill) : kUnknown;
    for (int y = bottom - bestLines + 1; y <= bottom; ++y)
        std::fill(shownRow(y), shownRow(y) + cols_, cameIn);
}

void TerminalRenderer::drawRow(const TerminalGrid& grid, int y, std::string& out) {
    const std::uint32_t* looks = &looks_[static_cast<size_t>(y * cols_)];
    int first = 0;
    while (first < cols_ && shown(y, first) == looks[first]) ++first;
    if (first == cols_) return;
    // The blanks that end the row, all alike: erased in one go when enough
    // of them changed.
    int tail = cols_;
    const bool canErase = !caps_.el.empty() && caps_.bce && (looks[cols_ - 1] & kBlankLook) != 0;
    if (canErase)
        while (tail > 0 && looks[tail - 1] == looks[cols_ - 1]) --tail;
    int tailChanged = 0;
    int tailFirst = -1;
    for (int x = tail; x < cols_; ++x)
        if (shown(y, x) != looks[x]) {
            ++tailChanged;
            if (tailFirst < 0) tailFirst = x;
        }
    const bool erase = canErase && tailChanged >= kEraseFrom;
    const int end = erase ? tail : cols_;
    for (int x = first; x < end; ++x)
        if (shown(y, x) != looks[x]) put(grid, y, x, out);
    if (!erase) return;
    moveTo(grid, y, tailFirst, out);
    setPen(grid.at(y, cols_ - 1), out);
    out += caps_.el;
    for (int x = tailFirst; x < cols_; ++x) shown(y, x) = looks[x];
}

std::string TerminalRenderer::draw(const TerminalGrid& grid) {
    std::string out;
    if (grid.lines != lines_ || grid.cols != cols_) {
        lines_ = grid.lines;
        cols_ = grid.cols;
        shown_.assign(static_cast<size_t>(lines_ * cols_), kUnknown);
        cursorKnown_ = false;
    }
    if (caps_.colors <= 0) monoColours(grid);
    looks_.resize(grid.cells.size());
    for (size_t i = 0; i < grid.cells.size(); ++i) looks_[i] = lookOf(grid.cells[i]);
    if (!grid.cursorVisible && cursorVisible_ != false) {
        out += caps_.civis;
        cursorVisible_ = false;
    }
    scrollRows(grid, out);
    for (int y = 0; y < lines_; ++y) drawRow(grid, y, out);
    if (grid.cursorVisible) {
        moveTo(grid, grid.cursorY, grid.cursorX, out);
        if (cursorVisible_ != true) {
            out += caps_.cnorm;
            cursorVisible_ = true;
        }
    }
    return out;
}

// The foreground of most of the grid's characters and the background of
// most of its cells: the plain look of a terminal without colours.
void TerminalRenderer::monoColours(const TerminalGrid& grid) {
    std::array<int, 16> foregrounds{};
    std::array<int, 16> backgrounds{};
    for (const Cell& cell : grid.cells) {
        ++backgrounds[cell.bg & 15];
        if (!glyphs_[cell.ch].blank) ++foregrounds[cell.fg & 15];
    }
    const auto most = [](const std::array<int, 16>& counts, int otherwise) {
        const auto top = std::max_element(counts.begin(), counts.end());
        return *top > 0 ? static_cast<int>(top - counts.begin()) : otherwise;
    };
    monoBackground_ = most(backgrounds, 0);
    monoText_ = most(foregrounds, 7);
}

void TerminalRenderer::forget() {
    std::fill(shown_.begin(), shown_.end(), kUnknown);
    pen_.reset();
    cursorKnown_ = false;
    cursorVisible_.reset();
}

std::string TerminalRenderer::resetAttributes() {
    std::string out;
    if (!caps_.unicode && (!pen_ || pen_->acs)) out += caps_.rmacs;
    out += caps_.sgr0;
    pen_.reset();
    return out;
}

}  // namespace bvl
