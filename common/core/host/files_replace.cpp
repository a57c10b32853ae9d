// Crash-safe replaces of Files: the new bytes in a temporary file of the same
// directory, flushed and renamed over the old one; and the renames and links
// of a file.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "files.h"
#include "files_opening.h"

namespace bvl {

namespace fs = std::filesystem;
using namespace files_opening;

namespace {

// The target of a replace, as it stands: one that may be written (a link is
// never replaced by a file, nor written through, and a read-only file
// stays); its status when there is one.
std::optional<struct stat> replaceable(const fs::path& target, const std::string& what) {
    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0) return std::nullopt;
    if (S_ISDIR(old.st_mode)) throw FileError(FileFault::IoError, what + ": is a directory");
    if (!S_ISREG(old.st_mode))
        throw FileError(FileFault::NotRegular, what + ": not a regular file");
    if (!writable(target, old)) throw FileError(FileFault::ReadOnly, what + ": read-only file");
    return old;
}

}  // namespace

Files::PreparedReplace::PreparedReplace(PreparedReplace&& other) noexcept
    : fd_(std::move(other.fd_)),
      tmp_(std::exchange(other.tmp_, {})),
      target_(std::move(other.target_)),
      what_(std::move(other.what_)) {}

Files::PreparedReplace& Files::PreparedReplace::operator=(PreparedReplace&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::move(other.fd_);
        tmp_ = std::exchange(other.tmp_, {});
        target_ = std::move(other.target_);
        what_ = std::move(other.what_);
    }
    return *this;
}

Files::PreparedReplace::~PreparedReplace() {
    discard();
}

void Files::PreparedReplace::discard() {
    fd_ = Fd();
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}

Files::PreparedReplace Files::prepareReplace(std::string_view dosName, std::string_view bytes,
                                             NameLookup lookup) {
    PreparedReplace prepared;
    prepared.target_ = pathForWriting(dosName, lookup);
    prepared.what_ = std::string(dosName);
    const std::string& what = prepared.what_;
    const auto old = replaceable(prepared.target_, what);
    step(FileOp::Open, what);
    std::string tmp;
    prepared.fd_ = Fd(openReplacement(prepared.target_, old ? &*old : nullptr, tmp));
    if (prepared.fd_.get() < 0) fail(what);
    prepared.tmp_ = tmp;
    countedWrite(prepared.fd_.get(), bytes, what);
    startWriteBack(prepared.fd_.get(), 0);
    return prepared;
}

bool Files::completeReplace(PreparedReplace& prepared, std::string_view dosName, NameLookup lookup,
                            DirectoryFlush flush) {
    if (prepared.tmp_.empty() || pathForWriting(dosName, lookup) != prepared.target_) return false;
    // The file may have changed since the replace was prepared.
    try {
        replaceable(prepared.target_, prepared.what_);
    } catch (const FileError&) {
        prepared.discard();
        throw;
    }
    putInPlace(prepared, flush);
    return true;
}

void Files::putInPlace(PreparedReplace& prepared, DirectoryFlush flush) {
    const std::string& what = prepared.what_;
    const fs::path& target = prepared.target_;
    // With the directory flushed at once, an old file is swapped with the
    // new one rather than replaced, so that it stays under the temporary
    // name until the flush has taken the new name to the disk: a flush that
    // fails swaps them back, and the old file stands as before.
    bool swapped = false;
    bool created = false;
    try {
        flushFile(prepared.fd_.get(), what);
        step(FileOp::Close, what);
        if (::close(prepared.fd_.release()) != 0) fail(what);
        step(FileOp::Rename, what);
        struct stat old {};
        created = ::lstat(target.c_str(), &old) != 0;
        swapped = flush == DirectoryFlush::Now && !created &&
                  ::renameat2(AT_FDCWD, prepared.tmp_.c_str(), AT_FDCWD, target.c_str(),
                              RENAME_EXCHANGE) == 0;
        if (!swapped && ::rename(prepared.tmp_.c_str(), target.c_str()) != 0) fail(what);
    } catch (...) {
        prepared.discard();
        throw;
    }
    if (!swapped) prepared.tmp_.clear();
    if (flush == DirectoryFlush::Now) {
        try {
            flushDirectoryAt(target.parent_path(), dosDirectoryOf(what));
        } catch (const FileError&) {
            if (swapped)
                ::renameat2(AT_FDCWD, prepared.tmp_.c_str(), AT_FDCWD, target.c_str(),
                            RENAME_EXCHANGE);
            else if (created)
                ::unlink(target.c_str());
            prepared.discard();
            throw;
        }
        // The old file, under the temporary name since the swap.
        prepared.discard();
        ::bvl::removeLeftTemporaries(target.parent_path());
    }
}

void Files::replace(std::string_view dosName, std::string_view bytes, NameLookup lookup,
                    DirectoryFlush flush) {
    // Put in place at once: its file is the one just found and checked.
    PreparedReplace prepared = prepareReplace(dosName, bytes, lookup);
    putInPlace(prepared, flush);
}

bool Files::link(std::string_view dosName, std::string_view linkName) {
    const fs::path from = resolveExisting(dosName);
    // The second name is the system's own, in the file's directory, as
    // given: no search of the directory for it under another case.
    const size_t last = linkName.find_last_of("\\:");
    const fs::path to =
        from.parent_path() /
        std::string(last == std::string_view::npos ? linkName : linkName.substr(last + 1));
    const std::string what(linkName);
    step(FileOp::Rename, what);
    ::unlink(to.c_str());
    return ::link(from.c_str(), to.c_str()) == 0;
}

void Files::renameOver(std::string_view fromDosName, std::string_view toDosName) {
    const fs::path from = resolveExisting(fromDosName);
    const fs::path to = pathForWriting(toDosName, NameLookup::Full);
    const std::string what(toDosName);
    step(FileOp::Rename, what);
    if (::rename(from.c_str(), to.c_str()) != 0) fail(what);
    flushDirectoryAt(to.parent_path(), dosDirectoryOf(what));
}

}  // namespace bvl
