/*
 * Runs a program on a pseudo-terminal and keeps, in libvterm, the screen a person would see, so
 * that a test can type keys and check text, colours and cursor. The constructor sets up the
 * emulator and forks the program. After that, pump() reads the master side, appends the raw bytes
 * to output_ and passes them through feed() to libvterm, whose callbacks update the cursor, bell
 * and mode members. Nothing is read in the background: the screen changes only while a wait
 * function is pumping. reap() records the end of the process in status_, which the waits and the
 * destructor consult. Rows and columns count from 1 here and from 0 in libvterm.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace bvl::e2e {

// A state directory of the test process for the history of changes and the
// undo store, so that no test writes into the user's own; removed at exit.
const std::string& testStateHome() {
    // Never destroyed, so that it is still there for the removal at exit.
    static const std::string* dir = [] {
        // mkdtemp replaces the six X in place, so the string must be writable and holds the real
        // path afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bvl-e2e-state-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return new std::string("/nonexistent");
        // Registered only when the directory was made, so the fallback path is never removed. The
        // error_code overload keeps a failed removal from throwing during exit.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(testStateHome(), ec);
        });
        return new std::string(pattern);
    }();
    return *dir;
}

namespace {

using Clock = std::chrono::steady_clock;

// Encodes one code point as one to four bytes. U+2580, the upper half block, takes the third
// branch: 0xe0 | 2, 0x80 | 0x16 and 0x80 | 0 give e2 96 80.
std::string utf8(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xc0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3f));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xe0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (ch & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (ch & 0x3f));
    }
    return out;
}

// The base environment, then the test's own NAME=VALUE settings (a NAME
// alone takes it out).
std::vector<std::string> environmentFor(const std::vector<std::string>& extra) {
    // A map, so that a test's setting replaces the base value and each name goes out once. Of the
    // test process's own environment only PATH and HOME are passed on.
    std::map<std::string, std::string> env;
    const char* path = std::getenv("PATH");
    env["PATH"] = path != nullptr ? path : "/usr/bin:/bin";
    const char* home = std::getenv("HOME");
    env["HOME"] = home != nullptr ? home : "/tmp";
    env["TERM"] = "xterm-256color";
    env["LANG"] = "C.UTF-8";
    env["XDG_STATE_HOME"] = testStateHome();
    for (const auto& item : extra) {
        // Split at the first '=', so a value may itself contain one.
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            env.erase(item);
        else
            env[item.substr(0, eq)] = item.substr(eq + 1);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

// Never negative, because poll() takes a negative timeout as "wait for ever". The cast drops
// fractions, so less than one millisecond left counts as 0 and ends the wait.
int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

// The functions libvterm calls, each with the PtySession as `user`. They run inside
// vterm_input_write, that is, in the middle of feed().
struct VTermCallbacks {
    static void output(const char* bytes, size_t length, void* user) {
        // The terminal's answers (to a device attributes query, say) go back
        // to the program, as a real terminal's do.
        auto* self = static_cast<PtySession*>(user);
        const std::string_view answer(bytes, length);
        // An answer of the form "ESC [ ? ... c" is replaced by the one the test chose; an empty
        // choice has length 0, so the loop below writes nothing and the program gets no answer.
        // Other answers pass unchanged.
        if (self->deviceAttributes_ && answer.size() > 3 && answer.substr(0, 3) == "\x1b[?" &&
            answer.back() == 'c') {
            bytes = self->deviceAttributes_->data();
            length = self->deviceAttributes_->size();
        }
        // A write may take only part of the bytes, so the loop goes on from where it stopped. An
        // error other than an interruption ends the answer.
        while (length > 0 && self->master_ >= 0) {
            const ssize_t n = ::write(self->master_, bytes, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            bytes += n;
            length -= static_cast<size_t>(n);
        }
    }
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<PtySession*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = value->boolean != 0;
        return 1;
    }
    static int movecursor(VTermPos pos, VTermPos, int, void* user) {
        auto* self = static_cast<PtySession*>(user);
        self->cursorRow_ = pos.row + 1;
        self->cursorCol_ = pos.col + 1;
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
};

namespace {

// The entries are matched by position, so their order must stay that of libvterm's struct. No
// damage callback is needed, since cells are fetched when a test asks for them.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr,                      // damage
    nullptr,                      // moverect
    VTermCallbacks::movecursor,   // movecursor
    VTermCallbacks::settermprop,  // settermprop
    VTermCallbacks::bell,         // bell
    nullptr,                      // resize
    nullptr,                      // sb_pushline
    nullptr,                      // sb_popline
};

}  // namespace

PtySession::PtySession(const SessionOptions& options)
    : rows_(options.rows), cols_(options.cols), deviceAttributes_(options.deviceAttributes) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, VTermCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    // Without this libvterm has no second buffer and refuses the switch, and altScreen_ would
    // never become true.
    vterm_screen_enable_altscreen(screen_, 1);
    // After the callbacks are set, so that the initial cursor and property values reach the
    // session too.
    vterm_screen_reset(screen_, 1);

    // All strings are built before the fork, and the pointer arrays refer into them: env, program,
    // name and dir must live until the child has called execve.
    const std::vector<std::string> env = environmentFor(options.env);
    std::vector<char*> envp;
    for (const auto& item : env) envp.push_back(const_cast<char*>(item.c_str()));
    envp.push_back(nullptr);
    const std::string program = options.program.string();
    const std::string name = options.program.filename().string();
    const std::string dir = options.workDir.string();
    std::vector<char*> argv{const_cast<char*>(name.c_str())};
    for (const auto& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    // The child gets the new terminal as its controlling terminal and as standard input, output
    // and error. The size is given here so that the program's first query already finds it.
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        // The program starts as from a terminal's shell: every signal at its
        // default and none blocked, whatever the test process was started
        // with (a shell's background job ignores SIGINT and SIGQUIT).
        for (int signal = 1; signal < NSIG; ++signal)
            if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
        // Both the signal mask and ignored signals survive execve, so each has to be undone before
        // it.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // _exit, not exit: the handlers registered with atexit would run in the child too and
        // remove the state directory the tests still use. 126 and 127 follow the shell's codes for
        // a command that could not be started.
        if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // pid_ stays negative, which makes reap() and the destructor leave processes alone.
    if (pid_ < 0) {
        ADD_FAILURE() << "forkpty: " << std::strerror(errno);
        return;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The descriptor becomes readable when the process ends, so pump() can wait for output and for
    // the end in one poll. Where the kernel lacks the call it is -1, and pump() looks at short
    // intervals instead.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

PtySession::~PtySession() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        // Waits for the killed process, so that no zombie stays behind and its id is not reused
        // before the cleanup below.
        reap(true);
    }
    if (pidfd_ >= 0) ::close(pidfd_);
    if (master_ >= 0) ::close(master_);
    vterm_free(vt_);
    // What a preloaded libfaketime (before 0.9.11) leaves in /dev/shm, named
    // by the program's process id, which every hand-over keeps.
    if (pid_ > 0) {
        const std::string id = std::to_string(static_cast<long>(pid_));
        ::unlink(("/dev/shm/faketime_shm_" + id).c_str());
        ::unlink(("/dev/shm/sem.faketime_sem_" + id).c_str());
    }
}

// Types the bytes and returns without reading any reply; the effect shows on the screen after the
// next wait.
void PtySession::send(std::string_view bytes) {
    while (!bytes.empty() && master_ >= 0) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        // The master is non-blocking, so a full input queue gives EAGAIN: wait up to a second for
        // room, then try again.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// rows_ and cols_ bound what text(), row() and dump() read, so they must change together with the
// emulator's size. The ioctl comes last; the kernel then signals SIGWINCH to the foreground
// program, and its redraw is read by a later pump at the new size.
void PtySession::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

// libvterm 0.1.4 loses the character after a repeat (REP, "ESC [ n b") that
// ends next to the right margin; curses uses REP for runs of one character.
// Repeats of a printable ASCII character are written out here instead.
void PtySession::feed(std::string_view bytes) {
    // A sequence cut off by the end of the last read comes first, so that it is seen whole.
    std::string data = held_;
    data.append(bytes);
    held_.clear();
    std::string out;
    size_t i = 0;
    while (i < data.size()) {
        const size_t esc = data.find('\x1b', i);
        if (esc == std::string::npos) {
            out.append(data, i, std::string::npos);
            break;
        }
        out.append(data, i, esc - i);
        // Looks past "ESC [" and digits only. For "ab ESC[3b c" without the blanks, esc is 2 and
        // end is 5, the count is the one digit at 4, and out becomes "abbbb" before the scan goes
        // on at 6.
        size_t end = esc + 1;
        if (end < data.size() && data[end] == '[') {
            ++end;
            while (end < data.size() && std::isdigit(static_cast<unsigned char>(data[end]))) ++end;
        }
        if (end >= data.size()) {  // a sequence not all here yet
            held_ = data.substr(esc);
            break;
        }
        const char before = out.empty() ? '\0' : out.back();
        // At least one digit is required, and a printable character directly before it in this
        // call's output; other repeats are left to libvterm.
        if (data[end] == 'b' && end > esc + 2 && before >= 0x20 && before < 0x7f) {
            const int count = std::stoi(data.substr(esc + 2, end - esc - 2));
            out.append(static_cast<size_t>(std::min(count, 1000)), before);
            i = end + 1;
        } else {
            // Only the ESC is copied; the rest of the sequence follows as ordinary bytes in the
            // next round.
            out += data[esc];
            i = esc + 1;
        }
    }
    vterm_input_write(vt_, out.data(), out.size());
}

// Sets status_ at most once. A process can be waited for only once, hence the early return.
// Without `wait` it returns at once when the program is still running.
void PtySession::reap(bool wait) {
    if (status_ || pid_ <= 0) return;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    if (done == pid_) status_ = status;
}

// One round: waits up to `timeout` for output or the end of the program, reads all there is, and
// tells whether any output came.
bool PtySession::pump(std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    // A pidfd stays readable after the end, so it is left out once status_ is set; otherwise every
    // later poll would return immediately.
    const nfds_t count = pidfd_ >= 0 && !status_ ? 2 : 1;
    // Without a pidfd the end of the process is noticed at least every 50 ms.
    const int ms = pidfd_ >= 0 ? static_cast<int>(timeout.count())
                               : std::min(50, static_cast<int>(timeout.count()));
    const int ready = ::poll(fds, count, ms);
    bool got = false;
    // POLLHUP counts too: output may still be unread after the program has closed its side.
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP))) {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                // The raw bytes, repeats included, for tests that look for escape sequences; the
                // screen gets feed()'s version.
                output_.append(buffer, static_cast<size_t>(n));
                feed(std::string_view(buffer, static_cast<size_t>(n)));
                got = true;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;  // EAGAIN: all read; EIO: the program has closed the terminal
        }
    }
    // The program may have written between the read above and its end, so status_ can be set with
    // output still unread. waitUntil() therefore goes on pumping after it.
    if (count == 2 && (fds[1].revents & POLLIN)) reap(false);
    if (pidfd_ < 0) reap(false);
    return got;
}

bool PtySession::waitUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Takes in what has already arrived, so that the first check does not judge an old screen.
    pump(0ms);
    for (;;) {
        if (condition()) return true;
        const int left = remainingMs(deadline);
        if (left == 0) return false;
        if (status_) {
            // Nothing more will come once the program has ended and its output is read.
            if (!pump(0ms)) return condition();
            continue;
        }
        // Returns as soon as something arrives, so the condition is tried again after each batch
        // of output, not only at the deadline.
        pump(std::chrono::milliseconds(left));
    }
}

namespace {

// Characters of a UTF-8 text (each a cell on the screen here).
int cellsOf(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are not counted: the three bytes of
    // U+2580 make 1.
    int n = 0;
    for (char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xc0) != 0x80) ++n;
    return n;
}

}  // namespace

::testing::AssertionResult PtySession::waitForText(int row, int col, std::string_view expected,
                                                   std::chrono::milliseconds timeout) {
    // In cells, not bytes, since text() takes a number of columns. Its result is not trimmed, so
    // blanks at the end of `expected` have to match as well.
    const int length = cellsOf(expected);
    if (waitUntil([&] { return text(row, col, length) == expected; }, timeout))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << expected << "\" did not appear at row " << row << ", column " << col
           << " (there: \"" << text(row, col, length) << "\")\n"
           << dump();
}

::testing::AssertionResult PtySession::waitForTextAnywhere(std::string_view expected,
                                                           std::chrono::milliseconds timeout) {
    auto found = [&] {
        // Each row is searched by itself and without its trailing blanks, so text running over two
        // rows, or blanks expected at a row's end, are not found.
        for (int r = 1; r <= rows_; ++r)
            if (row(r).find(expected) != std::string::npos) return true;
        return false;
    };
    if (waitUntil(found, timeout)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << expected << "\" did not appear\n" << dump();
}

// The result is the raw wait status, to be taken apart with WIFEXITED and its kin, and not the
// exit code; it is empty when the time ran out.
std::optional<int> PtySession::waitForExit(std::chrono::milliseconds timeout) {
    waitUntil([&] { return status_.has_value(); }, timeout);
    if (status_) pump(0ms);  // what it wrote last
    return status_;
}

// 0 stands both for a cell never written and for a position off the screen.
char32_t PtySession::glyph(int row, int col) const {
    VTermScreenCell cell{};
    if (row < 1 || row > rows_ || col < 1 || col > cols_) return 0;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return cell.chars[0];
}

// Empty cells come out as blanks, and the text stops at the right margin: with 80 columns, 5 cells
// from column 78 give 3 characters.
std::string PtySession::text(int row, int col, int length) const {
    std::string out;
    for (int c = col; c < col + length && c <= cols_; ++c) {
        const char32_t ch = glyph(row, c);
        out += utf8(ch == 0 ? U' ' : ch);
    }
    return out;
}

// Trimmed at the right, so a blank row equals "" whether its cells were cleared or filled with
// spaces.
std::string PtySession::row(int r) const {
    std::string out = text(r, 1, cols_);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string PtySession::dump() const {
    std::ostringstream out;
    out << "screen (" << rows_ << " x " << cols_ << "), cursor at " << cursorRow_ << ","
        << cursorCol_ << (cursorVisible_ ? " shown" : " hidden") << ":\n";
    for (int r = 1; r <= rows_; ++r) {
        out << (r < 10 ? " " : "") << r << "|" << row(r) << "\n";
    }
    return out.str();
}

CellColors PtySession::colors(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    CellColors out;
    auto index = [](const VTermColor& c, bool isDefault) {
        // -1 means the terminal's default colour, or a direct RGB colour, which has no palette
        // index.
        if (isDefault || !VTERM_COLOR_IS_INDEXED(&c)) return -1;
        return static_cast<int>(c.indexed.idx);
    };
    out.fg = index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
    out.bg = index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
    out.bold = cell.attrs.bold != 0;
    out.blink = cell.attrs.blink != 0;
    return out;
}

// User plus system time of the program in clock ticks, useful as a difference between two calls;
// -1 when the process's stat line cannot be read.
long PtySession::cpuTicks() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(in, line);
    // Fields after the command's name (which is in parentheses): state is
    // field 3, utime 14, stime 15.
    const auto close = line.rfind(')');
    // The last ')' is sought because the command's name may contain blanks and parentheses of its
    // own.
    if (close == std::string::npos) return -1;
    // Skips ") ", so the first word read is the state, and the count below starts at 3 to match.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// On Linux the master side reports the modes the program has set on its terminal, such as echo and
// line input.
termios PtySession::modes() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
}

}  // namespace bvl::e2e
