#include "printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "errors.h"

extern char** environ;

namespace bvl {

namespace {

bool commandExists(const std::string& command) {
    // The program is the command's first word.
    constexpr const char* kBlanks = " \t\n\v\f\r";
    const size_t start = command.find_first_not_of(kBlanks);
    if (start == std::string::npos) return false;
    const std::string program =
        command.substr(start, command.find_first_of(kBlanks, start) - start);
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    // Each directory of PATH in turn; an empty one is the working directory.
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        const std::string candidate =
            (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Runs the command with the bytes on its standard input. Its standard output
// and error go to /dev/null, so that nothing it says ("request id is ...")
// lands on the screen, and it runs in a session of its own, away from the
// terminal. True when all the bytes were taken and it ended with status 0.
bool pipeTo(const std::string& command, const std::string& bytes) {
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attributes, flags);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes,
                                      const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    if (spawned != 0) {
        ::close(in[1]);
        return false;
    }
    // A command that ends early must not end this program by SIGPIPE.
    auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    const bool written = writeAll(in[1], bytes);
    ::close(in[1]);
    std::signal(SIGPIPE, oldHandler);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

}  // namespace

HostPrinter HostPrinter::fromEnvironment() {
    const char* value = std::getenv("BVL_PRINTER");
    return HostPrinter(value && *value ? value : "|lp");
}

void HostPrinter::printLines(const std::vector<std::string>& lines) {
    const std::string bytes = joined(lines);
    if (!target_.empty() && target_[0] == '|') {
        // The command is the user's own setting, run as they wrote it.
        const std::string command = target_.substr(1);
        if (!commandExists(command)) throw PrinterError("printer not ready");
        if (!pipeTo(command, bytes)) throw PrinterError("printer not ready");
        return;
    }
    FILE* file = std::fopen(target_.c_str(), "ab");
    if (!file) throw PrinterError("printer not ready");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) throw PrinterError("printer failed");
}

LineBuilder& LineBuilder::tab(int column) {
    const size_t at = static_cast<size_t>(column > 1 ? column - 1 : 0);
    if (line_.size() > at) {
        done_.push_back(line_);
        line_.clear();
    }
    line_.resize(at, ' ');
    return *this;
}

LineBuilder& LineBuilder::add(const std::string& text) {
    line_ += text;
    return *this;
}

std::vector<std::string> LineBuilder::finish() {
    done_.push_back(line_);
    line_.clear();
    std::vector<std::string> out;
    out.swap(done_);
    return out;
}

}  // namespace bvl
