// How the shared screens look in BVLHOME.
#pragma once

#include "common_screens.h"

namespace bvl {

inline constexpr ProgramScreens kHomeScreens = {
    .drive = kDefaultDrivePrompt,
    .path = {.prompt = "ENTER PATH NAME (30 CHAR MAX) ",
             .col = 5,
             .leadingBackslash = true,
             .commaAsBlank = true},
    .configFailure = {.emptyLines = 2},
    .menuReturn = kMenuNotOnDrive,
};

}  // namespace bvl
