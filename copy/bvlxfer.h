// BVLXFER: the datablock copy between the current and an alternate database,
// and the directory listing.
#pragma once

#include "services.h"

namespace bvl {

// The whole program: start-up, then the copy menu until the return to the
// main menu.
void bvlXferMain(Services& services);

}  // namespace bvl
