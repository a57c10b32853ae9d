// How the shared screens look in BVLXPT.
#pragma once

#include "common_screens.h"

namespace bvl {

// Settings that the DIF stage hands to the shared drive and path questions and to the return to
// the menu. No path prompt is set, so chooseDifDestination passes its own.
inline constexpr ProgramScreens kDifScreens = {
    .drive = {.prompt = "TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED (A-F) ",
              .row = 10,
              .col = 10,
              .highest = 'F',
              .echo = ChoiceEcho::Typed},
    .path = {.remembers = true},
    .configFailure = {.emptyLines = 2},
    .menuReturn = {.announces = true,
                   .failureRow = 1,
                   .failure = "CANNOT RUN BVL MENU PROGRAM - EXITING TO DOS"},
};

}  // namespace bvl
