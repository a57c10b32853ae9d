// The terminal device: the 80 x 25 screen drawn with ncursesw, centred in the
// terminal, keys decoded to the PC's codes, the title picture in pixels where
// the terminal can show them.
#include "platform/terminal_device.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/screen_message_lines.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_palette.h"
#include "platform/terminal_picture.h"
#include "platform/terminal_probe.h"
#include "platform/terminal_restore.h"
#include "platform/terminal_screens.h"

namespace bvl {

namespace {

constexpr int kEscDelayMs = 25;
constexpr auto kProbeTimeout = std::chrono::milliseconds(500);
// get_wch failing this often in a row without input means the terminal is gone.
constexpr int kDeadInputLimit = 100;

void restoreCurses() {
    if (!isendwin()) endwin();
}

bool hasCapability(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<char*>(-1) && *capability;
}

void writeOut(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string cursorTo(int row, int col) {
    const char* cup = tigetstr("cup");
    if (!hasCapability(cup)) return {};
    const char* text = tiparm(cup, row, col);
    return text != nullptr ? std::string(text) : std::string();
}

// One thing that came from the keyboard: a character or a curses key code.
struct Input {
    bool keyCode;
    wint_t value;
};

enum class Graphics { HalfBlocks, Sixel, Kitty };

class TerminalDevice final : public Device {
  public:
    TerminalDevice();
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    Key waitKey(const Screen& screen) override;
    void present(const Screen& screen) override { show(screen, false); }
    void beep() override { ::beep(); }
    void showPicture(const Picture& picture) override;
    void release(const Screen& screen) override;
    void reacquire() override;
    void end(const Screen& screen) override;

  private:
    void leaveScreenPainted(const Screen& screen);
    bool tooSmall() const { return LINES < kRows || COLS < kCols; }
    void show(const Screen& screen, bool clipped);
    void showEnlargeRequest();
    void paintMargin(std::uint8_t border);
    void putCell(int y, int x, const Cell& cell);
    void putBlank(int y, int x, int dosBackground);
    short pairFor(short fg, short bg);
    std::optional<Key> readKey();
    bool nextInput(Input& input, bool wait);
    void awaitInput();
    void probe();
    double cellAspect() const;
    void leavePicture();

    bool taken_ = false;
    bool unicode_ = true;
    std::string lineDrawing_;  // the VT100 line-drawing letters that the terminal has
    int colors_ = 0;
    std::array<short, 256> pairs_{};
    short nextPair_ = 1;
    Screen last_;
    bool lastValid_ = false;
    int drawnLines_ = 0;
    int drawnCols_ = 0;
    int top_ = 0;
    int left_ = 0;
    std::deque<Input> pending_;
    int deadInputs_ = 0;
    bool probed_ = false;
    Graphics graphics_ = Graphics::HalfBlocks;
    int widthPx_ = 0;
    int heightPx_ = 0;
    bool inPicture_ = false;
    TerminalScreens screens_;
};

TerminalDevice::TerminalDevice() {
    std::setlocale(LC_ALL, "");
    installTerminalRestore(restoreCurses);
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        const char* term = std::getenv("TERM");
        std::fprintf(stderr, "Cannot use the terminal (TERM=%s).\n", term ? term : "");
        std::exit(1);
    }
    // Before anything else of curses' start sends what it has queued.
    screens_.start();
    taken_ = true;
    setTerminalTaken(true);
    unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // acsc pairs each VT100 letter with the terminal's character for it.
    if (const char* acsc = tigetstr("acsc"); hasCapability(acsc))
        for (size_t i = 0; acsc[i] != '\0' && acsc[i + 1] != '\0'; i += 2) lineDrawing_ += acsc[i];
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(kEscDelayMs);
    if (has_colors()) {
        start_color();
        colors_ = COLORS;
    }
    // After the start: some terminals restore the cursor's visibility with
    // the switch of screens.
    curs_set(0);
}

TerminalDevice::~TerminalDevice() {
    if (!taken_) return;
    leavePicture();
    endwin();
    setTerminalTaken(false);
}

short TerminalDevice::pairFor(short fg, short bg) {
    const size_t index = static_cast<size_t>((fg & 15) * 16 + (bg & 15));
    if (pairs_[index] != 0) return pairs_[index];
    // Pairs are made as colours are first used; a terminal with too few
    // pairs shows the rest in its default colours.
    if (nextPair_ >= std::min(COLOR_PAIRS, 256)) return 0;
    init_pair(nextPair_, fg, bg);
    pairs_[index] = nextPair_;
    return nextPair_++;
}

void TerminalDevice::putCell(int y, int x, const Cell& cell) {
    attr_t attr = cell.blink ? A_BLINK : A_NORMAL;
    short pair = 0;
    if (colors_ > 0) {
        const TerminalColor fg = dosToTerminalColor(cell.fg, colors_);
        if (fg.bold) attr |= A_BOLD;
        pair = pairFor(fg.color, dosToTerminalBackground(cell.bg, colors_));
    } else {
        if (cell.fg & 8) attr |= A_BOLD;
        if ((cell.bg & 7) != 0 && (cell.fg & 7) == 0) attr |= A_REVERSE;
    }
    if (unicode_) {
        const char32_t glyph = cell.ch == 0 ? U' ' : cp437ToUnicode(cell.ch);
        const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
        cchar_t cc;
        setcchar(&cc, text, attr, pair, nullptr);
        mvwadd_wch(stdscr, y, x, &cc);
    } else {
        const AsciiGlyph glyph = cp437ToAscii(cell.ch);
        const bool drawn =
            glyph.lineDrawing != 0 && lineDrawing_.find(glyph.lineDrawing) != std::string::npos;
        const chtype ch = drawn ? NCURSES_ACS(glyph.lineDrawing)
                                : static_cast<chtype>(static_cast<unsigned char>(glyph.plain));
        mvwaddch(stdscr, y, x, ch | attr | COLOR_PAIR(pair));
    }
}

void TerminalDevice::putBlank(int y, int x, int dosBackground) {
    Cell blank;
    blank.fg = static_cast<std::uint8_t>(dosBackground);
    blank.bg = static_cast<std::uint8_t>(dosBackground);
    putCell(y, x, blank);
}

void TerminalDevice::paintMargin(std::uint8_t border) {
    for (int y = 0; y < LINES; ++y)
        for (int x = 0; x < COLS; ++x) {
            const bool inside = y >= top_ && y < top_ + kRows && x >= left_ && x < left_ + kCols;
            if (!inside) putBlank(y, x, border);
        }
}

void TerminalDevice::showEnlargeRequest() {
    werase(stdscr);
    const std::vector<std::string> lines = {
        "Please enlarge the terminal",
        "to at least 80 columns and 25 rows",
        "(it has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) + " rows).",
    };
    const int first = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size() && first + static_cast<int>(i) < LINES; ++i) {
        const std::string text = lines[i].substr(0, static_cast<size_t>(COLS));
        mvwaddstr(stdscr, first + static_cast<int>(i),
                  std::max(0, (COLS - static_cast<int>(text.size())) / 2), text.c_str());
    }
    curs_set(0);
    wrefresh(stdscr);
    lastValid_ = false;
}

