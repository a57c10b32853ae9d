/*
 * Shows the closing message of a run without a file before handing over to the main menu, and
 * holds limit messages until a key is pressed.
 */
#include "endings.h"

#include "common_screens.h"
#include "dif_screens.h"

namespace bvl {

void noDifFileEnding(Services& services) {
    Console& console = services.console;
    console.clear();
    console.printLine("NO DIF FILE CREATED");
    returnToMainMenu(services, kDifScreens);
}

void limitMessage(Console& console, std::string_view message) {
    console.writeAt(15, 1, message);
    console.promptAt(17, 1, "PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
}

}  // namespace bvl
