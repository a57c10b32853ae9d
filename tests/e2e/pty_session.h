// An installed program run in a pseudo-terminal, its screen read back
// through libvterm: keys in, text, colours and the cursor out, waits that end
// as soon as the screen shows what is expected (or fail with a dump of it).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace bvl::e2e {

using namespace std::chrono_literals;

// How long a wait goes on before the test fails: long enough for a loaded
// machine, never a part of what the test checks.
inline constexpr std::chrono::milliseconds kWait = 15s;

// The colours of a cell as palette numbers of the terminal (0-7, 8-15 the
// bright ones, up to 255); -1 is the terminal's default colour.
struct CellColors {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool operator==(const CellColors&) const = default;
};

// A state directory of the test process (XDG_STATE_HOME of every program a
// test starts), so that no test writes into the user's own; removed at exit.
const std::string& testStateHome();

struct SessionOptions {
    std::filesystem::path program;  // the executable
    std::vector<std::string> args;  // its arguments (after its name)
    std::filesystem::path workDir;  // its working directory
    // NAME=VALUE added to (or replacing) the base environment: PATH, HOME,
    // XDG_STATE_HOME (a directory of the test process),
    // TERM=xterm-256color, LANG=C.UTF-8. A NAME alone takes it out.
    std::vector<std::string> env;
    int rows = 25;
    int cols = 80;
    // The terminal's answer to a device attributes query (ESC [ c) in place
    // of libvterm's own "ESC [ ? 1 ; 2 c"; empty: the terminal does not answer.
    std::optional<std::string> deviceAttributes;
};

class PtySession {
  public:
    explicit PtySession(const SessionOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Keys as the terminal sends them ("1", "\r", "\x1b", "\x1b[D", ...).
    void send(std::string_view bytes);
    // The terminal changes its size; the program is told (SIGWINCH).
    void resize(int rows, int cols);

    // The screen, rows and columns counted from 1; text in UTF-8.
    std::string text(int row, int col, int length) const;
    std::string row(int row) const;  // trailing blanks removed
    std::string dump() const;        // every row, numbered
    char32_t glyph(int row, int col) const;
    CellColors colors(int row, int col) const;
    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool altScreen() const { return altScreen_; }
    int bells() const { return bells_; }
    // Everything the program has written to the terminal.
    const std::string& output() const { return output_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // Waits, reading the program's output, until the condition holds after
    // some output (or right away); false when the timeout passes first.
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = kWait);
    ::testing::AssertionResult waitForText(int row, int col, std::string_view text,
                                           std::chrono::milliseconds timeout = kWait);
    ::testing::AssertionResult waitForTextAnywhere(std::string_view text,
                                                   std::chrono::milliseconds timeout = kWait);

    // Waits for the process to end (reading its last output); the wait
    // status of waitpid(), nothing when it is still running at the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = kWait);
    bool running() const { return !status_.has_value(); }

    pid_t pid() const { return pid_; }
    // Processor time used so far (user and system), in clock ticks.
    long cpuTicks() const;
    // The modes of the terminal as the program has left them.
    termios modes() const;

  private:
    // Reads what arrives within `timeout`; false when nothing came.
    bool pump(std::chrono::milliseconds timeout);
    void feed(std::string_view bytes);
    void reap(bool wait);
    friend struct VTermCallbacks;

    int rows_;
    int cols_;
    pid_t pid_ = -1;
    int master_ = -1;
    int pidfd_ = -1;
    std::optional<int> status_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int cursorRow_ = 1;
    int cursorCol_ = 1;
    bool cursorVisible_ = true;
    bool altScreen_ = false;
    int bells_ = 0;
    std::optional<std::string> deviceAttributes_;
    std::string output_;
    std::string held_;  // the start of an escape sequence that came in two reads
};

}  // namespace bvl::e2e
