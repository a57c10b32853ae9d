#include "copy_write.h"

#include <optional>
#include <string>

namespace bvl {

namespace {

// The bytes of the datablock file that the target's entry describes, kept to
// be put back. Nothing when the entry names no file (it is missing). A file
// that is there but cannot be read cannot be put back: that is a failure.
struct Backup {
    bool ok = true;
    std::optional<std::string> bytes;
};

Backup backupOf(Files& files, const std::string& name) {
    try {
        return {true, files.readAll(name)};
    } catch (const FileError& error) {
        if (error.fault() == FileFault::NotFound) return {true, std::nullopt};
        return {false, std::nullopt};
    }
}

}  // namespace

CopyOutcome writeCopy(Files& files, std::string_view prefix, StockDirectory& target,
                      const CopyInHand& copy) {
    const DirectoryEntry& entry = copy.entry;
    const auto name = datablockFileName(prefix, entry.ticker, entry.period);
    if (!name) return CopyOutcome::DiskError;
    StockDirectory working = target;
    const bool replacing = findEntry(target, entry.ticker, entry.period).has_value();
    if (!insertEntry(working, entry)) return CopyOutcome::DirectoryFull;

    Backup backup;
    if (replacing) {
        backup = backupOf(files, *name);
        if (!backup.ok) return CopyOutcome::DiskError;
    }
    if (!writeDatablock(files, prefix, entry.ticker, entry.period, copy.datablock))
        return CopyOutcome::DiskError;
    if (!saveDirectory(files, prefix, working)) {
        if (backup.bytes) {
            try {
                files.replace(*name, *backup.bytes);
            } catch (const FileError&) {
                // Nothing more can be done here; the failure is reported.
            }
        }
        return CopyOutcome::DiskError;
    }
    target = std::move(working);
    return CopyOutcome::Copied;
}

}  // namespace bvl
