/*
 * Sends finished lines to a printer target, which is either a shell command (after a leading '|')
 * or a file to append to, and lays out such lines by column. Each job is joined into one CR LF
 * byte string, then opened, written and closed within a single call. Problems on either route
 * become PrinterError.
 */
#include "platform/printer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/errors.h"

namespace bvl {

namespace {

// Looks only at the first word: "lp -o raw" tests "lp". It is needed because popen starts a shell
// and succeeds even when the command is missing.
bool commandExists(const std::string& command) {
    std::istringstream words(command);
    std::string program;
    words >> program;
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry means the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

}  // namespace

HostPrinter HostPrinter::fromEnvironment() {
    const char* value = std::getenv("BVL_PRINTER");
    // An empty setting counts as unset.
    return HostPrinter(value && *value ? value : "|lp");
}

void HostPrinter::printLines(const std::vector<std::string>& lines) {
    const std::string bytes = joined(lines);
    if (!target_.empty() && target_[0] == '|') {
        // The command is the user's own setting, run as they wrote it.
        const std::string command = target_.substr(1);
        if (!commandExists(command)) throw PrinterError("printer not ready");
        // A command that ends early must not end this program by SIGPIPE.
        auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
        FILE* pipe = ::popen(command.c_str(), "w");
        if (!pipe) {
            std::signal(SIGPIPE, oldHandler);
            throw PrinterError("printer not ready");
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), pipe) == bytes.size();
        const int status = ::pclose(pipe);
        std::signal(SIGPIPE, oldHandler);
        // The job counts as printed only if every byte was taken and the command exited by itself
        // with 0.
        if (!written || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw PrinterError("printer failed");
        return;
    }
    FILE* file = std::fopen(target_.c_str(), "ab");
    if (!file) throw PrinterError("printer not ready");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes the buffer, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) throw PrinterError("printer failed");
}

// Columns count from 1. After tab(10) the next text starts at column 10: a 3-character line is
// padded to 9, while a 12-character one is finished and a new line begins with 9 blanks.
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

// The current line is added even when empty, so the result has at least one line. The builder is
// left empty for reuse.
std::vector<std::string> LineBuilder::finish() {
    done_.push_back(line_);
    line_.clear();
    std::vector<std::string> out;
    out.swap(done_);
    return out;
}

}  // namespace bvl
