// A datablock rewritten at capacity is written before the STOCK.DIR that
// describes it. When the run stops in between (the save fails, or the machine
// goes down), STOCK.DIR still counts the quotes of the old file while the file
// holds the newest capacity - headroom quotes, so the entry could never be
// read again. The file is the truth then: when it is exactly what such a
// rewrite leaves behind for the entry, the entry is rebuilt from it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/files.h"
#include "stock_database.h"

namespace bvl {

// The entry as the rewrite left it (quoteCount, firstDate and lastDate from
// the file; every other field as held), when the file's bytes are exactly
// what appendQuotes writes when it drops old quotes from this entry's
// datablock: the header with capacity 50-265 and headroom 0-20, then
// capacity - headroom quotes in increasing date order, written by this system
// and nothing after them; the entry's lastDate among them but not the last;
// the entry's firstDate not after the first; and as many quotes held before
// and added after the entry's lastDate as make a rewrite. Nothing otherwise,
// and nothing when the entry reads its file as it stands.
std::optional<DirectoryEntry> entryAfterRewrite(const DirectoryEntry& entry,
                                                std::string_view bytes);

struct ReconciledRead {
    DatablockHeader header;
    bool rebuilt = false;  // the entry was brought up to its file
    DirectoryEntry saved;  // the entry as STOCK.DIR held it
};

// Reads the entry's datablock file once for its header line, and rebuilds
// the entry in place when the file shows a rewrite that STOCK.DIR missed.
// Nothing when the file cannot be read or its header line is damaged.
std::optional<ReconciledRead> reconcileEntry(Files& files, std::string_view prefix,
                                             DirectoryEntry& entry);

}  // namespace bvl
