// BVLHOME: the main menu, the update menu and the start of programs by name.
#pragma once

#include "home_state.h"
#include "services.h"

namespace bvl {

// The whole program: start-up, then the main menu until a program is started
// or the user returns to DOS.
void bvlHomeMain(Services& services);

// The defaults editor (choice 5); returns to the main menu.
void defaultsEditor(Services& services, HomeState& state);

}  // namespace bvl
