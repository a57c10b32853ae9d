// The start of a program of the suite: CONFIG.DAT loaded or the program's
// screen for it, the colours set, and for a program that works on the stock
// database, its prefix and its directory.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common_screens.h"
#include "config.h"
#include "stock_database.h"

namespace bvl {

// What a program that works on the stock database holds from its start.
struct DatabaseAtStart {
    ConfigRecord config;
    std::string prefix;  // names every file of the database: its drive, and its path if any
    StockDirectory directory;
};

// Loads CONFIG.DAT (with record 5's serial number when asked) and sets the
// colours; when it cannot be read, the program's failure screen and the end
// to DOS.
void loadConfigOrEnd(Services& services, const ProgramScreens& program, ConfigRecord& config,
                     bool withSerialNumber = false);

// How a program tells at its start that it cannot work on its database.
struct DirectoryAtStart {
    const char* unreadable;  // the reason, followed by the prefix
    const char* empty;       // the same for a directory of no entries; nothing: accepted
    bool inPlace;  // on rows 10 and 12 of the screen as it stands; otherwise on a cleared one
};

// The two lines that say a change cut short was not rolled back because a
// file of the database has changed since, naming the file.
std::pair<std::string, std::string> changedSinceLines(Files& files, std::string_view prefix);
// Those lines on a cleared screen, an empty line and a key.
void changedSinceAndKey(Console& console, Files& files, std::string_view prefix);

// STOCK.DIR of the database at `prefix`. When it cannot be read, or holds no
// entries and that fails, or a change cut short cannot be rolled back: the
// reason and a key, then the return to the main menu.
StockDirectory loadDirectoryOrEnd(Services& services, const ProgramScreens& program,
                                  std::string_view prefix, const DirectoryAtStart& rules);

}  // namespace bvl
