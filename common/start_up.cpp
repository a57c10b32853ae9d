/*
 * Loads the configuration and the stock directory at a program's start, with the program's failure
 * screen or the return to the main menu when either cannot be used.
 */
#include "start_up.h"

#include "database.h"

namespace bvl {

void loadConfigOrEnd(Services& services, ProgramId program, ConfigRecord& config,
                     bool withSerialNumber) {
    if (!loadConfig(services.files, config, withSerialNumber))
        configLoadFailure(services.console, program);
    setColours(services.console, config);
}

void databaseAccessFailure(Services& services, ProgramId program, std::string_view prefix) {
    messageAndKey(services.console, "CANNOT ACCESS DATABASE ON DRIVE " + std::string(prefix));
    returnToMainMenu(services, program);
}

StockDirectory loadDirectoryOrEnd(Services& services, ProgramId program, std::string_view prefix,
                                  bool emptyFails) {
    auto directory = readDirectory(services.files, prefix);
    // An unreadable directory and a refused empty one get the same message; without emptyFails an
    // empty one is accepted.
    if (!directory || (emptyFails && directory->entries.empty()))
        databaseAccessFailure(services, program, prefix);
    // The dereference relies on databaseAccessFailure not coming back.
    return std::move(*directory);
}

}  // namespace bvl
