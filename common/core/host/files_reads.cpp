// Reads of Files: a whole file, a record of one, and what stands at a path.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files.h"
#include "files_opening.h"

namespace bvl {

namespace fs = std::filesystem;
using namespace files_opening;

namespace {

constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

// Both times are in nanoseconds: 2 s and 500 ns give 2000000500. A file renamed over the old one
// shows in the inode; the change time still moves when a program sets the modification time back.
FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

}  // namespace

std::optional<FileIdentity> Files::identityAt(const fs::path& path) {
    struct stat st {};
    // stat follows links, as openForReading does, so this identity compares with the one that
    // readAllAt gives.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identityOf(st);
}

std::string Files::readAll(std::string_view dosName, NameLookup lookup) {
    FileIdentity read;
    return readAllAt(resolveExisting(dosName, lookup), dosName, read);
}

std::string Files::readAllAt(const fs::path& path, std::string_view dosName, FileIdentity& read) {
    const std::string what(dosName);
    step(FileOp::Open, what);
    struct stat st {};
    Fd fd(openForReading(path, what, st));
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes)
        throw FileError(FileFault::TooLarge, what + ": file too large");
    // Taken before the bytes are read: a change made during the read leaves this identity older
    // than the file, not newer than the bytes.
    read = identityOf(st);
    step(FileOp::Read, what);
    std::string bytes = readToEnd(fd.get(), what, kMaxFileBytes);
    step(FileOp::Close, what);
    if (::close(fd.release()) != 0) fail(what);
    return bytes;
}

std::string Files::readRecord(std::string_view dosName, int n) {
    const fs::path path = resolveExisting(dosName);
    const std::string what(dosName);
    step(FileOp::Open, what);
    struct stat info {};
    Fd fd(openForReading(path, what, info));
    step(FileOp::Read, what);
    std::string record(128, '\0');
    // Records count from 1: n = 3 starts at byte 256 and ends at 383.
    const off_t offset = static_cast<off_t>(n - 1) * 128;
    size_t done = 0;
    while (done < record.size()) {
        // A read may give fewer bytes than asked: after 100 of record 3, the next asks for 28 at
        // byte 356.
        const ssize_t got = ::pread(fd.get(), record.data() + done, record.size() - done,
                                    offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(what);
        }
        // A record cut short by the file's end fails too: in a file of 300 bytes, record 3 has
        // only 44.
        if (got == 0) throw FileError(FileFault::IoError, what + ": record beyond the end");
        done += static_cast<size_t>(got);
    }
    step(FileOp::Close, what);
    if (::close(fd.release()) != 0) fail(what);
    return record;
}

std::optional<std::string> bytesIfThere(Files& files, const std::string& name) {
    try {
        return files.readAll(name);
    } catch (const FileError& error) {
        // Only a missing file becomes an empty result; a file that is there but unreadable still
        // throws.
        if (error.fault() == FileFault::NotFound) return std::nullopt;
        throw;
    }
}

}  // namespace bvl
