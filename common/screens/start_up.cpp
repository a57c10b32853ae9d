/*
 * Loads what a program needs before its first screen, the configuration and then the stock
 * directory, and leaves for the failure screens or the main menu when either cannot be used.
 */
#include "start_up.h"

#include "database.h"

namespace bvl {

void loadConfigOrEnd(Services& services, const ProgramScreens& program, ConfigRecord& config,
                     bool withSerialNumber) {
    if (!loadConfig(services.files, config, withSerialNumber))
        configLoadFailure(services.console, program);
    setColours(services.console, config);
}

StockDirectory loadDirectoryOrEnd(Services& services, const ProgramScreens& program,
                                  std::string_view prefix, const DirectoryAtStart& rules) {
    auto directory = readDirectory(services.files, prefix);
    // A null rules.empty means that a directory without entries is acceptable; otherwise it is
    // refused with that text.
    if (directory && (!rules.empty || !directory->entries.empty())) return std::move(*directory);
    const std::string why = (directory ? rules.empty : rules.unreadable) + std::string(prefix);
    Console& console = services.console;
    if (rules.inPlace) {
        console.writeAt(10, 1, why);
        console.writeAt(12, 1, "PRESS ANY KEY TO CONTINUE");
        waitAnyKey(console);
    } else {
        messageAndKey(console, why);
    }
    // No value is returned after this call, so it must not come back.
    returnToMainMenu(services, program);
}

}  // namespace bvl
