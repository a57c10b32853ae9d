/*
 * Reads, replaces and appends to files by host path through POSIX calls, with a few directory,
 * path and time helpers. Reading and removing take a missing file as an ordinary result; other
 * failures there are thrown. Replacement goes through a sibling temporary: write, sync, rename,
 * then sync the directory. Appending opens the target itself, locks it, trims a torn last line,
 * writes and syncs, and that order matters. No state is kept between calls, and descriptors held
 * in Fd are closed when an exception passes too.
 */
#include "platform/host_files.h"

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

#include "platform/errno_fault.h"

namespace bvl::host {

namespace fs = std::filesystem;

namespace {

// The limit itself is allowed: 268435456 bytes are read, one more is refused.
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;
// Shared by replaceFile, which builds names with it, and writerOf, which parses them; both depend
// on the process id and a dash following it.
constexpr std::string_view kTemporaryMark = ".bvl-tmp-";

// Call it straight after the failing system call, before anything else can overwrite errno.
[[noreturn]] void fail(const fs::path& path) {
    throwErrno(path.string());
}

// Sole owner of a descriptor. A negative value from a failed open may be stored, so callers test
// get() first. Copies are barred because a second close could hit a descriptor opened since under
// the same number.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset 4 with
// 6 left.
void writeAll(int fd, std::string_view bytes, const fs::path& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(path);
        }
        done += static_cast<size_t>(n);
    }
}

// A rename or unlink changes the directory, so the directory needs its own sync to survive a power
// loss. Failure is ignored, as the change itself has already been made.
void syncDirectory(const fs::path& dir) {
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// Asks the open descriptor, not the path, so the answer holds for the file actually opened even if
// the name has changed hands.
void requireRegular(int fd, const fs::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(path);
    if (!S_ISREG(st.st_mode))
        throw FileError(FileFault::NotRegular, path.string() + ": not a file");
}

// The writer of a temporary file of this system, from its name.
std::optional<pid_t> writerOf(const std::string& name) {
    // For ".A.DAT.bvl-tmp-412-x7Qz9a" the rest is "412-x7Qz9a", the dash is at 3 and the result is
    // 412. The last mark counts, as the file's own name might contain one.
    const size_t mark = name.rfind(kTemporaryMark);
    if (name.empty() || name[0] != '.' || mark == std::string::npos) return std::nullopt;
    const std::string rest = name.substr(mark + kTemporaryMark.size());
    const size_t dash = rest.find('-');
    // At most nine digits, so the sum below cannot overflow a 32-bit pid_t.
    if (dash == 0 || dash == std::string::npos || dash > 9) return std::nullopt;
    pid_t pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// Temporary files that a crash of their writer left beside `file`.
void removeLeftTemporaries(const fs::path& file) {
    const std::string own = "." + file.filename().string() + std::string(kTemporaryMark);
    std::error_code ec;
    // Paths are gathered first and removed after the walk, so the directory is not changed under
    // the iterator.
    std::vector<fs::path> left;
    for (fs::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(own, 0) != 0) continue;
        const auto writer = writerOf(name);
        // Signal 0 only tests for the process. ESRCH means it is gone; EPERM means it lives under
        // another user, so its file stays.
        if (writer && *writer != ::getpid() && ::kill(*writer, 0) != 0 && errno == ESRCH &&
            it->is_regular_file(ec))
            left.push_back(it->path());
    }
    for (const auto& path : left) fs::remove(path, ec);
}

// A last line without its line end, that a crash cut short, is cut off:
// every line of the file is then whole.
void cutTornTail(int fd, const fs::path& path) {
    // The caller must hold the file's lock, or the unfinished line could be one that another
    // writer is still writing.
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(path);
    off_t end = st.st_size;
    if (end == 0) return;
    char last = 0;
    if (::pread(fd, &last, 1, end - 1) != 1) fail(path);
    if (last == '\n') return;
    char chunk[4096];
    while (end > 0) {
        // Searches backwards by chunks. For 5000 bytes the first chunk starts at 904; a line end
        // at index 4086 is file offset 4990, so 4991 bytes are kept.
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
    // No line end anywhere: the whole file is one torn line.
    if (::ftruncate(fd, 0) != 0) fail(path);
}

// The file's lock, waiting a little for another writer (each holds it only
// for one write).
void lockFile(int fd, const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        // Nothing unlocks explicitly; the lock goes when the caller's Fd closes. The non-blocking
        // form lets the loop give up at the deadline.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) fail(path);
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileError(FileFault::InUse, path.string() + ": locked by another program");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

std::optional<std::string> readFile(const fs::path& file) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; requireRegular then
    // refuses it.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(file);
    }
    requireRegular(fd.get(), file);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(file);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > kMaxFileBytes)
            throw FileError(FileFault::TooLarge, file.string() + ": too large");
    }
    return bytes;
}

