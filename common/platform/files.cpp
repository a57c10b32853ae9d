/*
 * Maps DOS file names to host files and reads and writes them. locate splits a name into a drive's
 * root and parts, findExisting walks those parts on the host without regard to case, and the
 * operations work on the path that results. On their way they pass through step, which counts them
 * and can make a chosen one fail for a test. Each writing operation has its own way back after a
 * failure: replace drops its temporary, truncateAndAppend cuts to the kept bytes, and writeRecord
 * puts the old bytes back.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bvl {

namespace fs = std::filesystem;

namespace {

// 64 MiB, or 67108864 bytes; a file of exactly this size is still read.
constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

FileFault faultOf(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return FileFault::NotFound;
        case ENOSPC:
        case EDQUOT:
            return FileFault::DiskFull;
        default:
            return FileFault::IoError;
    }
}

[[noreturn]] void fail(const std::string& what) {
    // Saved first, since building the message could change errno.
    const int err = errno;
    throw FileError(faultOf(err), what + ": " + std::strerror(err));
}

// ASCII letters only, so the result does not hang on the locale; other bytes, such as those of
// UTF-8 letters, must match exactly.
char upper(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// The DOS 8.3 form of a long name: its first eight characters before the
// extension. Nothing when the name is not longer than that.
std::optional<std::string> eightCharacterForm(const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    if (stem.size() <= 8) return std::nullopt;
    // CUSTOMERS.DAT gives CUSTOMER.DAT; the extension keeps its full length.
    return stem.substr(0, 8) + ext;
}

// The entry of `dir` named `name` without regard to case: the exact name
// first, then a case-blind match.
std::optional<fs::path> findInDirectory(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::exists(dir / name, ec)) return dir / name;
    // Stepping with an error code: a directory that fails part-way through the
    // walk is a name not found, never an exception of another kind.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (sameName(it->path().filename().string(), name)) return it->path();
    }
    return std::nullopt;
}

// Owns one descriptor and closes it on every way out of a scope, exceptions included. It cannot be
// copied, since two owners would close the same number twice.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives up the descriptor, so that the caller can close it and check the result without the
    // destructor closing it again.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Writes all the bytes at `offset`, or at the file position when it is negative.
void writeAll(int fd, std::string_view bytes, const std::string& what, off_t offset = -1) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                     : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                                offset + static_cast<off_t>(done));
        if (n < 0) {
            // A signal before any byte was written is no failure. A short write goes round again
            // from done.
            if (errno == EINTR) continue;
            fail(what);
        }
        done += static_cast<size_t>(n);
    }
}

// The write of an operation. `counted` counts it as an operation and throws
// when it is the one a test made fail; such a failure first writes half of
// the bytes, as a disk that fills up part-way does.
template <class Counted>
void writeStep(Counted&& counted, int fd, std::string_view bytes, const std::string& what,
               off_t offset = -1) {
    try {
        counted();
    } catch (const FileError&) {
        // For 200 bytes, an injected failure leaves 100 written, so the callers' way back is tried
        // on a half-done write.
        writeAll(fd, bytes.substr(0, bytes.size() / 2), what, offset);
        throw;
    }
    writeAll(fd, bytes, what, offset);
}

// Makes a rename in the directory last over a power cut. Failures are passed over, as the new file
// is already in place by then.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether `name` in `dir` is the temporary file of a replace (".NAME.XXXXXX"
// beside the file NAME) that was cut short by a crash.
bool isLeftTemporary(const fs::path& dir, const std::string& name) {
    constexpr size_t kRandom = 6;  // the characters mkstemp puts in
    if (name.size() < kRandom + 4 || name[0] != '.') return false;
    // Where the second dot must be: .LIST.CSV.a1B2c3 has 16 characters, which gives index 9, and
    // NAME is the 8 characters from index 1.
    const size_t dot = name.size() - kRandom - 1;
    if (name[dot] != '.') return false;
    for (size_t i = dot + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    std::error_code ec;
    // NAME has to be there as a regular file. Without it the entry is left alone, as it may be a
    // hidden file that only looks alike.
    return fs::is_regular_file(dir / name.substr(1, dot - 1), ec);
}

// Removes what replaces cut short by a crash left in the folder, so that
// crashes never pile up files there. One program works on a folder at a
// time, so no such file belongs to a replace still under way.
void removeLeftTemporaries(const fs::path& dir) {
    std::error_code ec;
    std::vector<fs::path> left;
    // Collected first and removed after the walk, so that the directory does not change under the
    // iterator.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (isLeftTemporary(dir, it->path().filename().string())) left.push_back(it->path());
    for (const auto& path : left) fs::remove(path, ec);
}

}  // namespace

Files Files::fromEnvironment() {
    std::map<char, fs::path> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string var = std::string("BVL_DRIVE_") + letter;
        if (const char* value = std::getenv(var.c_str()); value && *value) drives[letter] = value;
    }
    // Asked before the move takes the map away; afterwards the constructor has given C a directory
    // in any case.
    const bool cMapped = drives.count('C') > 0;
    Files files(std::move(drives));
    if (cMapped) {
        std::error_code ec;
        const fs::path root = fs::canonical(files.drives_['C'], ec);
        const fs::path cwd = fs::canonical(fs::current_path(), ec);
        // With the root /srv/c, the working directory /srv/c/WORK/SUB gives WORK and SUB, the root
        // itself gives "." and so no parts, and one outside starts with ".." and is not used. A
        // root that cannot be resolved is an empty path, which makes relative empty too.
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

Files::Files(std::map<char, fs::path> drives) : drives_(std::move(drives)) {
    // Without a mapping, C is the working directory at the time of construction; a later change of
    // it does not move the drive.
    if (!drives_.count('C')) drives_['C'] = fs::current_path();
}

Files::Location Files::locate(std::string_view dosName) const {
    if (beforeWork_) beforeWork_();
    // A zero byte would end the name early in system calls, and a slash would separate folders on
    // the host but not here.
    if (dosName.empty() || dosName.find('\0') != std::string_view::npos ||
        dosName.find('/') != std::string_view::npos)
        throw FileError(FileFault::BadName, "bad file name");
    char drive = 'C';
    if (dosName.size() >= 2 && dosName[1] == ':') {
        drive = upper(dosName[0]);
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
    // With WORK current, ..\DATA\X.TXT starts as WORK, drops it and ends as DATA, X.TXT. The dots
    // are settled here on the names alone, so they never reach the host.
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

std::optional<fs::path> Files::findExisting(const Location& loc) const {
    fs::path at = loc.root;
    for (size_t i = 0; i < loc.parts.size(); ++i) {
        auto found = findInDirectory(at, loc.parts[i]);
        // The short form is tried for the last part only, and after the full name has failed, so a
        // file with the long name wins.
        if (!found && i + 1 == loc.parts.size()) {
            if (auto shortName = eightCharacterForm(loc.parts[i]))
                found = findInDirectory(at, *shortName);
        }
        if (!found) return std::nullopt;
        at = *found;
    }
    return at;
}

fs::path Files::resolveExisting(std::string_view dosName) const {
    auto found = findExisting(locate(dosName));
    if (!found) throw FileError(FileFault::NotFound, std::string(dosName) + ": file not found");
    return *found;
}

bool Files::exists(std::string_view dosName) const {
    // A bad name or a drive that is not ready counts as not existing.
    try {
        return findExisting(locate(dosName)).has_value();
    } catch (const FileError&) {
        return false;
    }
}

fs::path Files::pathForWriting(std::string_view dosName) const {
    Location loc = locate(dosName);
    // An existing file keeps its host spelling, so a write to DATA.TXT goes to data.txt and makes
    // no second file. For a new file only the folder has to exist.
    if (auto found = findExisting(loc)) return *found;
    const std::string name = loc.parts.back();
    loc.parts.pop_back();
    fs::path dir = loc.root;
    if (!loc.parts.empty()) {
        auto found = findExisting(loc);
        if (!found) throw FileError(FileFault::NotFound, std::string(dosName) + ": path not found");
        dir = *found;
    }
    return dir / name;
}

// Counts from 1, starting now: with k = 5, a replace passes Open, Write, Flush and Close and fails
// at Rename. Only that one count fails, so the operations after it go through; k = 0 turns it off.
void Files::failOperation(int k, FileFault fault) {
    opCount_ = 0;
    failAt_ = k;
    failFault_ = fault;
}

// The kind of operation plays no part, only its place in the count.
void Files::step(FileOp, const std::string& what) {
    ++opCount_;
    if (failAt_ != 0 && opCount_ == failAt_)
        throw FileError(failFault_, what + ": injected failure");
}

std::string Files::readAll(std::string_view dosName) {
    const fs::path path = resolveExisting(dosName);
    const std::string what(dosName);
    step(FileOp::Open, what);
    Fd fd(::open(path.c_str(), O_RDONLY));
    if (fd.get() < 0) fail(what);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(what);
    if (S_ISDIR(st.st_mode)) throw FileError(FileFault::IoError, what + ": is a directory");
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes)
        throw FileError(FileFault::TooLarge, what + ": file too large");
    step(FileOp::Read, what);
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(what);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
        // Checked again on the bytes really read, as the file may grow after the fstat.
        if (bytes.size() > kMaxFileBytes)
            throw FileError(FileFault::TooLarge, what + ": file too large");
    }
    step(FileOp::Close, what);
    if (::close(fd.release()) != 0) fail(what);
    return bytes;
}

void Files::replace(std::string_view dosName, std::string_view bytes) {
    const fs::path target = pathForWriting(dosName);
    const std::string what(dosName);
    std::error_code ec;
    if (fs::is_directory(target, ec))
        throw FileError(FileFault::IoError, what + ": is a directory");
    std::string tmpl =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    step(FileOp::Open, what);
    // mkstemp writes the random characters into tmpl itself, so tmp is copied from it only
    // afterwards.
    Fd fd(::mkstemp(tmpl.data()));
    if (fd.get() < 0) fail(what);
    const fs::path tmp = tmpl;
    try {
        struct stat st {};
        // mkstemp makes the file private to its owner, so the mode is set by hand: that of the old
        // file, or for a new one 0666 less the umask, which is 0644 with a umask of 022.
        mode_t mode = 0644;
        if (::stat(target.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            // The umask can be read only by setting it, so it is put back at once.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd.get(), mode);
        writeStep([&] { step(FileOp::Write, what); }, fd.get(), bytes, what);
        step(FileOp::Flush, what);
        if (::fsync(fd.get()) != 0) fail(what);
        step(FileOp::Close, what);
        if (::close(fd.release()) != 0) fail(what);
        // Last in the try: until the rename the target is untouched, and the catch has only the
        // temporary to remove.
        step(FileOp::Rename, what);
        if (::rename(tmp.c_str(), target.c_str()) != 0) fail(what);
    } catch (...) {
        ::unlink(tmp.c_str());
        throw;
    }
    syncDirectory(target.parent_path());
    // Now that the target is there, isLeftTemporary also knows the temporaries of a crash that
    // came before the file first existed.
    removeLeftTemporaries(target.parent_path());
}

void Files::truncateAndAppend(std::string_view dosName, std::uint64_t keep,
                              std::string_view bytes) {
    const fs::path path = resolveExisting(dosName);
    const std::string what(dosName);
    step(FileOp::Open, what);
    Fd fd(::open(path.c_str(), O_WRONLY));
    if (fd.get() < 0) fail(what);
    // While this is false the file still has its old length, and the catch leaves it alone.
    bool cut = false;
    try {
        if (::ftruncate(fd.get(), static_cast<off_t>(keep)) != 0) fail(what);
        cut = true;
        // ftruncate does not move the file position, which is still 0 after the open.
        if (::lseek(fd.get(), static_cast<off_t>(keep), SEEK_SET) < 0) fail(what);
        // If 200 bytes are to follow keep = 300 and the write stops after 100, the file holds 400
        // bytes and the catch cuts it back to 300.
        writeStep([&] { step(FileOp::Write, what); }, fd.get(), bytes, what);
        step(FileOp::Flush, what);
        if (::fsync(fd.get()) != 0) fail(what);
        step(FileOp::Close, what);
        if (::close(fd.release()) != 0) fail(what);
    } catch (const FileError&) {
        // The caller counts only the first `keep` bytes after a failure, so
        // they are all the file keeps: no half line stays behind.
        if (cut && ::truncate(path.c_str(), static_cast<off_t>(keep)) == 0) {
            // Opened again by path, since fd may already have been given up for the close.
            const int again = ::open(path.c_str(), O_WRONLY);
            if (again >= 0) {
                ::fsync(again);
                ::close(again);
            }
        }
        throw;
    }
}

std::string Files::readRecord(std::string_view dosName, int n) {
    const fs::path path = resolveExisting(dosName);
    const std::string what(dosName);
    step(FileOp::Open, what);
    Fd fd(::open(path.c_str(), O_RDONLY));
    if (fd.get() < 0) fail(what);
    step(FileOp::Read, what);
    std::string record(128, '\0');
    // Records count from 1: record 3 starts at byte 256. An n below 1 gives a negative offset,
    // which pread refuses.
    const off_t offset = static_cast<off_t>(n - 1) * 128;
    size_t done = 0;
    while (done < record.size()) {
        const ssize_t got = ::pread(fd.get(), record.data() + done, record.size() - done,
                                    offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(what);
        }
        // In a file of 300 bytes, record 3 gives 44 bytes and then none: a record cut short is an
        // error and is not padded.
        if (got == 0) throw FileError(FileFault::IoError, what + ": record beyond the end");
        done += static_cast<size_t>(got);
    }
    step(FileOp::Close, what);
    if (::close(fd.release()) != 0) fail(what);
    return record;
}

// record128 has to be 128 bytes long, as that is how much is saved for putting back.
void Files::writeRecord(std::string_view dosName, int n, std::string_view record128) {
    const fs::path path = resolveExisting(dosName);
    const std::string what(dosName);
    step(FileOp::Open, what);
    Fd fd(::open(path.c_str(), O_RDWR));
    if (fd.get() < 0) fail(what);
    const off_t offset = static_cast<off_t>(n - 1) * 128;
    // The bytes that the record replaces, put back when the write fails, so
    // that a failed write never leaves a record that is half old, half new.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(what);
    std::string old;
    // In a file of 300 bytes, record 3 saves the 44 bytes from 256 on. A record that starts at or
    // past the end saves none, and the old size alone undoes its write.
    if (st.st_size > offset) {
        old.resize(static_cast<size_t>(std::min<off_t>(st.st_size - offset, 128)));
        if (::pread(fd.get(), old.data(), old.size(), offset) != static_cast<ssize_t>(old.size()))
            fail(what);
    }
    try {
        writeStep([&] { step(FileOp::Write, what); }, fd.get(), record128, what, offset);
        step(FileOp::Flush, what);
        if (::fsync(fd.get()) != 0) fail(what);
        step(FileOp::Close, what);
        if (::close(fd.release()) != 0) fail(what);
    } catch (const FileError&) {
        const int again = ::open(path.c_str(), O_WRONLY);
        if (again >= 0) {
            // The old bytes go back first, then the old size takes off what the write added: 64
            // bytes written at the end of a file of 256 are cut away again. The first failure is
            // thrown on, however this turns out.
            if (::pwrite(again, old.data(), old.size(), offset) ==
                    static_cast<ssize_t>(old.size()) &&
                ::ftruncate(again, st.st_size) == 0)
                ::fsync(again);
            ::close(again);
        }
        throw;
    }
}

}  // namespace bvl
