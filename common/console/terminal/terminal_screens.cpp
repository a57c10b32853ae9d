#include "terminal_screens.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "terminal_padding.h"
#include "terminal_restore.h"

namespace bvl {

namespace {

// Set for the next program of a hand-over: the process (the same one, as
// exec keeps it) whose terminal is on the alternate screen already. Any
// other process that inherits it (a printer command, say) is not that one.
constexpr const char* kHeldVariable = "BVL_ALTERNATE_SCREEN";

char* capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
    return value;
}

std::string processMark() {
    return std::to_string(static_cast<long>(::getpid()));
}

bool heldByTheProgramBefore() {
    const char* held = std::getenv(kHeldVariable);
    return held != nullptr && processMark() == held;
}

// A terminfo string blanked while curses would send it, then put back:
// curses sends the terminal's own string, which lives in its description.
class Silenced {
  public:
    explicit Silenced(const char* name) : text_(capability(name)) {
        if (text_ != nullptr) {
            first_ = text_[0];
            text_[0] = '\0';
        }
    }
    ~Silenced() {
        if (text_ != nullptr) text_[0] = first_;
    }
    Silenced(const Silenced&) = delete;
    Silenced& operator=(const Silenced&) = delete;

  private:
    char* text_;
    char first_ = '\0';
};

// What curses has queued while starting (the entry into the alternate
// screen above all) goes nowhere: the program before this one entered it.
// The next refresh draws everything anew.
void discardStartOutput() {
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || null < 0) {
        if (saved >= 0) ::close(saved);
        if (null >= 0) ::close(null);
        return;
    }
    ::dup2(null, STDOUT_FILENO);
    refresh();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(null);
    // What of it the drawing relies on goes again: the whole screen as the
    // scrolling region, the normal attributes.
    if (const char* region = capability("csr")) {
        const char* whole = tiparm(region, 0, LINES - 1);
        if (whole != nullptr) writeOut(padded(whole));
    }
    if (const char* normal = capability("sgr0")) writeOut(padded(normal));
    clearok(curscr, TRUE);
}

}  // namespace

bool keepScreenRequested() {
    const char* keep = std::getenv("BVL_KEEP_SCREEN");
    return keep != nullptr && std::strcmp(keep, "1") == 0;
}

void TerminalScreens::start() {
    alternate_ =
        !keepScreenRequested() && capability("smcup") != nullptr && capability("rmcup") != nullptr;
    if (!alternate_) {
        ::unsetenv(kHeldVariable);
        stayOnMainScreen();
        return;
    }
    if (heldByTheProgramBefore()) discardStartOutput();
    ::setenv(kHeldVariable, processMark().c_str(), 1);
}

// The screen is drawn on the terminal's main screen, so that the last screen
// stays in view when the program ends, as on DOS. curses has queued the
// switch to the alternate screen while starting: switch back at once, and
// blank the two strings so that it never switches again.
void TerminalScreens::stayOnMainScreen() {
    char* enter = capability("smcup");
    char* exit = capability("rmcup");
    refresh();
    if (exit != nullptr) {
        writeOut(padded(exit));
        exit[0] = '\0';
    }
    if (enter != nullptr) enter[0] = '\0';
    clearok(curscr, TRUE);
}

void TerminalScreens::endForHandOver() {
    if (!alternate_) {
        endwin();
        return;
    }
    // A signal before the next program has taken the terminal still gives
    // the shell its screen back.
    if (const char* exit = capability("rmcup")) setHandOverRestore(padded(exit));
    Silenced leave("rmcup");
    endwin();
}

void TerminalScreens::resume() {
    setHandOverRestore({});
    Silenced enter("smcup");
    clearok(curscr, TRUE);
    wrefresh(stdscr);  // curses takes the terminal's modes again
}

void TerminalScreens::endToShell(const std::vector<std::string>& messageLines) {
    endwin();
    if (!alternate_) return;
    ::unsetenv(kHeldVariable);
    std::string text;
    if (const char* normal = capability("sgr0")) text += padded(normal);
    for (const auto& line : messageLines) text += line + "\r\n";
    writeOut(text);
}

void writeOut(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace bvl
