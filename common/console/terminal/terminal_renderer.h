// What the terminal device sends to bring the terminal from what it shows to
// a new grid of cells: only the cells that changed, the attributes left as
// the screen needs them between updates (no reset after each one), rows that
// moved up scrolled by the terminal, blank row ends erased at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen.h"

namespace bvl {

// The terminal's control strings, as terminfo names them. Parameterised ones
// (cup, cuf, csr, setaf, setab) are expanded with tiparm. An empty string is
// a capability the terminal lacks.
struct TerminalCaps {
    std::string cup, cuf, cub1, csr, ind, el;
    std::string sgr0, bold, blink, rev, setaf, setab;
    std::string civis, cnorm;
    std::string smacs, rmacs, acsc;  // acsc: pairs of a VT100 letter and the terminal's character
    std::string smam, rmam;
    bool bce = false;   // erasing and scrolling fill with the current background
    bool am = false;    // writing the last column wraps
    bool xenl = false;  // ... only when the next character comes
    int colors = 0;     // 0: no colours (bold and reverse stand in; see penFor)
    bool unicode = true;

    // From the terminal set up by curses (newterm or setupterm); no
    // colours when NO_COLOR is set to anything but nothing.
    static TerminalCaps fromTerminfo(bool unicode);
};

// The whole terminal as it is to look: lines x cols cells of the PC's kind
// (CP437 code, DOS colours), rows and columns from 0.
struct TerminalGrid {
    TerminalGrid(int lines, int cols, Cell fill);
    Cell& at(int y, int x) { return cells[static_cast<size_t>(y * cols + x)]; }
    const Cell& at(int y, int x) const { return cells[static_cast<size_t>(y * cols + x)]; }

    int lines;
    int cols;
    std::vector<Cell> cells;
    int cursorY = 0;
    int cursorX = 0;
    bool cursorVisible = false;
    // Rows that move up together when the program's screen scrolls; none
    // when scrollTop is negative.
    int scrollTop = -1;
    int scrollBottom = -1;
};

// The fewest rows a terminal may have: a terminal of 24 rows shows 24 of the
// screen's 25 (see firstRowShown).
inline constexpr int kLeastRows = kRows - 1;

// Where the program's screen stands in a terminal of lines x cols: its row
// `firstRow` on the terminal's row `top` (from 0), its column 1 on `left`.
struct ScreenPlacement {
    int top = 0;
    int left = 0;
    int firstRow = 1;
};

// The first of the screen's rows that a terminal of `lines` rows shows. With
// 25 or more, row 1. With fewer, a view of rows 1-24 or 2-25 that holds the
// cursor's row whenever the cursor is shown, and otherwise row 25 whenever
// it holds text (the screens put their newest message or prompt there).
int firstRowShown(const Screen& screen, int lines);
ScreenPlacement placeScreen(const Screen& screen, int lines, int cols);

// The program's 25 x 80 screen centred in a terminal of lines x cols (cut
// off where it is smaller, 24 rows as firstRowShown says), the margin in the
// border colour; rows 1-24 scroll together.
TerminalGrid centredGrid(const Screen& screen, int lines, int cols);

class TerminalRenderer {
  public:
    explicit TerminalRenderer(TerminalCaps caps);

    // The bytes that make the terminal show `grid`.
    std::string draw(const TerminalGrid& grid);
    // What the terminal shows, its attributes and its cursor are unknown
    // (after a resize, a picture drawn otherwise, another program).
    void forget();
    // The bytes that give the terminal its own attributes again (before it
    // is handed back); the attributes are unknown afterwards.
    std::string resetAttributes();

  private:
    struct Pen {
        int fg = -1;  // terminal colour numbers; -1 the terminal's own
        int bg = -1;
        bool bold = false;
        bool blink = false;
        bool rev = false;
        bool acs = false;
        bool operator==(const Pen&) const = default;
    };
    struct Glyph {
        std::string bytes;
        bool acs = false;
        bool blank = false;
    };

    Pen penFor(const Cell& cell) const;
    void monoColours(const TerminalGrid& grid);
    std::uint32_t lookOf(const Cell& cell) const;
    bool blankFits(const Cell& cell) const;  // the current pen draws this blank as it is
    void setPen(const Cell& cell, std::string& out);
    void setPen(Pen target, std::string& out);
    void moveTo(const TerminalGrid& grid, int y, int x, std::string& out);
    void put(const TerminalGrid& grid, int y, int x, std::string& out);
    void scrollRows(const TerminalGrid& grid, std::string& out);
    void drawRow(const TerminalGrid& grid, int y, std::string& out);
    std::uint32_t& shown(int y, int x) { return shown_[static_cast<size_t>(y * cols_ + x)]; }

    TerminalCaps caps_;
    std::vector<Glyph> glyphs_;  // by CP437 code
    int lines_ = 0;
    int cols_ = 0;
    std::vector<std::uint32_t> shown_;  // the look of each cell as the terminal shows it
    std::vector<std::uint32_t> looks_;  // the looks of the grid being drawn
    std::optional<Pen> pen_;
    bool cursorKnown_ = false;
    int cursorY_ = 0;
    int cursorX_ = 0;
    std::optional<bool> cursorVisible_;
    int monoText_ = 7;  // without colours: the plain foreground and background
    int monoBackground_ = 0;
};

}  // namespace bvl
