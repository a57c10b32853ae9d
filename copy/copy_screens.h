// How the shared screens look in BVLXFER.
#pragma once

#include "common_screens.h"

namespace bvl {

// Settings that askAlternateDatabase hands to the shared drive and path questions. The path
// confirmed last is not held here: the caller passes it in from XferState, so it lasts between
// copies.
inline constexpr ProgramScreens kCopyScreens = {
    .drive = {.prompt = "TYPE LETTER OF ALTERNATE DATABASE DRIVE (A-F) ",
              .row = 10,
              .col = 1,
              .highest = 'F',
              .echo = ChoiceEcho::TypedAndLineEnd},
    .path = {.prompt = "ENTER PATH NAME FOR ALTERNATE DATABASE (0 IF NONE) ",
             .remembers = true,
             .leadingBackslash = true},
    .configFailure = {.beeps = true, .row = 10, .col = 12, .emptyLines = 2},
    .menuReturn = kMenuNotOnDrive,
};

}  // namespace bvl
