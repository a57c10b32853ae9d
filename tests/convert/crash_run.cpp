// Runs BVLQT's update in a pseudo-terminal on a database folder and, when
// told, kills it with SIGKILL a given number of microseconds after the update
// was chosen. The clock is that of libfaketime when its library is given.
//
//   crash_run PROGRAM FOLDER [KILL_AFTER_US] [--faketime LIB]
//
// Waits for the menu, types 1, answers the completion line with a blank (and
// a gap warning with N).
// Prints "killed <us>" (also when something else, such as strace, killed it;
// -1 before the 1 was typed) or "finished <us>" (microseconds from the 1 to
// the end); exits 2 when the program does not get on within the time limit.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeLimit = std::chrono::seconds(20);
constexpr const char* kFakeTime = "@1987-07-10 09:30:00";

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "crash_run: %s\n", why.c_str());
    std::exit(2);
}

long micros(Clock::duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: crash_run PROGRAM FOLDER [KILL_AFTER_US] [--faketime LIB]");
    const std::string program = argv[1];
    const std::string folder = argv[2];
    long killAfter = -1;
    std::string fakeLib;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--faketime") == 0 && i + 1 < argc)
            fakeLib = argv[++i];
        else
            killAfter = std::atol(argv[i]);
    }

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) fail("forkpty failed");
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            unsetenv((std::string("BVL_DRIVE_") + letter).c_str());
        if (!fakeLib.empty()) {
            setenv("LD_PRELOAD", fakeLib.c_str(), 1);
            setenv("FAKETIME", kFakeTime, 1);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    std::string output;
    const auto start = Clock::now();
    std::optional<Clock::time_point> chosen;  // when the 1 was typed
    bool answered = false;
    int status = 0;
    for (;;) {
        const auto now = Clock::now();
        if (now - start > kTimeLimit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            fail("no progress within the time limit; the screen so far:\n" + output);
        }
        if (chosen && killAfter >= 0 && micros(now - *chosen) >= killAfter) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            std::printf("killed %ld\n", micros(Clock::now() - *chosen));
            return 0;
        }
        int timeout = 50;
        if (chosen && killAfter >= 0)
            timeout =
                static_cast<int>(std::max<long>(0, (killAfter - micros(now - *chosen)) / 1000));
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, timeout) > 0) {
            char buf[4096];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) output.append(buf, static_cast<size_t>(n));
        }
        if (!chosen && output.find("Selection") != std::string::npos) {
            if (write(master, "1", 1) != 1) fail("cannot type");
            chosen = Clock::now();
            output.clear();
        }
        // A run after a complete one meets the gap of a datablock that has
        // never had a quote first, and is asked whether to go on: it does not.
        if (chosen && !answered && output.find("(Y/N)") != std::string::npos) {
            if (write(master, "N", 1) != 1) fail("cannot type");
            answered = true;
        }
        if (chosen && !answered && output.find("COMPLETED") != std::string::npos) {
            if (write(master, " ", 1) != 1) fail("cannot type");
            answered = true;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // A kill from outside (strace's injected SIGKILL) is an end of
            // its own: the database is then looked at as it was left.
            if (WIFSIGNALED(status)) {
                std::printf("killed %ld\n", chosen ? micros(Clock::now() - *chosen) : -1L);
                return 0;
            }
            if (!chosen) fail("ended before its menu:\n" + output);
            std::printf("finished %ld\n", micros(Clock::now() - *chosen));
            return 0;
        }
    }
}
