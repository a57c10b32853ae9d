#include "platform/terminal_restore.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace bvl {

namespace {

std::atomic<bool> taken{false};
void (*restoreTerminal)() = nullptr;
std::terminate_handler previousTerminate = nullptr;

void restoreOnce() {
    if (taken.exchange(false) && restoreTerminal != nullptr) restoreTerminal();
}

// Restores, then lets the signal do what it does by default (the handler was
// reset when it ran; the signal is blocked until it returns).
void onSignal(int signal) {
    restoreOnce();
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

}  // namespace bvl
