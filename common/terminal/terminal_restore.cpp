#include "terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Only async-signal-safe calls: a write of bytes prepared before.
void leaveHandOver() {
    const size_t length = handOverLength.exchange(0);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(STDOUT_FILENO, handOverBytes + done, length - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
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

}  // namespace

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
