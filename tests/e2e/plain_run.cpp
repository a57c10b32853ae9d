/*
 * Runs one program to its end, with a pseudo-terminal, a file or /dev/null as its standard
 * streams, and collects its status and what it wrote. The child gets an environment built from
 * scratch instead of the caller's. Meanwhile the parent alternates between asking whether the
 * child has ended and emptying the terminal, until kWait is over. File output is read back from
 * dir only after the end, then removed.
 */
#include "plain_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace bvl::e2e {

namespace {

// Extras come last and replace a default of the same name; "A=b=c" sets A to "b=c", and an item
// without '=' is dropped.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::map<std::string, std::string> env;
    const char* path = std::getenv("PATH");
    env["PATH"] = path != nullptr ? path : "/usr/bin:/bin";
    const char* home = std::getenv("HOME");
    env["HOME"] = home != nullptr ? home : "/tmp";
    env["TERM"] = "xterm-256color";
    env["LANG"] = "C.UTF-8";
    env["XDG_STATE_HOME"] = testStateHome();
    for (const auto& item : extra) {
        const auto eq = item.find('=');
        if (eq != std::string::npos) env[item.substr(0, eq)] = item.substr(eq + 1);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

// Needs a non-blocking descriptor: on a blocking one the last read would wait for more output
// instead of returning.
void drain(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            continue;
        }
        return;  // EAGAIN, or EIO once the other side is closed
    }
}

}  // namespace

PlainRun runPlain(const std::string& program, const std::vector<std::string>& args, Stream in,
                  Stream out, const TempDir& dir, const std::vector<std::string>& env) {
    PlainRun run;
    int master = -1, slave = -1;
    // One terminal serves both directions; when it cannot be opened, the result goes back with no
    // status.
    if (in == Stream::Terminal || out == Stream::Terminal) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    const std::string outFile = (dir.path() / "plain-stdout").string();
    const std::string errFile = (dir.path() / "plain-stderr").string();
    const std::vector<std::string> environment = environmentWith(env);
    // These pointers borrow from environment, name and args, which must stay unchanged until
    // execve.
    std::vector<char*> envp;
    for (const auto& item : environment) envp.push_back(const_cast<char*>(item.c_str()));
    envp.push_back(nullptr);
    const std::string name = std::filesystem::path(program).filename().string();
    std::vector<char*> argv{const_cast<char*>(name.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // TIOCSCTTY needs a session leader without a controlling terminal, hence setsid first.
        if (slave >= 0) {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
        }
        const int null = ::open("/dev/null", O_RDWR);
        const int outFd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in == Stream::Terminal ? slave : null, STDIN_FILENO);
        ::dup2(out == Stream::Terminal ? slave : (out == Stream::File ? outFd : null),
               STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        // A relative program path is resolved from dir, as execve comes after this.
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (slave >= 0) ::close(slave);
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.status = status;
            break;
        }
        // Without a terminal the count is 0 and poll merely sleeps.
        pollfd p{master, POLLIN, 0};
        ::poll(&p, master >= 0 ? 1 : 0, 20);  // the end is looked for every 20 ms
        if (master >= 0) drain(master, run.terminal);
    }
    // After a timeout the child is killed and reaped, but run.status stays unset, which tells this
    // case from an exit.
    if (!run.status) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    if (master >= 0) {
        // Picks up what the child wrote between the last drain and its end.
        drain(master, run.terminal);
        ::close(master);
    }
    run.out = dir.read("plain-stdout");
    run.err = dir.read("plain-stderr");
    std::filesystem::remove(dir.path() / "plain-stdout");
    std::filesystem::remove(dir.path() / "plain-stderr");
    return run;
}

}  // namespace bvl::e2e
