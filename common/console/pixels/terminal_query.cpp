/*
 * Asks a terminal for its size and its pixel abilities, changing its line settings only around the
 * probe. probeQuietly saves them, runs probeTerminal and puts them back before returning.
 */
#include "terminal_query.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace bvl {

bool isTerminal(int fd) {
    return ::isatty(fd) == 1;
}

TerminalSize terminalSize(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

ProbeAnswer probeQuietly(int in, int out, std::chrono::milliseconds timeout) {
    termios before{};
    if (!isTerminal(in) || ::tcgetattr(in, &before) != 0) return {};
    termios quiet = before;
    // The answers end in no newline, so canonical mode would hold them back from read.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    if (::tcsetattr(in, TCSANOW, &quiet) != 0) return {};
    const ProbeAnswer answer = probeTerminal(in, out, timeout);
    // An interrupted restore is retried, or the shell could be left without echo.
    while (::tcsetattr(in, TCSANOW, &before) != 0 && errno == EINTR) {
    }
    return answer;
}

}  // namespace bvl
