#include "files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "descriptors.h"
#include "errno_fault.h"
#include "text.h"

namespace bvl {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

[[noreturn]] void fail(const std::string& what) {
    throwErrno(what);
}

bool sameName(std::string_view a, std::string_view b) {
    return sameLetters(a, b);
}

// The DOS 8.3 form of a long name: its first eight characters before the
// extension. Nothing when the name is not longer than that.
std::optional<std::string> eightCharacterForm(const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    if (stem.size() <= 8) return std::nullopt;
    return stem.substr(0, 8) + ext;
}

// The entry of `dir` named `name` without regard to case: the exact name
// first, then a case-blind match.
std::optional<fs::path> findInDirectory(const fs::path& dir, const std::string& name) {
    fs::path exact = dir / name;
    struct stat st {};
    if (::stat(exact.c_str(), &st) == 0) return exact;
    // The names as the directory gives them, without a path made for each: a
    // directory that cannot be read holds no such name.
    for (const auto& entryName : entryNames(dir))
        if (sameName(entryName, name)) return dir / entryName;
    return std::nullopt;
}

// Whether this process may write the file: its permission, and for the
// superuser (whom the system lets write anything) at least one write bit,
// as a read-only file stayed read-only on DOS.
bool writable(const fs::path& path, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
    return ::access(path.c_str(), W_OK) == 0;
}

// Opens an existing file for writing without following a link and without
// blocking, and makes sure it is a regular file that may be written.
int openForWriting(const fs::path& path, int flags, const std::string& what) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) throw FileError(FileFault::NotRegular, what + ": is a symbolic link");
        fail(what);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        fail(what);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(FileFault::NotRegular, what + ": not a regular file");
    }
    if (!writable(path, st)) {
        ::close(fd);
        throw FileError(FileFault::ReadOnly, what + ": read-only file");
    }
    return fd;
}

// Opens a file for reading without blocking on a FIFO or a device; only a
// regular file is read.
int openForReading(const fs::path& path, const std::string& what, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(what);
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        fail(what);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError(FileFault::IoError, what + ": is a directory");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(FileFault::NotRegular, what + ": not a regular file");
    }
    return fd;
}

// The DOS name of the directory a file's DOS name is in ("C:", "B:\\STOCKS\\").
std::string dosDirectoryOf(std::string_view dosName) {
    const size_t last = dosName.find_last_of("\\:");
    return last == std::string_view::npos ? std::string("C:")
                                          : std::string(dosName.substr(0, last + 1));
}

}  // namespace

Files Files::fromEnvironment() {
    std::map<char, fs::path> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string var = std::string("BVL_DRIVE_") + letter;
        if (const char* value = std::getenv(var.c_str()); value && *value) drives[letter] = value;
    }
    const bool cMapped = drives.count('C') > 0;
    Files files(std::move(drives));
    if (cMapped) {
        std::error_code ec;
        const fs::path root = fs::canonical(files.drives_['C'], ec);
        const fs::path cwd = fs::canonical(fs::current_path(), ec);
        const fs::path relative = cwd.lexically_relative(root);
        if (!ec && !relative.empty() && *relative.begin() != "..") {
            std::vector<std::string> parts;
            for (const auto& part : relative)
                if (part != ".") parts.push_back(part.string());
            files.setCurrentDirectoryOfC(std::move(parts));
        }
    }
    return files;
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

void DirectoryLock::share() {
    if (fd_ >= 0) ::flock(fd_, LOCK_SH);
}

Files::Files(std::map<char, fs::path> drives) : drives_(std::move(drives)) {
    if (!drives_.count('C')) {
        drives_['C'] = fs::current_path();
        cIsWorkingDirectory_ = true;
    }
}

