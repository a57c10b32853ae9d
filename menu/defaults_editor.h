// The parts of the defaults editor (choice 5 of the main menu) that its
// change menu and its colour menu share.
#pragma once

#include "home_state.h"
#include "keys.h"
#include "services.h"

namespace bvl {

// The colour a colour menu changes, numbered as its change-menu key.
enum class ColourField { TextColor1 = 4, TextColor2 = 5, Background = 6 };

// Clears the screen and shows the current defaults above the change menu.
void drawDefaultsScreen(Console& console, const HomeState& state);

// The colour menu: stores an accepted colour in the field, then leaves
// through the leaving steps. Gives the last key read.
Key colourMenu(Services& services, HomeState& state, ColourField field);

// The leaving steps: with a change chosen, "7" saves (a failure shows its
// screen and its key becomes the last key read) and Esc reloads CONFIG.DAT.
// Gives the last key read.
Key leaveSteps(Services& services, HomeState& state, Key lastKey);

}  // namespace bvl