// Draws the cells that differ from what was drawn last; everything after a
// resize, a picture or a hand-over. `clipped`: draw what fits in a terminal
// that is too small instead of asking for a larger one.
void TerminalDevice::show(const Screen& screen, bool clipped) {
    leavePicture();
    if (tooSmall() && !clipped) {
        showEnlargeRequest();
        return;
    }
    const bool full = !lastValid_ || drawnLines_ != LINES || drawnCols_ != COLS;
    if (full) {
        drawnLines_ = LINES;
        drawnCols_ = COLS;
        top_ = std::max(0, (LINES - kRows) / 2);
        left_ = std::max(0, (COLS - kCols) / 2);
        werase(stdscr);
    }
    if (full || screen.border != last_.border) paintMargin(screen.border);
    for (int row = 1; row <= kRows; ++row) {
        const int y = top_ + row - 1;
        if (y >= LINES) break;
        for (int col = 1; col <= kCols; ++col) {
            const int x = left_ + col - 1;
            if (x >= COLS) break;
            const Cell& cell = screen.at(row, col);
            if (full || !(cell == last_.at(row, col))) putCell(y, x, cell);
        }
    }
    const int cursorY = std::min(top_ + screen.cursorRow - 1, LINES - 1);
    const int cursorX = std::min(left_ + screen.cursorCol - 1, COLS - 1);
    curs_set(screen.cursorVisible ? 1 : 0);
    wmove(stdscr, cursorY, cursorX);
    wrefresh(stdscr);
    last_ = screen;
    lastValid_ = true;
}

