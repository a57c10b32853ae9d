/*
 * Reads host files whole, replaces them by rename and appends lines to files that several programs
 * may write at once. An append keeps a fixed order: open, lock, check that the path still names
 * the locked file, cut off an unfinished last line, then either rotate and start again or write.
 * appendLines is appendLinesUnflushed followed by flushAppended, which a caller may also run apart
 * to flush later. Nothing is remembered between calls: writers meet only through the lock on the
 * file itself.
 */
#include "state_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "descriptors.h"
#include "errno_fault.h"

namespace bvl::host {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

[[noreturn]] void fail(const fs::path& path) {
    throwErrno(path.string());
}

// Asks the descriptor, so the answer holds for the file that was opened even if the path names
// another by now.
void requireRegular(int fd, const fs::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(path);
    if (!S_ISREG(st.st_mode))
        throw FileError(FileFault::NotRegular, path.string() + ": not a file");
}

// A last line without its line end, that a crash cut short, is cut off:
// every line of the file is then whole.
void cutTornTail(int fd, const fs::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(path);
    off_t end = st.st_size;
    // An empty file has no last byte; the read below would start at -1.
    if (end == 0) return;
    char last = 0;
    if (::pread(fd, &last, 1, end - 1) != 1) fail(path);
    if (last == '\n') return;
    char chunk[4096];
    // Searches backwards in chunks for the last line end: a file of 5000 bytes is read from 904,
    // then from 0. "ab\ncd" has it at index 2 and is cut to 3 bytes.
    while (end > 0) {
        const off_t from = end > static_cast<off_t>(sizeof chunk) ? end - sizeof chunk : 0;
        const ssize_t n = ::pread(fd, chunk, static_cast<size_t>(end - from), from);
        if (n <= 0) fail(path);
        for (ssize_t i = n - 1; i >= 0; --i) {
            if (chunk[i] == '\n') {
                if (::ftruncate(fd, from + i + 1) != 0) fail(path);
                return;
            }
        }
        end = from;
    }
    // No line end anywhere: the whole file is one unfinished line, and nothing of it stays.
    if (::ftruncate(fd, 0) != 0) fail(path);
}

// The file's lock, waiting a little for another writer (each holds it only
// for one write).
void lockFile(int fd, const fs::path& path) {
    lockWaiting(fd, LOCK_EX, std::chrono::seconds(2), path.string());
}

}  // namespace

std::optional<std::string> readFile(const fs::path& file) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which
    // requireRegular then refuses.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(file);
    }
    requireRegular(fd.get(), file);
    return readToEnd(fd.get(), file.string(), kMaxFileBytes);
}

void replaceFile(const fs::path& file, std::string_view bytes, bool flush) {
    removeLeftTemporaries(file.parent_path());
    replaceFileInSweptDirectory(file, bytes, flush);
}

