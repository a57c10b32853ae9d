// Small databases for the copy program's tests: a current database on C: and
// an alternate one on B:\STOCKS\, each a STOCK.DIR with datablock files.
#pragma once

#include <string>
#include <vector>

#include "stock_database.h"
#include "test_machine.h"

namespace bvl::test {

inline const std::string kCurrent = "C:";
inline const std::string kAlternate = "B:\\STOCKS\\";

// An entry with `quotes` quotes dated from 870102 on (see quotesOf).
DirectoryEntry entryOf(const std::string& name, const std::string& ticker,
                       const std::string& period, int quotes);
// `count` quotes, one a day from 870102, closes from `base` up.
Datablock quotesOf(int count, float base);

// Writes STOCK.DIR and, for each entry, its datablock file (closes from `base`).
void putDatabase(TestMachine& m, const std::string& prefix, const StockDirectory& directory,
                 float base = 10);
StockDirectory directoryOf(const std::vector<DirectoryEntry>& entries,
                           const std::string& label = "MY STOCKS");
// The directory as saved now (an empty one with a test failure when it cannot be read).
StockDirectory savedDirectory(TestMachine& m, const std::string& prefix);
std::vector<std::string> tickersOf(const StockDirectory& directory);

// The current database: AXP D, HOU D, IBM D and W, ZE D (no quotes).
StockDirectory currentDirectory();
// The alternate database: GM D, IBM D (older quotes), XRX W.
StockDirectory alternateDirectory();
// CONFIG.DAT for C: without a path, both databases in place.
void standardMachine(TestMachine& m);

// Texts expected at their places on a screen.
struct At {
    int row;
    int col;
    std::string text;
};
void expectTexts(const Screen& screen, const std::vector<At>& texts);
bool isMainScreen(const Screen& screen);
// The rows that are not blank, numbered, for failure messages.
std::string shownRows(const Screen& screen);

// Runs BVLXFER on the standard machine with these keys and expects it back at
// its main screen without a beep, the alternate STOCK.DIR unchanged.
void expectCancelledToMainScreen(const std::vector<Key>& keys);

// The keys of a copy: option, then the symbol and period keys and the alternate
// drive and path, in the order that option asks for them.
std::vector<Key> copyKeys(const std::string& option, const std::string& symbol,
                          const std::string& drive, const std::string& path);

}  // namespace bvl::test