Key TerminalDevice::waitKey(const Screen& screen) {
    for (;;) {
        show(screen, false);
        const std::optional<Key> key = readKey();
        // Keys typed while the screen cannot be seen are not taken.
        if (key && !tooSmall()) return *key;
    }
}

// The next input event: what is pending first, then curses. Without `wait`
// only what has already arrived.
bool TerminalDevice::nextInput(Input& input, bool wait) {
    if (!pending_.empty()) {
        input = pending_.front();
        pending_.pop_front();
        return true;
    }
    if (!wait) wtimeout(stdscr, 0);
    wint_t value = 0;
    const int kind = wget_wch(stdscr, &value);
    if (!wait) wtimeout(stdscr, -1);
    if (kind == ERR) return false;
    input = {kind == KEY_CODE_YES, value};
    return true;
}

// get_wch came back without a key: a signal, or the terminal has gone.
// Blocks until there is input again; ends the program when there never
// will be.
void TerminalDevice::awaitInput() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&p, 1, -1);
    if (ready < 0 && errno == EINTR) return;
    if (ready < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ||
        ++deadInputs_ > kDeadInputLimit)
        throw ProgramExit{kExitError};
}

std::optional<Key> TerminalDevice::readKey() {
    Input input{};
    if (!nextInput(input, true)) {
        awaitInput();
        return std::nullopt;
    }
    deadInputs_ = 0;
    if (input.keyCode) {
        if (input.value == KEY_RESIZE) return std::nullopt;
        const char* name = keyname(static_cast<int>(input.value));
        return decodeCursesKey(static_cast<int>(input.value), name != nullptr ? name : "");
    }
    if (input.value != 27) return decodeCharacter(static_cast<char32_t>(input.value));
    // Esc: curses has waited its delay for a sequence that it did not know;
    // what came with the Esc is here already.
    std::u32string sequence(1, U'\x1b');
    Input next{};
    while (sequence.size() < 32 && nextInput(next, false)) {
        if (next.keyCode) {
            pending_.push_front(next);
            break;
        }
        sequence.push_back(static_cast<char32_t>(next.value));
    }
    const DecodedKey decoded = decodeInput(sequence);
    for (size_t i = sequence.size(); i > decoded.used; --i)
        pending_.push_front({false, static_cast<wint_t>(sequence[i - 1])});
    return decoded.key;
}

void TerminalDevice::probe() {
    probed_ = true;
    if (environmentHasKittyGraphics()) graphics_ = Graphics::Kitty;
    const ProbeAnswer answer = probeTerminal(STDIN_FILENO, STDOUT_FILENO, kProbeTimeout);
    if (graphics_ != Graphics::Kitty && answer.sixel) graphics_ = Graphics::Sixel;
    widthPx_ = answer.widthPx;
    heightPx_ = answer.heightPx;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 &&
        size.ws_ypixel > 0) {
        widthPx_ = size.ws_xpixel;
        heightPx_ = size.ws_ypixel;
    }
    // Keys typed during the question are kept (plain bytes are enough here).
    for (unsigned char byte : answer.other)
        if (byte < 0x80) pending_.push_back({false, byte});
}

// A cell's height over its width; terminals' cells are about twice as tall as wide.
double TerminalDevice::cellAspect() const {
    if (widthPx_ <= 0 || heightPx_ <= 0) return 2.0;
    return (static_cast<double>(heightPx_) / LINES) / (static_cast<double>(widthPx_) / COLS);
}

