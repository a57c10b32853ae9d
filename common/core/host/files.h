// Files by their DOS names, over the host directories of the drive map.
//
// BVL_DRIVE_A .. BVL_DRIVE_Z name the host directory that is the root of each
// drive letter. Without them, C: is the working directory and every other
// drive is not ready. `B:\STOCKS\IBMD.DAT` is <root of B>/STOCKS/IBMD.DAT and
// `B:IBMD.DAT` is in the drive's current directory: its root, except for C:
// when BVL_DRIVE_C is set and the working directory lies inside that root,
// where the working directory is C:'s current directory (as after CD \STOCKS
// on DOS). Names are matched without regard to case; a caller that knows the
// name cannot be another file's may also ask for the first eight characters
// before the extension, as DOS stored a long name. New files get the name as
// the system spells it.
//
// Every operation opens its file, does its work and closes it again. Writes
// that replace a file go to a temporary file in the same directory, flushed
// and renamed over the old one, so a failure part-way leaves the old file.
// Nothing is written through a symbolic link or into anything but a regular
// file, a file without write permission is never replaced, and no read
// blocks on a FIFO or a device.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "descriptors.h"
#include "errors.h"

namespace bvl {

// Flush is a file's; FlushDirectory the flush of a directory, so that the
// names made in it reach the disk.
enum class FileOp { Open, Read, Write, Flush, Close, Rename, Remove, Lock, FlushDirectory };

// How a name is looked up: the full name only (without regard to case), or
// also under the eight-character form DOS stored a longer name as.
enum class NameLookup { Full, AlsoEightCharacter };

enum class LockKind { Shared, Exclusive };

// Whether a replace flushes its file's directory at once (and removes the
// temporary files that replaces cut short left there), or leaves that to a
// later flushDirectory: a change that replaces several files of one
// directory flushes it once, before it relies on the renames.
enum class DirectoryFlush { Now, Later };

// Which file a name stands for and how it stands, as the file system tells
// it: two equal identities are the same file, not written in between (to the
// resolution of the file system's clock: a write of the same size in the same
// tick of it goes unseen).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// An advisory lock on a directory, held until destroyed. The descriptor is
// closed on exec, so a lock never passes to the next program.
class DirectoryLock {
  public:
    DirectoryLock() = default;
    explicit DirectoryLock(int fd) : fd_(fd) {}
    DirectoryLock(DirectoryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();
    bool held() const { return fd_ >= 0; }
    // Turns an exclusive lock into a shared one.
    void share();

  private:
    int fd_ = -1;
};

// What every file operation of Files passes through: each operation before
// it does its work, and the write of its bytes. Without one, an operation
// just does its work. Tests put their own in to count the operations and to
// make one fail, or end the process, there (tests/support/counting_files.h).
class FileOperations {
  public:
    virtual ~FileOperations() = default;
    // Before the operation `op` on the DOS file `name`; may throw FileError.
    virtual void before(FileOp op, const std::string& name) = 0;
    // The write of `bytes` to `name`, done by calling `write` with the bytes
    // to put down (all of them, for a write that does its work).
    virtual void write(const std::string& name, std::string_view bytes,
                       const std::function<void(std::string_view)>& write) = 0;
    // Right before the flush of the open file or directory `fd` asks the
    // disk to keep it (after `before` let the operation go on).
    virtual void flushing(int fd) { static_cast<void>(fd); }
};

class Files {
  public:
    // The drive map from the environment (BVL_DRIVE_A .. BVL_DRIVE_Z).
    static Files fromEnvironment();
    // An explicit drive map; C: is the working directory unless mapped.
    explicit Files(std::map<char, std::filesystem::path> drives);
    // Makes a directory below C:'s root (given as host path parts) the current
    // directory of C:, where names without a leading backslash are found.
    void setCurrentDirectoryOfC(std::vector<std::string> parts) { currentOfC_ = std::move(parts); }
    // Run at the start of every file operation, so that the screen shows what
    // the program has written before work that can take time begins.
    void setBeforeWork(std::function<void()> hook) { beforeWork_ = std::move(hook); }

