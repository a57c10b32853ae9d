#include "copy_write.h"

#include <string>

#include "database.h"

namespace bvl {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto upper = [](char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; };
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Another entry of the directory whose datablock file has this name.
bool nameTaken(const StockDirectory& directory, const DirectoryEntry& entry) {
    const std::string own = datablockFileName("", entry.ticker, entry.period).value();
    for (const auto& other : directory.entries) {
        if (other.ticker == entry.ticker && other.period == entry.period) continue;
        const auto name = datablockFileName("", other.ticker, other.period);
        if (name && sameName(*name, own)) return true;
    }
    return false;
}

}  // namespace

CopyOutcome writeCopy(Files& files, std::string_view prefix, const CopyInHand& copy,
                      StockDirectory* saved) {
    const DirectoryEntry& entry = copy.entry;
    if (!datablockFileName(prefix, entry.ticker, entry.period)) return CopyOutcome::DiskError;
    auto change = DatabaseChange::begin(files, std::string(prefix), "BVLXFER");
    if (!change)
        return change.error() == DatabaseFault::InUse ? CopyOutcome::InUse : CopyOutcome::DiskError;
    StockDirectory& target = change->directory();
    if (nameTaken(target, entry)) return CopyOutcome::NameTaken;
    if (!insertEntry(target, entry)) return CopyOutcome::DirectoryFull;
    if (!change->writeDatablock(entry, copy.datablock)) return CopyOutcome::DiskError;
    if (!change->commit()) return CopyOutcome::DiskError;
    if (saved) *saved = change->directory();
    return CopyOutcome::Copied;
}

}  // namespace bvl
