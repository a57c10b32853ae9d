// The steps of Files that an observer sees (FileOperations), the flushes of
// files and directories, the removal of a file and of the temporary files
// that replaces cut short.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files.h"
#include "files_opening.h"

namespace bvl {

namespace fs = std::filesystem;
using namespace files_opening;

void Files::step(FileOp op, const std::string& what) {
    if (operations_) operations_->before(op, what);
}

void Files::flushFile(int fd, const std::string& what) {
    step(FileOp::Flush, what);
    if (operations_) operations_->flushing(fd);
    if (::fsync(fd) != 0) fail(what);
}

void Files::flushDirectoryAt(const fs::path& dir, const std::string& what) {
    step(FileOp::FlushDirectory, what);
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) fail(what);
    if (operations_) operations_->flushing(fd.get());
    // EINVAL is what fsync gives for a descriptor that cannot be flushed at
    // all, never for a flush that was tried and failed (EIO, ENOSPC, EDQUOT
    // and the like): a file system that cannot flush directories.
    if (::fsync(fd.get()) != 0 && errno != EINVAL) fail(what);
}

void Files::countedWrite(int fd, std::string_view bytes, const std::string& what,
                         std::int64_t offset) {
    auto put = [&](std::string_view part) { writeAll(fd, part, what, static_cast<off_t>(offset)); };
    if (operations_)
        operations_->write(what, bytes, put);
    else
        put(bytes);
}

std::vector<std::string> Files::flushDirectory(std::string_view prefix) {
    const fs::path directory = directoryOf(prefix);
    flushDirectoryAt(directory, std::string(prefix));
    std::vector<std::string> names = entryNames(directory);
    ::bvl::removeLeftTemporaries(directory, names);
    return names;
}

void Files::removeLeftTemporaries(std::string_view prefix) {
    ::bvl::removeLeftTemporaries(directoryOf(prefix));
}

bool Files::remove(std::string_view dosName, bool flush, bool exactName) {
    const Location loc = locate(dosName);
    std::optional<fs::path> found;
    if (exactName) {
        const auto path = inDirectoryAsGiven(loc);
        struct stat st {};
        if (path && ::lstat(path->c_str(), &st) == 0) found = *path;
    } else {
        found = findExisting(loc, NameLookup::Full);
    }
    if (!found) return false;
    const std::string what(dosName);
    step(FileOp::Remove, what);
    if (::unlink(found->c_str()) != 0) {
        if (errno == ENOENT) return false;
        fail(what);
    }
    if (flush) flushDirectoryAt(found->parent_path(), dosDirectoryOf(what));
    return true;
}

}  // namespace bvl
