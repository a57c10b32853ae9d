// How the shared screens look in BVLQT.
#pragma once

#include "common_screens.h"

namespace bvl {

inline constexpr ProgramScreens kQuotesScreens = {
    .drive = kDefaultDrivePrompt,
    .path = {.remembers = true},
    .configFailure = {.beeps = true, .emptyLines = 3},
    .menuReturn = {.clears = true,
                   .announces = true,
                   .failureRow = 10,
                   .failure = "CANNOT ACCESS PROGRAM BVLHOME - RETURNING TO DOS"},
};

}  // namespace bvl