std::string Files::whereIs(std::string_view dosName) const {
    char drive = 'C';
    std::string_view rest = dosName;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = upperLetter(rest[0]);
        rest.remove_prefix(2);
    }
    const std::string variable = std::string("BVL_DRIVE_") + drive;
    const auto root = drives_.find(drive);
    if (root == drives_.end())
        return std::string("drive ") + drive + ": (not ready: " + variable + " is unset)";
    // The directory part of the name, from the drive's current directory or its root.
    const bool relative = rest.empty() || rest.front() != '\\';
    std::vector<std::string> parts =
        drive == 'C' && relative ? currentOfC_ : std::vector<std::string>{};
    size_t start = 0;
    const size_t last = rest.rfind('\\');
    const std::string_view dirPart =
        last == std::string_view::npos ? std::string_view() : rest.substr(0, last);
    while (start < dirPart.size()) {
        size_t sep = dirPart.find('\\', start);
        if (sep == std::string_view::npos) sep = dirPart.size();
        const std::string part(dirPart.substr(start, sep - start));
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = sep + 1;
    }
    std::error_code ec;
    fs::path dir = fs::absolute(root->second, ec);
    if (ec) dir = root->second;
    for (const auto& part : parts) dir /= part;
    dir = dir.lexically_normal();
    std::string text = dir.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    const bool fromWorkingDirectory = drive == 'C' && cIsWorkingDirectory_;
    const std::string mapping = fromWorkingDirectory ? std::string("BVL_DRIVE_C unset")
                                                     : variable + "=" + root->second.string();
    const fs::path cwd = fs::current_path(ec);
    std::string why;
    if (drive == 'C' && relative &&
        (!currentOfC_.empty() || cIsWorkingDirectory_ || (!ec && fs::equivalent(cwd, dir, ec))))
        why = "the current directory, " + mapping;
    else if (relative)
        why = std::string("the root of drive ") + drive + ":, " + mapping;
    else
        why = (dirPart.empty() ? std::string("\\") : std::string(dirPart)) + " on drive " + drive +
              ":, " +
              (fromWorkingDirectory ? std::string("the working directory as BVL_DRIVE_C is unset")
                                    : mapping);
    return text + " (" + why + ")";
}

Files::Location Files::locate(std::string_view dosName) const {
    if (beforeWork_) beforeWork_();
    if (dosName.empty() || dosName.find('\0') != std::string_view::npos ||
        dosName.find('/') != std::string_view::npos)
        throw FileError(FileFault::BadName, "bad file name");
    char drive = 'C';
    if (dosName.size() >= 2 && dosName[1] == ':') {
        drive = upperLetter(dosName[0]);
        dosName.remove_prefix(2);
    }
    if (drive < 'A' || drive > 'Z' || dosName.find(':') != std::string_view::npos)
        throw FileError(FileFault::BadName, "bad file name");
    auto root = drives_.find(drive);
    if (root == drives_.end())
        throw FileError(FileFault::NotReady, std::string("drive ") + drive + ": not ready");
    Location loc{root->second, {}};
    // A name without a leading backslash starts in the drive's current
    // directory. ".." never climbs above the root.
    if (drive == 'C' && (dosName.empty() || dosName.front() != '\\')) loc.parts = currentOfC_;
    size_t start = 0;
    while (start <= dosName.size()) {
        size_t sep = dosName.find('\\', start);
        if (sep == std::string_view::npos) sep = dosName.size();
        const std::string part(dosName.substr(start, sep - start));
        if (part == "..") {
            if (!loc.parts.empty()) loc.parts.pop_back();
        } else if (!part.empty() && part != ".") {
            loc.parts.push_back(part);
        }
        start = sep + 1;
    }
    if (loc.parts.empty()) throw FileError(FileFault::BadName, "bad file name");
    return loc;
}

std::optional<fs::path> Files::findExisting(const Location& loc, NameLookup lookup) const {
    fs::path at = loc.root;
    for (size_t i = 0; i < loc.parts.size(); ++i) {
        auto found = findInDirectory(at, loc.parts[i]);
        if (!found && i + 1 == loc.parts.size() && lookup == NameLookup::AlsoEightCharacter) {
            if (auto shortName = eightCharacterForm(loc.parts[i]))
                found = findInDirectory(at, *shortName);
        }
        if (!found) return std::nullopt;
        at = *found;
    }
    return at;
}

