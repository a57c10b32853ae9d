// The renderer's bytes fed to a terminal (libvterm) that must then show
// exactly the grid: across a long run of screens as the console draws them,
// in a larger terminal, after the terminal was forgotten; and how few bytes
// the common updates take.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/terminal_palette.h"
#include "platform/terminal_renderer.h"

// term.h's macros would clash with the names here.
extern "C" int setupterm(const char* term, int fd, int* error);

namespace bvl {
namespace {

// The strings of xterm-256color's terminfo entry.
TerminalCaps xterm(int colors = 256) {
    TerminalCaps caps;
    caps.cup = "\x1b[%i%p1%d;%p2%dH";
    caps.cuf = "\x1b[%p1%dC";
    caps.cub1 = "\b";
    caps.csr = "\x1b[%i%p1%d;%p2%dr";
    caps.ind = "\n";
    caps.el = "\x1b[K";
    caps.sgr0 = "\x1b(B\x1b[m";
    caps.bold = "\x1b[1m";
    caps.blink = "\x1b[5m";
    caps.rev = "\x1b[7m";
    caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    caps.civis = "\x1b[?25l";
    caps.cnorm = "\x1b[?12l\x1b[?25h";
    caps.smacs = "\x1b(0";
    caps.rmacs = "\x1b(B";
    caps.bce = true;
    caps.am = true;
    caps.xenl = true;
    caps.colors = colors;
    return caps;
}

// A terminal read back through libvterm.
class Terminal {
  public:
    Terminal(int lines, int cols) : lines_(lines), cols_(cols) {
        vt_ = vterm_new(lines, cols);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        static const VTermScreenCallbacks callbacks = {
            nullptr, nullptr, nullptr, &Terminal::prop, nullptr, nullptr, nullptr, nullptr,
        };
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        vterm_screen_reset(screen_, 1);
    }
    ~Terminal() { vterm_free(vt_); }

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    VTermScreenCell cellAt(int y, int x) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell);
        return cell;
    }

    // Whether every cell shows the grid's character and colours, and the
    // cursor is where the grid has it; the first difference otherwise.
    ::testing::AssertionResult shows(const TerminalGrid& grid, int colors = 256) const {
        for (int y = 0; y < lines_; ++y)
            for (int x = 0; x < cols_; ++x) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell);
                const Cell& want = grid.at(y, x);
                const char32_t glyph = want.ch == 0 ? U' ' : cp437ToUnicode(want.ch);
                const char32_t got = cell.chars[0] == 0 ? U' ' : cell.chars[0];
                auto fail = [&](const char* what) {
                    return ::testing::AssertionFailure() << what << " differs at " << y << "," << x
                                                         << " (code " << int(want.ch) << ")";
                };
                if (got != glyph) return fail("the character");
                const TerminalColor fg = dosToTerminalColor(want.fg, colors);
                const int bg = dosToTerminalBackground(want.bg, colors);
                if (!VTERM_COLOR_IS_INDEXED(&cell.bg) || cell.bg.indexed.idx != bg)
                    return fail("the background");
                if (glyph == U' ') continue;  // a blank shows no foreground
                if (!VTERM_COLOR_IS_INDEXED(&cell.fg) || cell.fg.indexed.idx != fg.color)
                    return fail("the foreground");
                if ((cell.attrs.bold != 0) != fg.bold) return fail("bold");
                if ((cell.attrs.blink != 0) != want.blink) return fail("blinking");
            }
        if (cursorVisible_ != grid.cursorVisible)
            return ::testing::AssertionFailure() << "the cursor's visibility differs";
        if (grid.cursorVisible) {
            VTermPos pos{};
            vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
            if (pos.row != grid.cursorY || pos.col != grid.cursorX)
                return ::testing::AssertionFailure()
                       << "the cursor is at " << pos.row << "," << pos.col << ", not "
                       << grid.cursorY << "," << grid.cursorX;
        }
        return ::testing::AssertionSuccess();
    }

  private:
    static int prop(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<Terminal*>(user)->cursorVisible_ = value->boolean != 0;
        return 1;
    }

    int lines_;
    int cols_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursorVisible_ = true;
};

// A device that draws every screen the console presents through the
// renderer into the terminal, keeping what each drawing cost.
class RenderingDevice : public Device {
  public:
    RenderingDevice(int lines, int cols, TerminalCaps caps = xterm())
        : lines_(lines), cols_(cols), colors_(caps.colors), renderer(caps), terminal(lines, cols) {}

    Key waitKey(const Screen& screen) override {
        present(screen);
        return kEnter;
    }
    void present(const Screen& screen) override {
        grid = centredGrid(screen, lines_, cols_);
        const std::string bytes = renderer.draw(grid);
        lastBytes = bytes.size();
        terminal.feed(bytes);
        ASSERT_TRUE(terminal.shows(grid, colors_)) << "after step " << steps;
        ++steps;
    }
    void beep() override {}
    void showPicture(const Picture&) override {}
    void release(const Screen&) override {}
    void reacquire() override {}

