// The terminal device: the 80 x 25 screen drawn with ncursesw, centred in the
// terminal, keys decoded to the PC's codes, the title picture in pixels where
// the terminal can show them.
#include "terminal_device.h"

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

#include "cp437.h"
#include "errors.h"
#include "screen_message_lines.h"
#include "terminal_keys.h"
#include "terminal_padding.h"
#include "terminal_palette.h"
#include "terminal_picture.h"
#include "terminal_probe.h"
#include "terminal_renderer.h"
#include "terminal_restore.h"
#include "terminal_screens.h"

namespace bvl {

namespace {

constexpr auto kProbeTimeout = std::chrono::milliseconds(500);
// get_wch failing this often in a row without input means the terminal is gone.
constexpr int kDeadInputLimit = 100;

// What gives the terminal its own attributes back; set once the terminal is taken.
std::string resetBytes;

void restoreCurses() {
    writeOut(resetBytes);
    if (!isendwin()) endwin();
}

bool hasCapability(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<char*>(-1) && *capability;
}

std::string cursorTo(int row, int col) {
    const char* cup = tigetstr("cup");
    if (!hasCapability(cup)) return {};
    const char* text = tiparm(cup, row, col);
    return text != nullptr ? padded(text) : std::string();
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
    void showResult(const Screen& screen, std::chrono::milliseconds atLeast) override;
    void beep() override { ::beep(); }
    void showPicture(const Picture& picture) override;
    void release(const Screen& screen) override;
    void end(const Screen& screen) override;
    void reacquire() override;

  private:
    void leaveScreenPainted(const Screen& screen);
    void prepareSuspend();
    bool tooSmall() const { return LINES < kLeastRows || COLS < kCols; }
    void show(const Screen& screen, bool clipped);
    void showEnlargeRequest();
    void draw(const TerminalGrid& grid) { writeOut(renderer_->draw(grid)); }
    std::optional<Key> readKey();
    bool nextInput(Input& input, bool wait);
    void awaitInput();
    void probe();
    double cellAspect() const;
    void leavePicture();

    bool taken_ = false;
    bool unicode_ = true;
    std::optional<TerminalRenderer> renderer_;
    TerminalScreens screens_;
    std::deque<Input> pending_;
    int deadInputs_ = 0;
    bool probed_ = false;
    Graphics graphics_ = Graphics::HalfBlocks;
    int widthPx_ = 0;
    int heightPx_ = 0;
    bool inPicture_ = false;
};

TerminalDevice::TerminalDevice() {
    std::setlocale(LC_ALL, "");
    installTerminalRestore(restoreCurses);
    installSuspendHandling();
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
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    // The user's ESCDELAY, as curses read it, or a short delay of our own.
    set_escdelay(escDelayMs(std::getenv("ESCDELAY")));
    TerminalCaps caps = TerminalCaps::fromTerminfo(unicode_);
    if (has_colors()) start_color();
    caps.colors = has_colors() && caps.colors > 0 ? COLORS : 0;  // NO_COLOR: 0 already
    renderer_.emplace(caps);
    resetBytes = renderer_->resetAttributes();
    prepareSuspend();
    // After the start: some terminals restore the cursor's visibility with
    // the switch of screens.
    curs_set(0);
}

TerminalDevice::~TerminalDevice() {
    if (!taken_) return;
    leavePicture();
    writeOut(renderer_->resetAttributes());
    endwin();
    setTerminalTaken(false);
}

// The request for a larger terminal, centred, in white on black.
void TerminalDevice::showEnlargeRequest() {
    Cell blank;
    TerminalGrid grid(LINES, COLS, blank);
    const std::vector<std::string> lines = {
        "Please enlarge the terminal",
        "to at least 80 columns and 24 rows",
        "(it has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) + " rows).",
    };
    const int first = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size() && first + static_cast<int>(i) < LINES; ++i) {
        const std::string text = lines[i].substr(0, static_cast<size_t>(COLS));
        const int left = std::max(0, (COLS - static_cast<int>(text.size())) / 2);
        for (size_t c = 0; c < text.size(); ++c)
            grid.at(first + static_cast<int>(i), left + static_cast<int>(c)).ch =
                static_cast<std::uint8_t>(text[c]);
    }
    draw(grid);
}

// Draws the screen centred in the terminal, its margin in the border colour;
// only what changed since the last drawing is sent. `clipped`: draw what
// fits in a terminal that is too small instead of asking for a larger one.
void TerminalDevice::show(const Screen& screen, bool clipped) {
    // After `fg` nothing of what the terminal shows is known.
    if (takeResumed()) {
        inPicture_ = false;
        renderer_->forget();
    }
    leavePicture();
    if (tooSmall() && !clipped) {
        showEnlargeRequest();
        return;
    }
    draw(centredGrid(screen, LINES, COLS));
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
    // The screen is drawn by the renderer, not by curses: curses must find
    // nothing of its own to draw before it reads (after a resize, say).
    untouchwin(stdscr);
    wnoutrefresh(stdscr);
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
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {resumeDescriptor(), POLLIN, 0}};
    const int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) return;
    if (ready > 0 && (p[1].revents & POLLIN)) return;  // resumed: the screen is drawn again
    if (ready < 0 || (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ||
        ++deadInputs_ > kDeadInputLimit)
        throw ProgramExit{kExitError};
}