    // The host path of an existing file or directory; throws FileError.
    std::filesystem::path resolveExisting(std::string_view dosName,
                                          NameLookup lookup = NameLookup::Full) const;
    bool exists(std::string_view dosName, NameLookup lookup = NameLookup::Full) const;
    // The name of an existing file as it stands in its directory (its case,
    // or its eight-character form); throws FileError.
    std::string storedName(std::string_view dosName, NameLookup lookup = NameLookup::Full) const;
    // The host directory that a database prefix ("C:", "B:\", "C:\STOCKS\")
    // names; throws FileError when it is not there.
    std::filesystem::path directoryOf(std::string_view prefix) const;
    // Where a DOS name is looked for, for the messages that tell the user
    // what to set: the host directory, as absolute as it can be made, and
    // what made it that one, e.g. "/run/c/STOCKS (the current directory;
    // drive C: is BVL_DRIVE_C=/run/c)". Never throws.
    std::string whereIs(std::string_view dosName) const;

    // The whole file; throws FileError (missing file, not a regular file,
    // read error, over 64 MiB).
    std::string readAll(std::string_view dosName, NameLookup lookup = NameLookup::Full);
    // The same for the file at a host path that resolveExisting gave for
    // `dosName`, with the identity of the file as it was opened.
    std::string readAllAt(const std::filesystem::path& path, std::string_view dosName,
                          FileIdentity& read);
    // The identity of the regular file at a host path that resolveExisting
    // gave; nothing when there is none (or something else stands there).
    static std::optional<FileIdentity> identityAt(const std::filesystem::path& path);
    // Replaces the file (or creates it) with these bytes, crash-safely. An
    // existing file must be a regular file that may be written.
    void replace(std::string_view dosName, std::string_view bytes,
                 NameLookup lookup = NameLookup::Full, DirectoryFlush flush = DirectoryFlush::Now);
    // A replace in two steps: its temporary file written (and on its way to
    // the disk) by prepareReplace, then flushed and renamed into place by
    // completeReplace. Several prepared before their flushes reach the disk
    // together. One not completed is removed when it goes.
    class PreparedReplace {
      public:
        PreparedReplace() = default;
        PreparedReplace(PreparedReplace&& other) noexcept;
        PreparedReplace& operator=(PreparedReplace&& other) noexcept;
        ~PreparedReplace();
        // Its temporary file is open, written and not yet put in place.
        bool held() const { return fd_.get() >= 0; }

      private:
        friend class Files;
        void discard();
        Fd fd_;
        std::filesystem::path tmp_;  // empty once renamed or removed
        std::filesystem::path target_;
        std::string what_;
    };
    PreparedReplace prepareReplace(std::string_view dosName, std::string_view bytes,
                                   NameLookup lookup = NameLookup::Full);
    // Puts a prepared replace in place of the file that `dosName` finds now;
    // false (nothing done) when that is not the file it was prepared for.
    // Throws FileError; the temporary file then goes.
    bool completeReplace(PreparedReplace& prepared, std::string_view dosName,
                         NameLookup lookup = NameLookup::Full,
                         DirectoryFlush flush = DirectoryFlush::Now);
    // Flushes the directory a database prefix names (the renames made in it
    // reach the disk), and removes what replaces cut short left there; gives
    // the names the directory held then, from the one look it took at it.
    // Throws FileError when the flush fails.
    std::vector<std::string> flushDirectory(std::string_view prefix);
    // Cuts the existing file to its first `keep` bytes, then appends `bytes`
    // and flushes (unless `flush` is false); a failure cuts it back to `keep`.
    void truncateAndAppend(std::string_view dosName, std::uint64_t keep, std::string_view bytes,
                           NameLookup lookup = NameLookup::Full, bool flush = true);
    // A file written and not flushed yet, still open, its bytes on their way
    // to the disk: flushWritten takes it there. One that goes unflushed is
    // closed (a change put back needs no flush of it).
    struct Unflushed {
        Fd fd;
        std::string what;
    };
    // The same cut and append, not flushed: several files written so flush
    // together, each flush finding its bytes already written out.
    Unflushed truncateAndAppendUnflushed(std::string_view dosName, std::uint64_t keep,
                                         std::string_view bytes,
                                         NameLookup lookup = NameLookup::Full);
    // Flushes and closes a file written unflushed; throws FileError.
    void flushWritten(Unflushed& file);
    // A second name in the same directory for an existing regular file (a
    // hard link), so that its bytes stay when the file is replaced; false
    // where the file system does not allow it.
    bool link(std::string_view dosName, std::string_view linkName);
    // Renames a file over another in the same directory, and flushes the
    // directory.
    void renameOver(std::string_view fromDosName, std::string_view toDosName);
    // Adds bytes at the end of the file, creating it when missing, and flushes.
    // `exactName`: the file's own name is taken as given, not looked for
    // under another case.
    void append(std::string_view dosName, std::string_view bytes, bool exactName = false);
    // Removes the file when it is there (and, with `flush`, the removal
    // reaches the disk); false when there was none. `exactName`: the file's
    // own name is taken as given, not looked for under another case.
    bool remove(std::string_view dosName, bool flush = true, bool exactName = false);
    // Removes what replaces cut short by a crash left in the directory that
    // a database prefix names: only this system's marked temporary files of
    // processes that are gone.
    void removeLeftTemporaries(std::string_view prefix);
    // Locks the directory a database prefix names, waiting at most `wait`
    // for a lock that another process holds; throws FileError with
    // FileFault::InUse when it stays held.
    DirectoryLock lock(std::string_view prefix, LockKind kind, std::chrono::milliseconds wait);
    // How long a program waits for another program's lock on a database
    // before it says the database is in use.
    std::chrono::milliseconds lockWait() const { return lockWait_; }
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    // Record n (from 1) of a file of 128-byte records; throws FileError when
    // the file is missing or too short to hold it.
    std::string readRecord(std::string_view dosName, int n);
    // Writes record n (from 1) in place in an existing file, and flushes.
    void writeRecord(std::string_view dosName, int n, std::string_view record128);

