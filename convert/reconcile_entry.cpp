/*
 * Decides whether a directory entry that no longer matches its datablock file can be rebuilt from
 * that file's bytes. reconcileEntry reads the file once and passes the same bytes to
 * entryAfterRewrite, which rules out one case after another and builds a new entry only when none
 * applies. Nothing is written to disk here; the caller's entry changes in memory alone.
 */
#include "reconcile_entry.h"

#include <string>

namespace bvl {

namespace {

// With these bounds capacity - headroom is at least 50 - 20 = 30, so the count given to the parser
// stays positive.
constexpr int kLeastCapacity = 50;
constexpr int kMostHeadroom = 20;

// The entry describes the file: its counted quotes read, and the last of
// them carries the entry's lastDate.
bool readsAsItStands(const DirectoryEntry& entry, std::string_view bytes) {
    const auto block = parseDatablock(bytes, entry.quoteCount);
    if (!block) return false;
    if (block->quotes.empty()) return true;
    return block->quotes.back().date == entry.lastDate;
}

// Writes the parsed block out again, so that comparing it with the bytes also catches trailing
// data and a different layout, which parsing alone may let through.
std::string textOf(const Datablock& block) {
    std::string text = headerLine(block.header);
    for (const auto& quote : block.quotes) text += quoteLine(quote);
    return text;
}

}  // namespace

std::optional<DirectoryEntry> entryAfterRewrite(const DirectoryEntry& entry,
                                                std::string_view bytes) {
    if (entry.lastDate == kNoQuotesDate || entry.quoteCount <= 0 || entry.quoteCount > kMaxQuotes)
        return std::nullopt;
    if (readsAsItStands(entry, bytes)) return std::nullopt;
    const auto header = parseDatablock(bytes, 0);
    if (!header) return std::nullopt;
    // A rewrite writes capacity and headroom as it used them.
    const int capacity = header->header.capacity;
    const int headroom = header->header.headroom;
    if (capacity < kLeastCapacity || capacity > kMaxQuotes) return std::nullopt;
    if (headroom < 0 || headroom > kMostHeadroom) return std::nullopt;
    const int kept = capacity - headroom;
    const auto block = parseDatablock(bytes, kept);
    if (!block || textOf(*block) != bytes) return std::nullopt;

    const auto& quotes = block->quotes;
    // Equal dates fail too, so lastDate can match one quote at most.
    for (size_t i = 1; i < quotes.size(); ++i)
        if (!(quotes[i - 1].date < quotes[i].date)) return std::nullopt;
    size_t at = 0;
    while (at < quotes.size() && quotes[at].date != entry.lastDate) ++at;
    if (at + 1 >= quotes.size()) return std::nullopt;  // missing, or nothing added
    // With capacity 100 and headroom 10, kept is 90. If lastDate is at index 88, oldKept is 89 and
    // added is 1: an entry of 100 quotes passes (101 > 100), one of 95 does not (96 fits).
    const int oldKept = static_cast<int>(at) + 1;      // old quotes still in the file
    const int added = kept - oldKept;
    if (oldKept > entry.quoteCount) return std::nullopt;
    if (entry.quoteCount + added <= capacity) return std::nullopt;  // an append, not a rewrite
    if (entry.firstDate > quotes.front().date) return std::nullopt;

    DirectoryEntry rebuilt = entry;
    rebuilt.quoteCount = kept;
    rebuilt.firstDate = quotes.front().date;
    rebuilt.lastDate = quotes.back().date;
    return rebuilt;
}

std::optional<ReconciledRead> reconcileEntry(Files& files, std::string_view prefix,
                                             DirectoryEntry& entry) {
    const auto name = datablockFileName(prefix, entry.ticker, entry.period);
    if (!name) return std::nullopt;
    std::string bytes;
    try {
        bytes = files.readAll(*name);
    } catch (const FileError&) {
        return std::nullopt;
    }
    const auto header = parseDatablock(bytes, 0);
    if (!header) return std::nullopt;
    // The entry is copied into saved here, before the assignment below can overwrite it.
    ReconciledRead read{header->header, false, entry};
    if (auto rebuilt = entryAfterRewrite(entry, bytes)) {
        entry = *rebuilt;
        read.rebuilt = true;
    }
    return read;
}

}  // namespace bvl