void replaceFileInSweptDirectory(const fs::path& file, std::string_view bytes, bool flush) {
    struct stat st {};
    // lstat looks at a link itself rather than at its target, so a link is refused here instead of
    // being replaced by the rename.
    const bool existed = ::lstat(file.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        throw FileError(FileFault::NotRegular, file.string() + ": not a file");
    const fs::path dir = file.parent_path();
    std::string temporary;
    Fd fd(openReplacement(file, existed ? &st : nullptr, temporary));
    if (fd.get() < 0) fail(file);
    try {
        writeAll(fd.get(), bytes, file.string());
        // The bytes are flushed before the rename; otherwise the new name could reach the disk
        // ahead of them.
        if (flush && ::fsync(fd.get()) != 0) fail(file);
        if (::rename(temporary.c_str(), file.c_str()) != 0) fail(file);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself is durable only once the directory is flushed.
    if (flush) syncDirectory(dir);
}

fs::path rotatedFile(const fs::path& file, int n) {
    if (n == 0) return file;
    fs::path old = file;
    old += "." + std::to_string(n);
    return old;
}

namespace {

// Whether the descriptor is still the file that the path names: another
// program may have rotated it between the open and the lock.
bool stillNamed(int fd, const fs::path& file) {
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) != 0) fail(file);
    // No file of that name means that it was moved aside and no new one begun yet; the caller's
    // next open creates it.
    if (::lstat(file.c_str(), &named) != 0) return false;
    // Inode numbers are unique only within one file system, so the device is compared too.
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Moves the locked file aside as FILE.1, the older ones one further.
void rotate(const fs::path& file, int kept) {
    // The oldest goes first, so that no rename overwrites a file still to be moved. With kept = 2,
    // FILE.1 replaces FILE.2, then FILE becomes FILE.1. A number not yet in use gives ENOENT and
    // is passed over.
    for (int n = kept; n >= 1; --n) {
        const fs::path from = rotatedFile(file, n - 1);
        if (::rename(from.c_str(), rotatedFile(file, n).c_str()) != 0 && errno != ENOENT)
            fail(from);
    }
    syncDirectory(file.parent_path());
}

}  // namespace

Fd appendLinesUnflushed(const fs::path& file, std::string_view lines, const Rotation& rotation) {
    // A few tries: each one that finds the file rotated under it opens the new one.
    for (int attempt = 0;; ++attempt) {
        // Read access is for cutTornTail; O_APPEND puts the write at the end as it is after that
        // cut.
        Fd fd(::open(file.c_str(),
                     O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (fd.get() < 0) fail(file);
        requireRegular(fd.get(), file);
        lockFile(fd.get(), file);
        // Attempts 0 to 7 may start again here or after a rotation; attempt 8 writes to the file
        // it holds, so the loop ends.
        if (!stillNamed(fd.get(), file) && attempt < 8) continue;
        cutTornTail(fd.get(), file);
        struct stat st {};
        // The size after the cut: it decides the rotation and is also where the new lines begin.
        if (::fstat(fd.get(), &st) != 0) fail(file);
        // Size is tested before the write: with atBytes = 1000, a file of 999 bytes still takes
        // the lines and may grow past 1000, and the next append rotates it.
        if (rotation.atBytes > 0 && rotation.kept > 0 && attempt < 8 &&
            static_cast<std::uint64_t>(st.st_size) >= rotation.atBytes) {
            // Whole on the disk before it is moved aside.
            if (::fdatasync(fd.get()) != 0) fail(file);
            rotate(file, rotation.kept);
            continue;
        }
        // One write: a process killed in it leaves at most a last line without
        // its line end, which the next append cuts off.
        writeAll(fd.get(), lines, file.string());
        // Only the part from the old size on is new. The lock is then released by hand, as the
        // descriptor stays open for the caller's flush and would keep it.
        startWriteBack(fd.get(), static_cast<std::uint64_t>(st.st_size));
        ::flock(fd.get(), LOCK_UN);
        return fd;
    }
}

void flushAppended(const Fd& appended, const fs::path& file) {
    // Works on the descriptor, so the lines are flushed even when the file has been rotated to
    // another name since.
    if (::fdatasync(appended.get()) != 0) fail(file);
}

void appendLines(const fs::path& file, std::string_view lines, const Rotation& rotation) {
    flushAppended(appendLinesUnflushed(file, lines, rotation), file);
}

bool sameFile(const Fd& a, const Fd& b) {
    struct stat one {
    }, other{};
    // A descriptor that cannot be examined counts as a different file.
    return ::fstat(a.get(), &one) == 0 && ::fstat(b.get(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

void makeDirectories(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    // Parents come first; the recursion ends at an existing directory, at the root, which is its
    // own parent, or at a relative name without one.
    if (dir.has_parent_path() && dir.parent_path() != dir) makeDirectories(dir.parent_path());
    // EEXIST is no failure, since another process may have made the directory meanwhile; but a
    // plain file gives it too, hence the check below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) fail(dir);
    if (!fs::is_directory(dir, ec))
        throw FileError(FileFault::NotRegular, dir.string() + ": not a directory");
}

std::vector<std::string> fileNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the loop without throwing: a directory that cannot be opened gives no names,
    // and one that fails midway gives those found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(it->path().filename().string());
    }
    // Byte order, not number order: "f.10" comes before "f.2".
    std::sort(names.begin(), names.end());
    return names;
}

void removeFile(const fs::path& file, bool flush) {
    if (::unlink(file.c_str()) != 0) {
        // Already gone is success, and there is no removal to flush.
        if (errno == ENOENT) return;
        fail(file);
    }
    if (flush) syncDirectory(file.parent_path());
}

bool linkFile(const fs::path& file, const fs::path& link) {
    if (::link(file.c_str(), link.c_str()) == 0) return true;
    // link() does not overwrite, so only a name already taken is worth a second try after its
    // removal; other errors leave that name alone.
    if (errno != EEXIST) return false;
    ::unlink(link.c_str());
    return ::link(file.c_str(), link.c_str()) == 0;
}

std::optional<fs::path> canonicalDirectory(const fs::path& dir) {
    std::error_code ec;
    const fs::path found = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(found, ec)) return std::nullopt;
    return found;
}

fs::path absolutePath(const fs::path& path) {
    std::error_code ec;
    // Resolves links in the part of the path that exists and keeps the rest; the fallback below
    // tidies "." and ".." by text alone.
    const fs::path found = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path, ec).lexically_normal() : found;
}

int processId() {
    return static_cast<int>(::getpid());
}

std::string localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    // +0200 as +02:00.
    const std::string out = text;
    if (out.size() < 5) return out;
    return out.substr(0, out.size() - 2) + ":" + out.substr(out.size() - 2);
}

}  // namespace bvl::host
