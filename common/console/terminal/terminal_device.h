// The terminal device: the console's screen drawn with ncursesw.
#pragma once

#include <memory>

#include "device.h"

namespace bvl {

// Takes the terminal (the locale is set from the environment first). Gives it
// back for the next program on release(), for good on end() and on
// destruction, and on SIGTERM, SIGHUP and SIGINT.
std::unique_ptr<Device> makeTerminalDevice();

}  // namespace bvl
