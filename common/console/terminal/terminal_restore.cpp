#include "terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>

namespace bvl {

namespace {

std::atomic<bool> taken{false};
void (*restoreTerminal)() = nullptr;
std::terminate_handler previousTerminate = nullptr;
char handOverBytes[64];
std::atomic<size_t> handOverLength{0};

void restoreOnce() {
    if (taken.exchange(false) && restoreTerminal != nullptr) restoreTerminal();
}

// All of `length` bytes to standard output, as far as it takes them; only
// async-signal-safe calls.
void writeWhole(const char* bytes, size_t length) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

// A write of bytes prepared before.
void leaveHandOver() {
    writeWhole(handOverBytes, handOverLength.exchange(0));
}

// Restores, then lets the signal do what it does by default (the handler was
// reset when it ran; the signal is blocked until it returns).
void onSignal(int signal) {
    restoreOnce();
    leaveHandOver();
    ::raise(signal);
}

void onTerminate() {
    restoreOnce();
    if (previousTerminate != nullptr) previousTerminate();
    std::abort();
}

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT};

// Suspending: bytes and modes prepared before, so that the handler only
// writes, sets modes and raises (all async-signal-safe).
struct SuspendBytes {
    char bytes[128];
    std::atomic<size_t> length{0};
    void set(std::string_view text) {
        length = 0;
        const size_t n = std::min(text.size(), sizeof bytes - 1);
        text.copy(bytes, n);
        length = n;
    }
    void write() const { writeWhole(bytes, length); }
};
SuspendBytes leaveBytes;
SuspendBytes enterBytes;
termios shellModes{};
bool haveShellModes = false;
int resumePipe[2] = {-1, -1};
std::atomic<bool> resumed{false};

void onSuspend(int) {
    const int savedErrno = errno;
    const bool wasTaken = taken.load();
    termios programModes{};
    const bool haveProgramModes = wasTaken && ::tcgetattr(STDIN_FILENO, &programModes) == 0;
    if (wasTaken) {
        leaveBytes.write();
        if (haveShellModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
    }
    // Stop as the signal would by default; the handler is back on `fg`.
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &deflt, &ours);
    sigset_t unblock;
    sigset_t before;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &unblock, &before);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (wasTaken) {
        if (haveProgramModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes);
        enterBytes.write();
        resumed = true;
        if (resumePipe[1] >= 0) {
            const char note = 'r';
            [[maybe_unused]] const ssize_t w = ::write(resumePipe[1], &note, 1);
        }
    }
    errno = savedErrno;
}

}  // namespace

void installSuspendHandling() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    haveShellModes = ::tcgetattr(STDIN_FILENO, &shellModes) == 0;
    if (::pipe2(resumePipe, O_CLOEXEC | O_NONBLOCK) != 0) resumePipe[0] = resumePipe[1] = -1;
    struct sigaction old {};
    ::sigaction(SIGTSTP, nullptr, &old);
    if (old.sa_handler == SIG_IGN) return;  // a shell without job control: keep that
    struct sigaction action {};
    action.sa_handler = onSuspend;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait for a key comes back to draw the screen
    ::sigaction(SIGTSTP, &action, nullptr);
}

void setSuspendBytes(std::string_view leave, std::string_view enter) {
    leaveBytes.set(leave);
    enterBytes.set(enter);
}

int resumeDescriptor() {
    return resumePipe[0];
}

bool takeResumed() {
    if (!resumed.exchange(false)) return false;
    char drain[64];
    while (resumePipe[0] >= 0 && ::read(resumePipe[0], drain, sizeof drain) > 0) {
    }
    return true;
}

void installTerminalRestore(void (*restore)()) {
    static bool installed = false;
    restoreTerminal = restore;
    if (installed) return;
    installed = true;
    for (int signal : kSignals) {
        struct sigaction action {};
        struct sigaction old {};
        ::sigaction(signal, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // ignored by whoever started us: keep that
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
    std::atexit(restoreOnce);
    previousTerminate = std::set_terminate(onTerminate);
}

void setTerminalTaken(bool isTaken) {
    taken = isTaken;
}

void setHandOverRestore(std::string_view bytes) {
    handOverLength = 0;
    const size_t length = std::min(bytes.size(), sizeof handOverBytes - 1);
    bytes.copy(handOverBytes, length);
    handOverLength = length;
}

}  // namespace bvl