    // An operation as the file operations are told of it: what it does and
    // the DOS name it works on.
    struct Operation {
        FileOp op;
        std::string name;
    };
    // What the operations pass through from now on (not owned; nothing: none).
    void setOperations(FileOperations* operations) { operations_ = operations; }

  private:
    struct Location {
        std::filesystem::path root;
        std::vector<std::string> parts;  // directory parts and the file name
    };
    Location locate(std::string_view dosName) const;
    std::optional<std::filesystem::path> findExisting(const Location& loc, NameLookup lookup) const;
    std::filesystem::path pathForWriting(std::string_view dosName, NameLookup lookup) const;
    // The file's name as given in its (existing) directory: nothing, or for
    // pathAsGiven a FileError, when the directory is not there.
    std::optional<std::filesystem::path> inDirectoryAsGiven(const Location& loc) const;
    std::filesystem::path pathAsGiven(std::string_view dosName) const;
    // Tells the file operations of an operation before it does its work.
    void step(FileOp op, const std::string& what);
    // The write of an operation, at `offset` or at the file position when it
    // is negative, through the file operations.
    void countedWrite(int fd, std::string_view bytes, const std::string& what,
                      std::int64_t offset = -1);
    // The cut and append of truncateAndAppend, the file left open; a failure
    // cuts it back to `keep`.
    // Flushes a prepared replace and renames it over its file, the file's
    // directory flushed unless `flush` is Later.
    void putInPlace(PreparedReplace& prepared, DirectoryFlush flush);
    // Flushes a file's descriptor through the file operations; throws.
    void flushFile(int fd, const std::string& what);
    // Flushes the host directory `dir` (`what`: its DOS name) so that the
    // names made in it reach the disk; throws FileError when the flush
    // fails. A file system that cannot flush a directory at all (fsync
    // gives EINVAL) keeps its names as it can: that is no failure.
    void flushDirectoryAt(const std::filesystem::path& dir, const std::string& what);
    Fd cutAndAppend(const std::filesystem::path& path, std::uint64_t keep, std::string_view bytes,
                    const std::string& what);

    std::map<char, std::filesystem::path> drives_;
    bool cIsWorkingDirectory_ = false;  // C: was not mapped: the working directory
    std::vector<std::string> currentOfC_;
    std::function<void()> beforeWork_;
    FileOperations* operations_ = nullptr;
    std::chrono::milliseconds lockWait_{3000};
};

// A file's bytes, or nothing when there is no such file; any other fault is
// thrown as readAll throws it.
std::optional<std::string> bytesIfThere(Files& files, const std::string& name);

}  // namespace bvl