    int lines_;
    int cols_;
    int colors_;
    TerminalRenderer renderer;
    Terminal terminal;
    TerminalGrid grid{1, 1, Cell{}};
    size_t lastBytes = 0;
    int steps = 0;
};

std::string randomText(std::mt19937& random, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const int pick = static_cast<int>(random() % 10);
        // Mostly letters and blanks, some of CP437's graphics and line drawing.
        if (pick < 6) {
            text += static_cast<char>('A' + random() % 26);
        } else if (pick < 8) {
            text += ' ';
        } else {
            text += static_cast<char>(128 + random() % 128);
        }
    }
    return text;
}

// The console's own ways of changing the screen, at random: text at places,
// lines that scroll the screen, clears, colours and the cursor.
void randomRun(RenderingDevice& device, unsigned seed, int steps) {
    Console console(device);
    std::mt19937 random(seed);
    console.color(7, 1, 1);
    console.clear();
    for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
        switch (random() % 12) {
            case 0:
            case 1:
                console.writeAt(static_cast<int>(1 + random() % 25),
                                static_cast<int>(1 + random() % 80),
                                randomText(random, static_cast<int>(1 + random() % 30)));
                break;
            case 2:
            case 3:
            case 4:
            case 5:
                // Lines at the foot of the screen, which scroll it.
                if (random() % 3 == 0) console.locate(24, 1);
                console.printLine(randomText(random, static_cast<int>(random() % 60)));
                break;
            case 6:
                console.color(static_cast<int>(random() % 32), static_cast<int>(random() % 8));
                break;
            case 7:
                if (random() % 4 == 0) console.clear();
                break;
            case 8:
                console.locate(std::nullopt, std::nullopt, random() % 2 == 0);
                break;
            case 9:
            case 10:
                console.print(randomText(random, 1));
                break;
            default:
                console.color(std::nullopt, std::nullopt, static_cast<int>(random() % 16));
                break;
        }
        console.present();
    }
}

TEST(TerminalRenderer, TheTerminalShowsEveryScreenOfALongRandomRun) {
    TerminalCaps noErase = xterm();
    noErase.bce = false;  // erasing and scrolling fill with the terminal's own background
    TerminalCaps noScrolling = xterm();
    noScrolling.csr.clear();
    TerminalCaps noMoves = xterm();
    noMoves.cuf.clear();
    noMoves.cub1.clear();
    const struct {
        const char* name;
        TerminalCaps caps;
    } terminals[] = {
        {"xterm", xterm()}, {"no bce", noErase}, {"no csr", noScrolling}, {"cup only", noMoves}};
    for (const auto& terminal : terminals)
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(terminal.name) + " " + std::to_string(seed));
            RenderingDevice device(25, 80, terminal.caps);
            randomRun(device, seed, 600);
        }
}

TEST(TerminalRenderer, ALargerTerminalShowsTheScreenCentredWithItsMargin) {
    RenderingDevice device(31, 100);
    randomRun(device, 7, 300);
}

TEST(TerminalRenderer, ATerminalOfEightColoursShowsBrightColoursInBold) {
    RenderingDevice device(25, 80, xterm(8));
    randomRun(device, 11, 300);
}

TEST(TerminalRenderer, AfterForgettingEverythingIsDrawnAgain) {
    RenderingDevice device(25, 80);
    Console console(device);
    console.color(14, 4, 4);
    console.clear();
    console.writeAt(10, 10, "SOME TEXT");
    console.present();
    // Something else has written over the terminal.
    device.terminal.feed("\x1b[m\x1b[2J\x1b[5;5Hnoise");
    device.renderer.forget();
    console.writeAt(11, 10, "MORE");
    console.present();
}

// The bytes of the common updates, on a screen in white on blue.
struct Prompted {
    RenderingDevice device{25, 80};
    Console console{device};
    Prompted() {
        console.color(7, 1, 1);
        console.clear();
        console.locate(10, 10, true);
        console.print("ENTER DATE IN YYMMDD FORMAT ");
        console.present();
    }
};

TEST(TerminalRenderer, ATypedDigitIsEchoedInOneByteAndBackspaceInThree) {
    Prompted p;
    p.console.print("8");
    p.console.present();
    EXPECT_EQ(p.device.lastBytes, 1u);
    p.console.eraseBack();
    p.console.present();
    EXPECT_EQ(p.device.lastBytes, 3u);
    // A value in the highlight colour, then the normal colour again.
    p.console.color(15);
    p.console.print("870710");
    p.console.color(7);
    p.console.print("8");
    p.console.present();
    EXPECT_EQ(p.device.lastBytes, 7u + 2 * 5);  // seven digits and two colour changes
    p.console.print("7");
    p.console.present();
    EXPECT_EQ(p.device.lastBytes, 1u);
}

