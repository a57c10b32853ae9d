#include "short_names.h"

#include <string>

namespace bvl {

Result<Done, DatabaseFault> renameAmbiguousShortNames(DatabaseChange& change,
                                                      const StockDirectory& before) {
    Files& files = change.files();
    const std::string& prefix = change.prefix();
    const StockDirectory& after = change.directory();
    for (const auto& entry : before.entries) {
        if (datablockLookup(before, entry) != NameLookup::AlsoEightCharacter) continue;
        if (datablockLookup(after, entry) != NameLookup::Full) continue;
        const std::string full = entryFileName(entry).value();
        // A file under the full name is found without the short one.
        if (files.exists(prefix + full)) continue;
        if (!files.exists(prefix + full, NameLookup::AlsoEightCharacter)) continue;
        std::string stored;
        std::string bytes;
        try {
            stored = files.storedName(prefix + full, NameLookup::AlsoEightCharacter);
            bytes = files.readAll(prefix + full, NameLookup::AlsoEightCharacter);
        } catch (const FileError& error) {
            return databaseFaultOf(error);
        }
        // The new name first: a change cut short in between leaves both,
        // and its rollback removes the new one.
        if (auto put = change.putFile(full, bytes); !put) return put;
        if (auto removed = change.putFile(stored, std::nullopt); !removed) return removed;
    }
    return Done{};
}

}  // namespace bvl