void replaceFile(const fs::path& file, std::string_view bytes) {
    struct stat st {};
    // lstat sees a symbolic link itself, and the link is refused: rename would replace it, not the
    // file it points to. A missing target passes.
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw FileError(FileFault::NotRegular, file.string() + ": not a file");
    removeLeftTemporaries(file);
    const fs::path dir = file.parent_path();
    // Same directory, because rename cannot cross file systems. The process id lets a later run
    // tell whether the writer is still alive.
    std::string temporary = (dir / ("." + file.filename().string() + std::string(kTemporaryMark) +
                                    std::to_string(::getpid()) + "-XXXXXX"))
                                .string();
    // mkostemp fills in the X's and creates the file for its owner only; the rename carries that
    // mode to the target.
    const int raw = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (raw < 0) fail(file);
    Fd fd(raw);
    try {
        writeAll(fd.get(), bytes, file);
        // Synced before the rename, or a crash could leave the target's name on data that never
        // reached the disk.
        if (::fsync(fd.get()) != 0) fail(file);
        if (::rename(temporary.c_str(), file.c_str()) != 0) fail(file);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    syncDirectory(dir);
}

void appendLines(const fs::path& file, std::string_view lines) {
    // O_RDWR because cutTornTail reads as well as cuts; O_APPEND places the write at the end as it
    // stands after the cut.
    Fd fd(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                 0600));
    if (fd.get() < 0) fail(file);
    requireRegular(fd.get(), file);
    lockFile(fd.get(), file);
    cutTornTail(fd.get(), file);
    // One write: a process killed in it leaves at most a last line without
    // its line end, which the next append cuts off.
    writeAll(fd.get(), lines, file);
    if (::fdatasync(fd.get()) != 0) fail(file);
}

void makeDirectories(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    // Parents first; the comparison ends the recursion at the root, which is its own parent.
    if (dir.has_parent_path() && dir.parent_path() != dir) makeDirectories(dir.parent_path());
    // EEXIST is let through because another process may have made the directory meanwhile; the
    // check below catches a plain file of that name.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) fail(dir);
    if (!fs::is_directory(dir, ec))
        throw FileError(FileFault::NotRegular, dir.string() + ": not a directory");
}

// A directory that cannot be opened gives an empty list. Symbolic links are left out, and sorting
// is needed because directory order is unspecified.
std::vector<std::string> fileNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void removeFile(const fs::path& file) {
    if (::unlink(file.c_str()) != 0) {
        if (errno == ENOENT) return;
        fail(file);
    }
    syncDirectory(file.parent_path());
}

std::optional<fs::path> canonicalDirectory(const fs::path& dir) {
    std::error_code ec;
    const fs::path found = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(found, ec)) return std::nullopt;
    return found;
}

// The path need not exist: links are resolved in the part that does. If that fails, the path is
// only tidied as text.
fs::path absolutePath(const fs::path& path) {
    std::error_code ec;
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
    std::string out = text;
    // The size test keeps size() - 2 from wrapping round on empty text.
    if (out.size() >= 5) out.insert(out.size() - 2, ":");
    return out;
}

}  // namespace bvl::host