TEST(TerminalRenderer, AnUpdateLineOnAFullScreenScrollsAndDrawsOnlyTheNewLine) {
    RenderingDevice device(25, 80);
    Console console(device);
    console.color(7, 1, 1);
    console.clear();
    console.locate(1, 31, false);
    console.printLine("UPDATING DATABASE");
    console.printLine();
    for (int i = 0; i < 40; ++i) {
        console.printLine();
        console.printLine("UPDATING T" + std::to_string(100 + i) + ", D");
        console.present();
    }
    // Two rows up, then the message: well under a row's worth of bytes a row.
    EXPECT_LE(device.lastBytes, 50u);
}

TEST(TerminalRenderer, AClearedScreenIsErasedRowByRow) {
    RenderingDevice device(25, 80);
    Console console(device);
    console.color(7, 1, 1);
    console.clear();
    for (int row = 1; row <= 25; ++row) console.writeAt(row, 1, std::string(80, 'X'));
    console.present();
    console.clear();
    console.present();
    EXPECT_LE(device.lastBytes, 25u * 12);
}

// 24 rows show rows 1-24, or rows 2-25 when row 25 holds text or the
// cursor; the cursor's row is always among them.
TEST(TerminalRenderer, ATerminalOfTwentyFourRowsShowsTheRowsThatMatter) {
    const struct {
        const char* row25;
        int cursorRow;
        bool cursorVisible;
        int first;
    } cases[] = {
        {"", 12, true, 1},                                   // nothing on row 25
        {"", 25, true, 2},                                   // a prompt's cursor on row 25
        {"", 25, false, 1},                                  // a hidden cursor does not count
        {"MESSAGE", 12, false, 2},                           // the newest message
        {"MESSAGE", 12, true, 2},  {"MESSAGE", 1, true, 1},  // the cursor's row wins
    };
    for (const auto& c : cases) {
        Screen screen;
        for (int col = 1; col <= 7 && *c.row25; ++col) screen.at(25, col).ch = 'M';
        screen.at(1, 1).ch = 'T';
        screen.cursorRow = c.cursorRow;
        screen.cursorVisible = c.cursorVisible;
        EXPECT_EQ(firstRowShown(screen, 24), c.first) << c.row25 << " " << c.cursorRow;
        EXPECT_EQ(firstRowShown(screen, 25), 1);
        const TerminalGrid grid = centredGrid(screen, 24, 80);
        EXPECT_EQ(grid.at(0, 0).ch, c.first == 1 ? 'T' : ' ');
        EXPECT_EQ(grid.cursorY, std::min(c.cursorRow - c.first, 23));
    }
    // The console's whole range of drawing, scrolling included, in 24 rows.
    RenderingDevice device(24, 80);
    randomRun(device, 5, 600);
}

// Without colours (a mono terminal, NO_COLOR): the text in the colour of
// most of the screen plain, values in another colour bold, another
// background in reverse.
TEST(TerminalRenderer, WithoutColoursValuesStandOutInBoldAndBarsInReverse) {
    TerminalCaps mono = xterm(0);
    mono.setaf.clear();
    mono.setab.clear();
    TerminalRenderer renderer(mono);
    Terminal terminal(25, 80);
    Screen screen;
    for (auto& cell : screen.cells) cell = Cell{' ', 15, 1, false};
    const auto write = [&](int row, int col, const std::string& text, int fg, int bg) {
        for (size_t i = 0; i < text.size(); ++i)
            screen.at(row, col + static_cast<int>(i)) =
                Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(fg),
                     static_cast<std::uint8_t>(bg), false};
    };
    write(3, 1, "BVL DATABASE DRIVE:", 15, 1);
    write(3, 31, "C:", 14, 1);  // a value in the highlight colour
    write(5, 1, "PATH NAME:", 15, 1);
    write(7, 1, " SELECTED ", 1, 7);  // a bar: blue on white
    terminal.feed(renderer.draw(centredGrid(screen, 25, 80)));
    EXPECT_FALSE(terminal.cellAt(2, 0).attrs.bold);
    EXPECT_FALSE(terminal.cellAt(2, 0).attrs.reverse);
    EXPECT_TRUE(terminal.cellAt(2, 30).attrs.bold);
    EXPECT_FALSE(terminal.cellAt(4, 0).attrs.bold);
    EXPECT_TRUE(terminal.cellAt(6, 0).attrs.reverse);
    EXPECT_TRUE(terminal.cellAt(6, 1).attrs.reverse);
    EXPECT_FALSE(terminal.cellAt(10, 10).attrs.reverse);

    // NO_COLOR, not empty, takes the colours of a colour terminal away.
    int error = 0;
    ASSERT_EQ(setupterm("xterm-256color", 1, &error), 0);
    ::unsetenv("NO_COLOR");
    EXPECT_EQ(TerminalCaps::fromTerminfo(true).colors, 256);
    ::setenv("NO_COLOR", "", 1);
    EXPECT_EQ(TerminalCaps::fromTerminfo(true).colors, 256);
    ::setenv("NO_COLOR", "1", 1);
    EXPECT_EQ(TerminalCaps::fromTerminfo(true).colors, 0);
    ::unsetenv("NO_COLOR");
}

}  // namespace
}  // namespace bvl