void TerminalDevice::showPicture(const Picture& picture) {
    if (!probed_) probe();
    leavePicture();
    // Black everywhere, the cursor hidden.
    for (int y = 0; y < LINES; ++y)
        for (int x = 0; x < COLS; ++x) putBlank(y, x, 0);
    curs_set(0);
    inPicture_ = true;
    lastValid_ = false;
    const double aspect = cellAspect();
    if (graphics_ == Graphics::HalfBlocks || !unicode_) {
        // Two pixels a cell, one above the other: the upper half block in the
        // upper pixel's colour on the lower pixel's colour.
        const GridSize size = fitPicture(COLS, LINES * 2, aspect / 2);
        const PixelGrid grid = scalePicture(picture, size.width, size.height);
        const int rows = (size.height + 1) / 2;
        const int top = (LINES - rows) / 2;
        const int left = (COLS - size.width) / 2;
        for (int cy = 0; cy < rows; ++cy)
            for (int cx = 0; cx < size.width; ++cx) {
                const int upper = grid.at(cx, 2 * cy);
                const int lower = 2 * cy + 1 < size.height ? grid.at(cx, 2 * cy + 1) : 0;
                Cell cell;
                cell.fg = kPictureDosColors[upper];
                cell.bg = kPictureDosColors[lower];
                if (unicode_ && upper != lower) {
                    cell.ch = 0xDF;  // the upper half block, U+2580
                } else {
                    cell.ch = ' ';
                    cell.bg = kPictureDosColors[upper != 0 ? upper : lower];
                }
                putCell(top + cy, left + cx, cell);
            }
        wrefresh(stdscr);
        return;
    }
    wrefresh(stdscr);
    if (graphics_ == Graphics::Kitty) {
        const GridSize cells = fitPicture(COLS, LINES, aspect);
        writeOut(cursorTo((LINES - cells.height) / 2, (COLS - cells.width) / 2) +
                 encodeKitty(picture, cells.width, cells.height));
        return;
    }
    // Sixel: pixels 1:1, kept off the last row so that the terminal does not scroll.
    const int cellW = widthPx_ > 0 ? widthPx_ / COLS : 10;
    const int cellH = heightPx_ > 0 ? heightPx_ / LINES : 20;
    const GridSize size = fitPicture(COLS * cellW, (LINES - 1) * cellH, 1.0);
    const int rows = (size.height + cellH - 1) / cellH;
    const int cols = (size.width + cellW - 1) / cellW;
    writeOut(cursorTo(std::max(0, (LINES - 1 - rows) / 2), std::max(0, (COLS - cols) / 2)) +
             encodeSixel(scalePicture(picture, size.width, size.height)));
}

// Back to text: the picture goes, and the next draw paints every cell.
void TerminalDevice::leavePicture() {
    if (!inPicture_) return;
    inPicture_ = false;
    if (graphics_ == Graphics::Kitty && unicode_) writeOut("\x1b_Ga=d,d=A,q=2\x1b\\");
    clearok(curscr, TRUE);
    lastValid_ = false;
}

void TerminalDevice::release(const Screen& screen) {
    if (!taken_) return;
    show(screen, true);
    if (!screens_.alternate()) {
        leaveScreenPainted(screen);
        return;
    }
    screens_.endForHandOver();
    taken_ = false;
    setTerminalTaken(false);
}

void TerminalDevice::end(const Screen& screen) {
    if (!taken_) return;
    if (!screens_.alternate()) {
        show(screen, true);
        leaveScreenPainted(screen);
        return;
    }
    leavePicture();
    screens_.endToShell(screenMessageLines(screen, unicode_));
    taken_ = false;
    setTerminalTaken(false);
}

// On the main screen: the last screen stays, and whatever runs next goes on
// from the program's cursor.
void TerminalDevice::leaveScreenPainted(const Screen& screen) {
    endwin();
    taken_ = false;
    setTerminalTaken(false);
    // curses leaves the cursor on the last row; the shell (or the next
    // program) goes on at the program's cursor, on a line of its own.
    const int row = std::min(top_ + screen.cursorRow - 1, LINES - 1);
    std::string tail = cursorTo(row, 0);
    if (screen.cursorCol > 1) tail += "\r\n";
    std::fflush(stdout);
    writeOut(tail);
}

void TerminalDevice::reacquire() {
    if (taken_) return;
    taken_ = true;
    setTerminalTaken(true);
    lastValid_ = false;
    screens_.resume();
}

}  // namespace

std::unique_ptr<Device> makeTerminalDevice() {
    return std::make_unique<TerminalDevice>();
}

}  // namespace bvl
