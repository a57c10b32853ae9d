/*
 * Wraps the POSIX calls on descriptors and directories that file access is built on: reads and
 * writes that carry on after a signal, temporary files for replacing a target, and a file lock
 * with a time limit. A temporary's name carries its writer's process number, put there by
 * temporaryTemplate. The sweeping functions read it back, so that only files of processes that are
 * gone are taken as left over.
 */
#include "descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <thread>
#include <vector>

#include "errno_fault.h"

namespace bvl {

namespace fs = std::filesystem;

namespace {

// Both the making and the recognising of temporary names go by this mark; temporaries named with
// another one would not be swept.
constexpr std::string_view kTemporaryMark = ".bvl-tmp-";

// The process that wrote a temporary file of a replace, from its name;
// nothing when the name is not one.
std::optional<pid_t> writerOfTemporary(const std::string& name) {
    constexpr size_t kRandom = 6;  // the characters mkstemp puts in
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    // The last mark counts, since the target's own name may hold one. For
    // .STOCK.DIR.bvl-tmp-412-a1B2c3 the rest is 412-a1B2c3, which gives 412.
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark < 2) return std::nullopt;
    const std::string_view rest = std::string_view(name).substr(mark + kTemporaryMark.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || rest.size() - dash - 1 != kRandom)
        return std::nullopt;
    pid_t pid = 0;
    for (char ch : rest.substr(0, dash)) {
        // The bound is tested before the next digit is added, so the number stays below about 100
        // million and cannot overflow a 32-bit pid_t.
        if (ch < '0' || ch > '9' || pid > 10000000) return std::nullopt;
        pid = pid * 10 + (ch - '0');
    }
    for (char ch : rest.substr(dash + 1))
        if (!std::isalnum(static_cast<unsigned char>(ch))) return std::nullopt;
    return pid;
}

bool processIsGone(pid_t pid) {
    // Signal 0 sends nothing and only checks. A process of another user fails with EPERM and so
    // counts as running. Zero and negative numbers are kept out because kill takes them as process
    // groups.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first, or it would leak; the test above keeps
        // self-assignment from closing the one to be kept.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

// A negative offset writes at the descriptor's own position; otherwise pwrite is used, which
// leaves that position alone. A short write is carried on: after 4096 of 10000 bytes, the next
// call starts at byte 4096.
void writeAll(int fd, std::string_view bytes, const std::string& what, off_t offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                     : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                                offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(what);
        }
        done += static_cast<size_t>(n);
    }
}

std::string readToEnd(int fd, const std::string& what, std::uint64_t limit) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(what);
        }
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
        // Checked after each piece, so exactly the limit is accepted, and at most one buffer
        // beyond it is held before the throw.
        if (bytes.size() > limit) throw FileError(FileFault::TooLarge, what + ": file too large");
    }
}

// A length of 0 means up to the end of the file. This only starts the writing and its result is
// ignored, so it does not replace an fsync.
void startWriteBack(int fd, std::uint64_t from) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, static_cast<off_t>(from), 0, SYNC_FILE_RANGE_WRITE);
#else
    static_cast<void>(fd);
    static_cast<void>(from);
#endif
}

void syncDirectory(const fs::path& dir) {
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Flushes the directory's entries, such as a new or renamed file. Failures are not reported to
    // the caller.
    if (fd.get() >= 0) ::fsync(fd.get());
}

std::string temporaryTemplate(const std::string& name) {
    return "." + name + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-XXXXXX";
}

// The file is made beside the target, so a rename onto it stays within one file system. On failure
// the result is -1 with errno set; on success path holds the name mkostemp chose.
int openReplacement(const fs::path& target, const struct stat* old, std::string& path) {
    mode_t mode = 0;
    if (old != nullptr) {
        mode = old->st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // a new file 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    path = (target.parent_path() / temporaryTemplate(target.filename().string())).string();
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // mkostemp creates the file for its owner alone, so the mode has to be set afterwards.
    if (::fchmod(fd, mode) != 0) {
        // Kept because close and unlink may overwrite errno.
        const int why = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = why;
        return -1;
    }
    return fd;
}

std::vector<std::string> entryNames(const fs::path& dir) {
    std::vector<std::string> names;
    DIR* entries = ::opendir(dir.empty() ? "." : dir.c_str());
    // A directory that cannot be opened looks the same as an empty one. The names come in no
    // particular order.
    if (entries == nullptr) return names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(entries);
    return names;
}

void removeLeftTemporaries(const fs::path& dir) {
    removeLeftTemporaries(dir, entryNames(dir));
}

void removeLeftTemporaries(const fs::path& dir, const std::vector<std::string>& names) {
    std::error_code ec;
    std::vector<fs::path> left;
    for (const auto& name : names) {
        const auto writer = writerOfTemporary(name);
        if (!writer || *writer == ::getpid() || !processIsGone(*writer)) continue;
        const fs::path path = (dir.empty() ? fs::path(".") : dir) / name;
        struct stat st {};
        // lstat does not follow symbolic links, so a link or directory with a matching name is
        // left alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) left.push_back(path);
    }
    // A file that cannot be removed is passed over; the error code keeps remove from throwing.
    for (const auto& path : left) fs::remove(path, ec);
}

// Picks files by the same tests as removeLeftTemporaries, but removes nothing.
std::vector<std::string> leftTemporaryNames(const fs::path& dir,
                                            const std::vector<std::string>& names) {
    std::vector<std::string> left;
    for (const auto& name : names) {
        const auto writer = writerOfTemporary(name);
        if (!writer || *writer == ::getpid() || !processIsGone(*writer)) continue;
        struct stat st {};
        const fs::path path = (dir.empty() ? fs::path(".") : dir) / name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) left.push_back(name);
    }
    return left;
}

void lockWaiting(int fd, int how, std::chrono::milliseconds wait, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0) return;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throwErrno(what);
        // The lock is tried before the time is looked at, so a wait of 0 still makes one attempt.
        // The steady clock keeps a change of the system time from altering the wait.
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileError(FileFault::InUse, what + ": in use by another program");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace bvl
