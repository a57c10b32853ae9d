// The host's file descriptors as both file services use them (the DOS drives'
// files and the state directory's): owned descriptors, whole reads and writes,
// flushed directories, this system's temporary files and a lock that waits a
// little. Failures are FileError, naming `what`.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bvl {

// A descriptor, closed when it goes.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Writes all the bytes at `offset`, or at the file position when it is negative.
void writeAll(int fd, std::string_view bytes, const std::string& what, off_t offset = -1);
// Reads to the end of the file; FileFault::TooLarge beyond `limit` bytes.
std::string readToEnd(int fd, const std::string& what, std::uint64_t limit);
// Flushes a directory's entries to disk (after a rename or a new file).
void syncDirectory(const std::filesystem::path& dir);
// Starts the bytes from `from` on their way to the disk, so that a flush
// made later finds them written (it still waits for them itself).
void startWriteBack(int fd, std::uint64_t from);

// The names in a directory ("." and ".." left out), as it gives them and
// without looking at the files; none when it cannot be read.
std::vector<std::string> entryNames(const std::filesystem::path& dir);

// A replace writes to ".NAME.bvl-tmp-PID-XXXXXX" beside NAME: the mark of
// this system and of the process that writes it. The template for mkstemp.
std::string temporaryTemplate(const std::string& name);
// The one start of every crash-safe replace: a new temporary file beside
// `target` (temporaryTemplate), closed on exec, given `mode` (the old file's
// when `old` is given, as a rewrite in place keeps it; otherwise what
// open(2) with 0666 leaves after the umask, as cp or a shell redirection
// gives it). Its descriptor, -1 with errno set when it cannot be made (then
// nothing is left behind); `path` becomes its name.
int openReplacement(const std::filesystem::path& target, const struct stat* old, std::string& path);
// Removes the temporary files of replaces that a crash cut short: only plain
// files of this system's mark whose writing process is gone.
void removeLeftTemporaries(const std::filesystem::path& dir);
// The same, of the directory's names as entryNames gave them.
void removeLeftTemporaries(const std::filesystem::path& dir, const std::vector<std::string>& names);
// Of the directory's names, those removeLeftTemporaries would remove; reads only.
std::vector<std::string> leftTemporaryNames(const std::filesystem::path& dir,
                                            const std::vector<std::string>& names);

// Takes flock's lock `how` (LOCK_SH or LOCK_EX), trying again a few times a
// second, sleeping in between, until `wait` is over; FileFault::InUse then.
void lockWaiting(int fd, int how, std::chrono::milliseconds wait, const std::string& what);

}  // namespace bvl
