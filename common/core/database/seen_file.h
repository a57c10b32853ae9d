// The read cache of a change: each datablock file as the change has read it
// under its lock, or as its own write left it, with what was worked out
// from its bytes, so that a file is read once and worked on once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database_files.h"
#include "files.h"
#include "journal.h"
#include "stock_database.h"

namespace bvl {

// The size above which a file read (or rehearsed) is held only until the
// next such one.
constexpr size_t kHeldLargeBytes = 1 << 20;

// A datablock file as the change has read it under its lock, or as its own
// write left it.
struct SeenFile {
    std::string stored;  // its name as it stands in the directory
    NameLookup lookup = NameLookup::Full;
    std::string bytes;
    // As it was read; none for the change's own write, whose file is read
    // again before another touch.
    std::optional<FileIdentity> identity;
    std::filesystem::path host;  // where it was read
    // The check of the file (State::checks) that last found it as `bytes`.
    std::uint64_t checkedAt = 0;
    // Worked out from `bytes` once: the plan of adding quotes to it for an
    // entry.
    struct Planned {
        DirectoryEntry entry;
        std::vector<QuoteRecord> quotes;
        AppendPlan plan;
    };
    std::shared_ptr<const Planned> planned = {};
    // Its header (none: it does not read), and its newest quotes for a count
    // of quotes held, each read once.
    std::shared_ptr<const std::optional<DatablockHeader>> header = {};
    struct Newest {
        int quoteCount;
        size_t count;
        std::optional<std::vector<QuoteRecord>> quotes;
    };
    std::shared_ptr<const Newest> newest = {};
    std::string digest = {};  // of `bytes`, once asked for

    // Takes up what was worked out from the same bytes elsewhere.
    void takeUpWorked(const SeenFile& other) {
        if (other.bytes != bytes) return;
        planned = other.planned;
        header = other.header;
        newest = other.newest;
        if (digest.empty()) digest = other.digest;
    }

    const std::string& bytesDigest() {
        if (digest.empty()) digest = contentDigest(bytes);
        return digest;
    }
};

// Makes room for a file of `incoming` bytes among those held: one over
// kHeldLargeBytes lets go of any other such.
void holdAtMostOneLarge(std::map<std::string, SeenFile>& held, size_t incoming);

// The name under which the entry's datablock file stands in the directory,
// or the full name for a file still to be made; `lookup` becomes how it is
// found.
std::string storedDatablockName(Files& files, const std::string& prefix,
                                const StockDirectory& directory, const DirectoryEntry& entry,
                                NameLookup& lookup);

// The key of the entry's file among those held: its DOS name, and how it is
// looked up.
std::string seenKey(const std::string& prefix, const DirectoryEntry& entry, NameLookup lookup);

}  // namespace bvl
