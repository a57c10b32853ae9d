// The database's own files read and written without a lock or a journal:
// STOCK.DIR whole, a datablock whole, quotes appended. Only the change and
// the reading (database.cpp), the file formats' own code, the sample's
// generator and their tests include this; every program reaches the files
// through DatabaseChange and DatabaseReading (database.h), which take the lock
// and keep the journal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database_fault.h"
#include "files.h"
#include "result.h"
#include "stock_database.h"

namespace bvl {

// Reads line 1 and exactly `count` entry lines; the bytes after them are
// kept as `unread`. Fails when the file cannot be read, the count is not a
// number or lies outside 0-75, a line is missing or has fewer than eight
// items, or a number item is not a number. Items beyond the eighth on a line
// are ignored.
Result<StockDirectory, DatabaseFault> loadDirectory(Files& files, std::string_view prefix);
// Replaces STOCK.DIR crash-safely (the entries, then `unread` as it was
// read); false on any file error, and without
// writing when it holds more than 75 entries or a text item with a comma, a
// line end, a Ctrl-Z or a NUL (it would not read back).
Result<Done, DatabaseFault> saveDirectory(Files& files, std::string_view prefix,
                                          const StockDirectory& directory);
// The bytes saveDirectory writes for a directory; Unwritable as there.
Result<std::string, DatabaseFault> directoryFileBytes(const StockDirectory& directory);

// Replaces the whole file crash-safely: header line as held, quotes in order.
// False, without writing, for more than 265 quotes or a text item that would
// not read back (as saveDirectory).
Result<Done, DatabaseFault> writeDatablock(Files& files, std::string_view prefix,
                                           std::string_view ticker, std::string_view period,
                                           const Datablock& datablock,
                                           NameLookup lookup = NameLookup::Full,
                                           DirectoryFlush flush = DirectoryFlush::Now);
// The bytes writeDatablock writes for a datablock; Unwritable as there.
Result<std::string, DatabaseFault> datablockFileBytes(const Datablock& datablock);
// writeDatablock with the bytes datablockFileBytes gave.
Result<Done, DatabaseFault> writeDatablockBytes(Files& files, std::string_view prefix,
                                                std::string_view ticker, std::string_view period,
                                                const std::string& bytes, NameLookup lookup,
                                                DirectoryFlush flush);

// Adds new quotes (in date order, all later than the entry's lastDate) to the
// datablock of the entry at `position` and updates the entry in `directory`;
// the caller saves the directory. Only line 1 is read as items (its capacity
// and headroom); the old quote lines are counted, and kept byte for byte.
// The file is first cut back to exactly the lines the entry counts; when
// capacity would be exceeded, the newest capacity - headroom quotes are
// kept and the file is replaced crash-safely. On failure the entry is as it
// was and the file holds its counted quotes as they were.
Result<Done, DatabaseFault> appendQuotes(Files& files, std::string_view prefix,
                                         StockDirectory& directory, size_t position,
                                         const std::vector<QuoteRecord>& quotes);

// What appendQuotes does to a datablock file of these bytes: the new quotes
// appended after its first `keep` bytes, or (at capacity) the file rewritten
// whole; and the entry as it stands afterwards.
struct AppendPlan {
    bool rewrite = false;
    std::uint64_t keep = 0;  // for an append: the bytes kept before `bytes`
    std::string bytes;       // the bytes appended, or the whole new file
    DirectoryEntry entry;
    // Lines after the quotes the entry counts (those of a change that was
    // not kept, say) that the plan cuts off.
    int cutBack = 0;
};
Result<AppendPlan, DatabaseFault> planAppend(std::string_view bytes, const DirectoryEntry& entry,
                                             const std::vector<QuoteRecord>& quotes);
// The plan's file work on the datablock file `name`; throws FileError.
void applyAppend(Files& files, const std::string& name, const AppendPlan& plan,
                 NameLookup lookup = NameLookup::Full, DirectoryFlush flush = DirectoryFlush::Now);

}  // namespace bvl