fs::path Files::resolveExisting(std::string_view dosName, NameLookup lookup) const {
    auto found = findExisting(locate(dosName), lookup);
    if (!found) throw FileError(FileFault::NotFound, std::string(dosName) + ": file not found");
    return *found;
}

bool Files::exists(std::string_view dosName, NameLookup lookup) const {
    try {
        return findExisting(locate(dosName), lookup).has_value();
    } catch (const FileError&) {
        return false;
    }
}

std::string Files::storedName(std::string_view dosName, NameLookup lookup) const {
    return resolveExisting(dosName, lookup).filename().string();
}

fs::path Files::directoryOf(std::string_view prefix) const {
    Location loc = locate(std::string(prefix) + "STOCK.DIR");
    loc.parts.pop_back();
    if (loc.parts.empty()) return loc.root;
    auto found = findExisting(loc, NameLookup::Full);
    if (!found) throw FileError(FileFault::NotFound, std::string(prefix) + ": path not found");
    return *found;
}

fs::path Files::pathForWriting(std::string_view dosName, NameLookup lookup) const {
    Location loc = locate(dosName);
    if (auto found = findExisting(loc, lookup)) return *found;
    const std::string name = loc.parts.back();
    loc.parts.pop_back();
    fs::path dir = loc.root;
    if (!loc.parts.empty()) {
        auto found = findExisting(loc, NameLookup::Full);
        if (!found) throw FileError(FileFault::NotFound, std::string(dosName) + ": path not found");
        dir = *found;
    }
    return dir / name;
}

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

namespace {

FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

}  // namespace

std::optional<FileIdentity> Files::identityAt(const fs::path& path) {
    struct stat st {};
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
    read = identityOf(st);
    step(FileOp::Read, what);
    std::string bytes = readToEnd(fd.get(), what, kMaxFileBytes);
    step(FileOp::Close, what);
    if (::close(fd.release()) != 0) fail(what);
    return bytes;
}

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

std::string Files::readRecord(std::string_view dosName, int n) {
    const fs::path path = resolveExisting(dosName);
    const std::string what(dosName);
    step(FileOp::Open, what);
    struct stat info {};
    Fd fd(openForReading(path, what, info));
    step(FileOp::Read, what);
    std::string record(128, '\0');
    const off_t offset = static_cast<off_t>(n - 1) * 128;
    size_t done = 0;
    while (done < record.size()) {
        const ssize_t got = ::pread(fd.get(), record.data() + done, record.size() - done,
                                    offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(what);
        }
        if (got == 0) throw FileError(FileFault::IoError, what + ": record beyond the end");
        done += static_cast<size_t>(got);
    }
    step(FileOp::Close, what);
    if (::close(fd.release()) != 0) fail(what);
    return record;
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

std::optional<fs::path> Files::inDirectoryAsGiven(const Location& loc) const {
    Location dir = loc;
    const std::string name = dir.parts.back();
    dir.parts.pop_back();
    const auto at =
        dir.parts.empty() ? std::optional<fs::path>(dir.root) : findExisting(dir, NameLookup::Full);
    if (!at) return std::nullopt;
    return *at / name;
}

fs::path Files::pathAsGiven(std::string_view dosName) const {
    auto path = inDirectoryAsGiven(locate(dosName));
    if (!path) throw FileError(FileFault::NotFound, std::string(dosName) + ": path not found");
    return *path;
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

DirectoryLock Files::lock(std::string_view prefix, LockKind kind, std::chrono::milliseconds wait) {
    const fs::path dir = directoryOf(prefix);
    const std::string what(prefix);
    step(FileOp::Lock, what);
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) fail(what);
    // Another program's change is short: it is waited for a little.
    lockWaiting(fd.get(), kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH, wait, what);
    return DirectoryLock(fd.release());
}

std::optional<std::string> bytesIfThere(Files& files, const std::string& name) {
    try {
        return files.readAll(name);
    } catch (const FileError& error) {
        if (error.fault() == FileFault::NotFound) return std::nullopt;
        throw;
    }
}

}  // namespace bvl
