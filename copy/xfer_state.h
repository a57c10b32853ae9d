// What BVLXFER keeps while it runs: the configuration, the current database
// with its directory, and the alternate path remembered between copies.
#pragma once

#include <string>

#include "config.h"
#include "start_up.h"

namespace bvl {

// The current database's directory is kept as last loaded or saved.
struct XferState : DatabaseAtStart {
    std::string rememberedPath;  // the alternate path as last confirmed
};

// A datablock taken from its source: the entry with all eight fields as read,
// the header and the quotes, written to the target exactly as held.
struct CopyInHand {
    DirectoryEntry entry;
    Datablock datablock;
};

}  // namespace bvl
