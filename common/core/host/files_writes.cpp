// Writes of Files in place: appends that cut a file back to what it counts
// first, and the rewrite of one record.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "files.h"
#include "files_opening.h"

namespace bvl {

namespace fs = std::filesystem;
using namespace files_opening;

namespace {

// Cuts a file back to its first `keep` bytes after an append that failed,
// as far as it can.
void cutBack(const fs::path& path, std::uint64_t keep) {
    const int again = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (again < 0) return;
    if (::ftruncate(again, static_cast<off_t>(keep)) == 0) ::fsync(again);
    ::close(again);
}

}  // namespace

Fd Files::cutAndAppend(const fs::path& path, std::uint64_t keep, std::string_view bytes,
                       const std::string& what) {
    step(FileOp::Open, what);
    Fd fd(openForWriting(path, O_WRONLY, what));
    bool cut = false;
    try {
        if (::ftruncate(fd.get(), static_cast<off_t>(keep)) != 0) fail(what);
        cut = true;
        if (::lseek(fd.get(), static_cast<off_t>(keep), SEEK_SET) < 0) fail(what);
        countedWrite(fd.get(), bytes, what);
        return fd;
    } catch (const FileError&) {
        // The caller counts only the first `keep` bytes after a failure, so
        // they are all the file keeps: no half line stays behind.
        if (cut) cutBack(path, keep);
        throw;
    }
}

void Files::truncateAndAppend(std::string_view dosName, std::uint64_t keep, std::string_view bytes,
                              NameLookup lookup, bool flush) {
    const fs::path path = resolveExisting(dosName, lookup);
    const std::string what(dosName);
    Fd fd = cutAndAppend(path, keep, bytes, what);
    try {
        if (flush) flushFile(fd.get(), what);
        step(FileOp::Close, what);
        if (::close(fd.release()) != 0) fail(what);
    } catch (const FileError&) {
        cutBack(path, keep);
        throw;
    }
}

Files::Unflushed Files::truncateAndAppendUnflushed(std::string_view dosName, std::uint64_t keep,
                                                   std::string_view bytes, NameLookup lookup) {
    const fs::path path = resolveExisting(dosName, lookup);
    Unflushed file{Fd(), std::string(dosName)};
    file.fd = cutAndAppend(path, keep, bytes, file.what);
    startWriteBack(file.fd.get(), keep);
    return file;
}

void Files::flushWritten(Unflushed& file) {
    flushFile(file.fd.get(), file.what);
    step(FileOp::Close, file.what);
    if (::close(file.fd.release()) != 0) fail(file.what);
}

void Files::writeRecord(std::string_view dosName, int n, std::string_view record128) {
    const fs::path path = resolveExisting(dosName);
    const std::string what(dosName);
    step(FileOp::Open, what);
    Fd fd(openForWriting(path, O_RDWR, what));
    const off_t offset = static_cast<off_t>(n - 1) * 128;
    // The bytes that the record replaces, put back when the write fails, so
    // that a failed write never leaves a record that is half old, half new.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(what);
    std::string old;
    if (st.st_size > offset) {
        old.resize(static_cast<size_t>(std::min<off_t>(st.st_size - offset, 128)));
        if (::pread(fd.get(), old.data(), old.size(), offset) != static_cast<ssize_t>(old.size()))
            fail(what);
    }
    try {
        countedWrite(fd.get(), record128, what, offset);
        flushFile(fd.get(), what);
        step(FileOp::Close, what);
        if (::close(fd.release()) != 0) fail(what);
    } catch (const FileError&) {
        const int again = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (again >= 0) {
            if (::pwrite(again, old.data(), old.size(), offset) ==
                    static_cast<ssize_t>(old.size()) &&
                ::ftruncate(again, st.st_size) == 0)
                ::fsync(again);
            ::close(again);
        }
        throw;
    }
}

void Files::append(std::string_view dosName, std::string_view bytes, bool exactName) {
    const fs::path path =
        exactName ? pathAsGiven(dosName) : pathForWriting(dosName, NameLookup::Full);
    const std::string what(dosName);
    step(FileOp::Open, what);
    const bool created = !fs::exists(fs::symlink_status(path));
    Fd fd(created ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644)
                  : openForWriting(path, O_WRONLY | O_APPEND, what));
    if (fd.get() < 0) fail(what);
    countedWrite(fd.get(), bytes, what);
    flushFile(fd.get(), what);
    step(FileOp::Close, what);
    if (::close(fd.release()) != 0) fail(what);
    if (created) flushDirectoryAt(path.parent_path(), dosDirectoryOf(what));
}

}  // namespace bvl
