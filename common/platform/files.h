// Files by their DOS names, over the host directories of the drive map.
//
// BVL_DRIVE_A .. BVL_DRIVE_Z name the host directory that is the root of each
// drive letter. Without them, C: is the working directory and every other
// drive is not ready. `B:\STOCKS\IBMD.DAT` is <root of B>/STOCKS/IBMD.DAT and
// `B:IBMD.DAT` is in the drive's current directory: its root, except for C:
// when BVL_DRIVE_C is set and the working directory lies inside that root,
// where the working directory is C:'s current directory (as after CD \STOCKS
// on DOS). Names are
// matched without regard to case; a name longer than eight characters before
// its extension is also looked for under its first eight, as DOS stored it.
// New files get the name as the system spells it.
//
// Every operation opens its file, does its work and closes it again. Writes
// that replace a file go to a temporary file in the same directory, flushed
// and renamed over the old one, so a failure part-way leaves the old file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace bvl {

enum class FileOp { Open, Read, Write, Flush, Close, Rename };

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
    std::filesystem::path resolveExisting(std::string_view dosName) const;
    bool exists(std::string_view dosName) const;

    // The whole file; throws FileError (missing file, read error, over 64 MiB).
    std::string readAll(std::string_view dosName);
    // Replaces the file (or creates it) with these bytes, crash-safely.
    void replace(std::string_view dosName, std::string_view bytes);
    // Cuts the existing file to its first `keep` bytes, then appends `bytes`
    // and flushes.
    void truncateAndAppend(std::string_view dosName, std::uint64_t keep, std::string_view bytes);
    // Record n (from 1) of a file of 128-byte records; throws FileError when
    // the file is missing or too short to hold it.
    std::string readRecord(std::string_view dosName, int n);
    // Writes record n (from 1) in place in an existing file, and flushes.
    void writeRecord(std::string_view dosName, int n, std::string_view record128);

    // Fault injection for tests: operation number `k` (counting from 1 after
    // this call) fails with `fault`. k = 0 turns it off. operationCount()
    // gives the operations counted since the last call.
    void failOperation(int k, FileFault fault = FileFault::IoError);
    int operationCount() const { return opCount_; }

  private:
    struct Location {
        std::filesystem::path root;
        std::vector<std::string> parts;  // directory parts and the file name
    };
    Location locate(std::string_view dosName) const;
    std::optional<std::filesystem::path> findExisting(const Location& loc) const;
    std::filesystem::path pathForWriting(std::string_view dosName) const;
    void step(FileOp op, const std::string& what);  // counts, and fails when told

    std::map<char, std::filesystem::path> drives_;
    std::vector<std::string> currentOfC_;
    std::function<void()> beforeWork_;
    int opCount_ = 0;
    int failAt_ = 0;
    FileFault failFault_ = FileFault::IoError;
};

}  // namespace bvl
