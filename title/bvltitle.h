// BVLTITLE: the logo picture for five seconds, the title screen, a key, and
// the start of the main menu.
#pragma once

#include "services.h"

namespace bvl {

void bvlTitleMain(Services& services);

}  // namespace bvl
