/*
 * Defines the C library's write, flush and rename calls in the test program, so its calls land
 * here first, and forwards them with dlsym. A successful write marks the file's path dirty, a
 * flush clears the mark, and a rename records whether it was clear and carries it to the new name.
 * These marks sit in one process-wide set of notes behind a mutex, which a SyncProbe empties
 * before it turns the noting on. Paths are the keys, so both forms of pathOf must resolve a file
 * to the same spelling.
 */
#include "sync_probe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>

namespace bvl::test {

namespace fs = std::filesystem;

namespace {

struct Notes {
    std::mutex mutex;
    std::map<fs::path, bool> dirty;  // a file seen written or flushed: whether bytes wait
    std::vector<RenameSeen> renames;
};

std::atomic<bool> watching{false};
std::atomic<int> directoryFlushError{0};

bool isDirectory(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

Notes& notes() {
    static Notes n;
    return n;
}

// The kernel's link gives the file's present name, so a write after a rename is noted under the
// new one. readlink adds no final zero, and a result that fills the buffer may be cut short, so it
// yields an empty path.
fs::path pathOf(int fd) {
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return {};
    return fs::path(std::string(buf, static_cast<size_t>(n)));
}

// An absolute name ignores dirfd, as the rename calls do. The name itself need not exist, hence
// weakly_canonical.
fs::path pathOf(int dirfd, const char* name) {
    std::error_code ec;
    fs::path p(name);
    if (p.is_relative()) p = (dirfd == AT_FDCWD ? fs::current_path(ec) : pathOf(dirfd)) / p;
    return fs::weakly_canonical(p, ec);
}

void written(int fd) {
    if (!watching) return;
    struct stat st {};
    // Terminals and pipes are left out, so the test's own output to them never counts as
    // unflushed.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const fs::path path = pathOf(fd);
    std::lock_guard lock(notes().mutex);
    notes().dirty[path] = true;
}

void flushed(int fd) {
    if (!watching) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    const fs::path path = pathOf(fd);
    std::lock_guard lock(notes().mutex);
    if (S_ISREG(st.st_mode)) notes().dirty[path] = false;
    // Only renames already noted are marked; a later one into the same folder needs another flush.
    if (S_ISDIR(st.st_mode))
        for (auto& r : notes().renames)
            if (r.to.parent_path() == path) r.folderFlushed = true;
}

void renamed(const fs::path& from, const fs::path& to) {
    std::lock_guard lock(notes().mutex);
    auto& dirty = notes().dirty;
    const auto seen = dirty.find(from);
    // A source never seen written or flushed counts as not flushed. Write a.tmp, fsync it, rename
    // it to A: the mark goes true, then false, so fromFlushed is true and A inherits false.
    notes().renames.push_back({from, to, seen != dirty.end() && !seen->second, false});
    if (seen != dirty.end()) {
        dirty[to] = seen->second;
        dirty.erase(from);
    } else {
        // The old mark described the file just replaced.
        dirty.erase(to);
    }
}

template <class F>
F* real(const char* name) {
    // RTLD_NEXT skips this program's own definition; calling by name would recurse.
    return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The notes are shared, so only one probe should live at a time: a second empties the first's
// notes, and either one's end stops the noting.
SyncProbe::SyncProbe() {
    std::lock_guard lock(notes().mutex);
    notes().dirty.clear();
    notes().renames.clear();
    watching = true;
}

SyncProbe::~SyncProbe() {
    watching = false;
    directoryFlushError = 0;
}

void SyncProbe::failDirectoryFlushes(int error) {
    directoryFlushError = error;
}

std::vector<RenameSeen> SyncProbe::renames() const {
    std::lock_guard lock(notes().mutex);
    return notes().renames;
}

std::vector<fs::path> SyncProbe::unflushed() const {
    std::lock_guard lock(notes().mutex);
    std::vector<fs::path> out;
    std::error_code ec;
    // Removals are not noted, so a file deleted while dirty is dropped here by the exists check.
    for (const auto& [path, dirty] : notes().dirty)
        if (dirty && fs::exists(path, ec)) out.push_back(path);
    return out;
}

}  // namespace bvl::test

// The stand-ins. Each passes the call on to the C library's own function.
using namespace bvl::test;

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    static auto next = real<ssize_t(int, const void*, size_t)>("write");
    const ssize_t done = next(fd, buf, n);
    if (done > 0) written(fd);
    return done;
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    static auto next = real<ssize_t(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t done = next(fd, buf, n, offset);
    if (done > 0) written(fd);
    return done;
}

extern "C" ssize_t writev(int fd, const struct iovec* iov, int count) {
    static auto next = real<ssize_t(int, const struct iovec*, int)>("writev");
    const ssize_t done = next(fd, iov, count);
    if (done > 0) written(fd);
    return done;
}

extern "C" int fsync(int fd) {
    static auto next = real<int(int)>("fsync");
    // The set error is returned without a real flush, so folderFlushed stays false; regular files
    // still go through.
    if (const int error = directoryFlushError.load(); error != 0 && isDirectory(fd)) {
        errno = error;
        return -1;
    }
    const int result = next(fd);
    if (result == 0) flushed(fd);
    return result;
}

extern "C" int fdatasync(int fd) {
    static auto next = real<int(int)>("fdatasync");
    const int result = next(fd);
    if (result == 0) flushed(fd);
    return result;
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned flags) noexcept {
    static auto next = real<int(int, const char*, int, const char*, unsigned)>("renameat2");
    // Resolved before the call, while the old name still exists.
    const fs::path fromPath = watching ? pathOf(fromDir, from) : fs::path();
    const int result = next(fromDir, from, toDir, to, flags);
    if (result == 0 && watching) renamed(fromPath, pathOf(toDir, to));
    return result;
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    static auto next = real<int(int, const char*, int, const char*)>("renameat");
    const fs::path fromPath = watching ? pathOf(fromDir, from) : fs::path();
    const int result = next(fromDir, from, toDir, to);
    if (result == 0 && watching) renamed(fromPath, pathOf(toDir, to));
    return result;
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto next = real<int(const char*, const char*)>("rename");
    const fs::path fromPath = watching ? pathOf(AT_FDCWD, from) : fs::path();
    const int result = next(from, to);
    if (result == 0 && watching) renamed(fromPath, pathOf(AT_FDCWD, to));
    return result;
}
