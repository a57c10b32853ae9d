// What reaches the disk, as the C library sees it: this test program stands in
// for write, fsync, fdatasync and rename (and their relatives), passes every
// call on, and while a SyncProbe lives notes which files were written, which
// were flushed since, and what was renamed over what. So a test can tell that
// a replaced file's new bytes were on the disk before they took its name,
// whatever code does the writing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bvl::test {

struct RenameSeen {
    std::filesystem::path from;
    std::filesystem::path to;
    bool fromFlushed = false;    // every byte written to `from` was flushed before the rename
    bool folderFlushed = false;  // the folder of `to` was flushed after it (set later)
};

class SyncProbe {
  public:
    SyncProbe();
    ~SyncProbe();
    SyncProbe(const SyncProbe&) = delete;
    SyncProbe& operator=(const SyncProbe&) = delete;

    std::vector<RenameSeen> renames() const;
    // Files written since the probe began whose last bytes were not flushed.
    std::vector<std::filesystem::path> unflushed() const;
    // From now on (while the probe lives), the flush of a directory fails
    // with this errno, as on a file system that cannot flush directories
    // (EINVAL) or a disk that fails (EIO); 0: flushes go through.
    void failDirectoryFlushes(int error);
};

}  // namespace bvl::test
