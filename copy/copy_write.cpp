#include "copy_write.h"

#include <string>

#include "database.h"
#include "short_names.h"
#include "text.h"

namespace bvl {

namespace {

// Another entry of the directory whose datablock file has this name, or a
// line behind the count that names the file (its quotes are kept as they
// stand, the line with them).
bool nameTaken(const StockDirectory& directory, const DirectoryEntry& entry) {
    const std::string own = entryFileName(entry).value();
    if (uncountedLineNames(directory, own)) return true;
    for (const auto& other : directory.entries) {
        if (other.ticker == entry.ticker && other.period == entry.period) continue;
        const auto name = entryFileName(other);
        if (name && sameLetters(*name, own)) return true;
    }
    return false;
}

}  // namespace

CopyOutcome writeCopy(Files& files, std::string_view prefix, const CopyInHand& copy,
                      StockDirectory* saved, const ChangeContext& changes) {
    const DirectoryEntry& entry = copy.entry;
    if (!entryFileName(entry, prefix)) return CopyOutcome::DiskError;
    auto change = DatabaseChange::begin(files, std::string(prefix), "BVLXFER", changes);
    if (!change) {
        if (change.error() == DatabaseFault::InUse) return CopyOutcome::InUse;
        if (change.error() == DatabaseFault::ChangedSince) return CopyOutcome::ChangedSince;
        return CopyOutcome::DiskError;
    }
    StockDirectory& target = change->directory();
    if (nameTaken(target, entry)) return CopyOutcome::NameTaken;
    const StockDirectory before = target;
    if (!insertEntry(target, entry)) return CopyOutcome::DirectoryFull;
    // Rehearsed first (run() does so), so that the journal holds every step
    // from its first flush on. A file that only DOS's short name finds, and
    // that the new entry would hide, gets its full name first (it may even
    // be the name the new file takes).
    const auto done = change->run([&]() -> Result<Done, DatabaseFault> {
        if (!renameAmbiguousShortNames(*change, before)) return DatabaseFault::DiskError;
        return change->writeDatablock(entry, copy.datablock);
    });
    if (!done) return CopyOutcome::DiskError;
    if (!change->commit()) return CopyOutcome::DiskError;
    if (saved) *saved = change->directory();
    return CopyOutcome::Copied;
}

}  // namespace bvl