// What Ctrl-Z writes before the program stops and after `fg`: the shell gets
// the terminal's own attributes, a visible cursor, the keypad as it was and
// its own screen; the suite's screen comes back on `fg`, drawn whole.
void TerminalDevice::prepareSuspend() {
    auto cap = [](const char* name) {
        const char* text = tigetstr(name);
        return hasCapability(text) ? padded(text) : std::string();
    };
    std::string leave = renderer_->resetAttributes() + cap("cnorm") + cap("rmkx");
    std::string enter;
    if (screens_.alternate()) {
        leave += cap("rmcup");
        enter += cap("smcup");
    } else {
        leave += cursorTo(LINES - 1, 0) + "\r\n";
    }
    enter += cap("smkx");
    setSuspendBytes(leave, enter);
}

std::optional<Key> TerminalDevice::readKey() {
    Input input{};
    // Waits outside curses, so that a resume is seen at once.
    if (!nextInput(input, false)) {
        awaitInput();
        return std::nullopt;
    }
    deadInputs_ = 0;
    if (!input.keyCode && input.value == 12) {
        // Ctrl-L: the whole screen drawn again, and nothing else.
        renderer_->forget();
        return std::nullopt;
    }
    if (input.keyCode) {
        if (input.value == KEY_RESIZE) return std::nullopt;
        const char* name = keyname(static_cast<int>(input.value));
        return decodeCursesKey(static_cast<int>(input.value), name != nullptr ? name : "");
    }
    if (input.value != 27) return decodeCharacter(static_cast<char32_t>(input.value));
    // Esc: curses has waited its delay for a sequence that it did not know;
    // what came with the Esc is here already, and makes one key with it.
    std::u32string sequence(1, U'\x1b');
    Input next{};
    while (sequence.size() < 32 && nextInput(next, false)) {
        if (next.keyCode) {
            // Esc, then a key that curses knows: that key with Alt.
            if (sequence.size() == 1 && next.value != KEY_RESIZE) {
                const char* name = keyname(static_cast<int>(next.value));
                const auto key =
                    decodeCursesKey(static_cast<int>(next.value), name != nullptr ? name : "");
                return key ? altKey(*key) : kForeignKey;
            }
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

void TerminalDevice::showResult(const Screen& screen, std::chrono::milliseconds atLeast) {
    const auto until = std::chrono::steady_clock::now() + atLeast;
    for (;;) {
        show(screen, false);
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        if (pending_.empty()) {
            pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {resumeDescriptor(), POLLIN, 0}};
            const int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
            if (ready == 0) return;
            if (ready < 0 || (p[1].revents & POLLIN)) continue;  // a signal; a resume
            if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return;
        }
        // A key ends the wait and is taken; a resize or Ctrl-L only redraws.
        if (readKey() && !tooSmall()) return;
    }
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
    Cell black;
    black.bg = 0;
    TerminalGrid screen(LINES, COLS, black);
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
                Cell& cell = screen.at(top + cy, left + cx);
                cell.fg = kPictureDosColors[upper];
                cell.bg = kPictureDosColors[lower];
                if (unicode_ && upper != lower) {
                    cell.ch = 0xDF;  // the upper half block, U+2580
                } else {
                    cell.ch = ' ';
                    cell.bg = kPictureDosColors[upper != 0 ? upper : lower];
                }
            }
        draw(screen);
        inPicture_ = true;
        return;
    }
    draw(screen);
    inPicture_ = true;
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
    // A picture of pixels covers the cells: every cell is drawn again.
    if (graphics_ != Graphics::HalfBlocks && unicode_) renderer_->forget();
}

void TerminalDevice::release(const Screen& screen) {
    if (!taken_) return;
    show(screen, true);
    writeOut(renderer_->resetAttributes());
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
        writeOut(renderer_->resetAttributes());
        leaveScreenPainted(screen);
        return;
    }
    leavePicture();
    writeOut(renderer_->resetAttributes());
    screens_.endToShell(screenMessageLines(screen, unicode_));
    taken_ = false;
    setTerminalTaken(false);
}

// On the main screen: the last screen stays, and whatever runs next (the
// shell's prompt) goes on right below its last row of text.
void TerminalDevice::leaveScreenPainted(const Screen& screen) {
    endwin();
    taken_ = false;
    setTerminalTaken(false);
    const ScreenPlacement at = placeScreen(screen, LINES, COLS);
    int last = 0;
    for (int row = kRows; row >= at.firstRow && last == 0; --row)
        if (!screen.trimmedRow(row).empty()) last = row;
    const int below = last == 0 ? at.top : at.top + last - at.firstRow + 1;
    // curses leaves the cursor on the last row; below the bottom row the
    // terminal scrolls one row up.
    const std::string tail = below < LINES ? cursorTo(below, 0) : cursorTo(LINES - 1, 0) + "\r\n";
    std::fflush(stdout);
    writeOut(tail);
}

void TerminalDevice::reacquire() {
    if (taken_) return;
    taken_ = true;
    setTerminalTaken(true);
    screens_.resume();
    renderer_->forget();
}

}  // namespace

std::unique_ptr<Device> makeTerminalDevice() {
    return std::make_unique<TerminalDevice>();
}

}  // namespace bvl
