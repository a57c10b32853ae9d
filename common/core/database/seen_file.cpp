#include "seen_file.h"

#include "change_state.h"

namespace bvl {

void holdAtMostOneLarge(std::map<std::string, SeenFile>& held, size_t incoming) {
    if (incoming > kHeldLargeBytes)
        std::erase_if(held,
                      [](const auto& file) { return file.second.bytes.size() > kHeldLargeBytes; });
}

std::string storedDatablockName(Files& files, const std::string& prefix,
                                const StockDirectory& directory, const DirectoryEntry& entry,
                                NameLookup& lookup) {
    const std::string full = entryFileName(entry).value();
    lookup = datablockLookup(directory, entry);
    if (files.exists(prefix + full, lookup)) return files.storedName(prefix + full, lookup);
    lookup = NameLookup::Full;
    return full;
}

std::string seenKey(const std::string& prefix, const DirectoryEntry& entry, NameLookup lookup) {
    std::string key = prefix + entryFileName(entry).value();
    if (lookup == NameLookup::AlsoEightCharacter) key += '\t';
    return key;
}

// The entry's datablock file as it stands now: the bytes read before when its
// identity shows it unchanged since, read again otherwise. Only read, a file
// checked since the work began is not checked again; to be touched, it is,
// right before the touch. Throws FileError (NotFound for a file that is not
// there).
SeenFile& DatabaseChange::State::seenDatablock(const DirectoryEntry& entry, SeenFor why) {
    State& s = *this;
    const NameLookup asked = datablockLookup(s.directory, entry);
    const std::string key = seenKey(s.prefix, entry, asked);
    if (s.rehearsing)
        if (auto it = s.rehearsed.find(key); it != s.rehearsed.end()) return it->second;
    if (auto it = s.seen.find(key); it != s.seen.end()) {
        SeenFile& held = it->second;
        // A rehearsal takes the files as read: what it works out is checked
        // where the work itself reads them.
        if (s.rehearsing) return held;
        if (why == SeenFor::Reading && held.checkedAt == s.checks) return held;
        if (held.identity) {
            const auto now = Files::identityAt(held.host);
            if (now && *now == *held.identity) {
                held.checkedAt = s.checks;
                return held;
            }
        }
        s.seen.erase(it);
    }
    SeenFile file;
    file.lookup = asked;
    file.host = s.files.resolveExisting(s.prefix + entryFileName(entry).value(), asked);
    file.stored = file.host.filename().string();
    FileIdentity identity;
    file.bytes = s.files.readAllAt(file.host, s.prefix + file.stored, identity);
    file.identity = identity;
    file.checkedAt = s.checks;
    // A datablock is a few kilobytes; a damaged one may be many megabytes,
    // and only one such is held at a time.
    holdAtMostOneLarge(s.seen, file.bytes.size());
    return s.seen[key] = std::move(file);
}

}  // namespace bvl
