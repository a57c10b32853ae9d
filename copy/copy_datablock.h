// The two copy directions of the copy menu and the alternate database prompt.
#pragma once

#include <optional>
#include <string>

#include "services.h"
#include "xfer_state.h"

namespace bvl {

// Option 1: a datablock of the current database into an alternate one.
void copyToAlternate(Services& services, XferState& state);
// Option 2: a datablock of an alternate database into the current one; the
// current directory changes only when its STOCK.DIR was saved.
void copyFromAlternate(Services& services, XferState& state);

// The alternate drive and path; gives the alternate prefix, or nothing on Esc.
std::optional<std::string> askAlternateDatabase(Console& console, std::string& rememberedPath);

}  // namespace bvl
