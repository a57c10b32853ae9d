#include "choose_datablock.h"

#include "common_screens.h"
#include "database.h"
#include "directory_listing.h"
#include "entry_field.h"
#include "menu_choice.h"

namespace bvl {

namespace {

constexpr const char* kTickerPrompt = "ENTER TICKER SYMBOL OF STOCK TO BE COPIED ";
constexpr int kSymbolColumn = 57;
constexpr const char* kInUse = "DATABASE IN USE BY ANOTHER PROGRAM - CANNOT COPY DATABLOCK";

void showTickerPrompt(Console& console) {
    console.promptAt(10, 15, kTickerPrompt);
}

// The symbol as typed, or nothing for Esc and for Enter on an empty entry.
// The eighth character ends the entry at once.
constexpr EntryRules kSymbolField = {
    .highest = 126, .maxLength = 8, .endsWhenFull = true, .emptyEnter = EmptyEnter::Cancel};

// A message on row 25 in place of the previous one. The row is blanked to its
// end, as a message naming a long path reaches past 50 columns. The message
// is cut at the end of the row: writing past column 80 there would wrap onto
// the start of the same row.
void rowMessage(Console& console, const std::string& message) {
    console.blankAt(25, 10, kCols - 9);
    console.writeAt(25, 10, message.substr(0, kCols - 9));
}

// After a refused symbol: the beep, the typed symbol blanked and the prompt
// shown again. A period question left on row 11 is blanked too, so that it is
// not taken for part of the new question.
void askAgain(Console& console) {
    console.beep();
    console.blankAt(10, kSymbolColumn, 9);
    console.blankAt(11, 15, kCols - 14);
    showTickerPrompt(console);
}

// The entry chosen among those of the ticker at `first`: that one when the
// next entry has another ticker, otherwise by the period typed. Nothing on Esc.
std::optional<size_t> choosePeriod(Console& console, const StockDirectory& directory,
                                   size_t first) {
    const auto& entries = directory.entries;
    const std::string& ticker = entries[first].ticker;
    auto sameTicker = [&](size_t i) { return i < entries.size() && entries[i].ticker == ticker; };
    if (!sameTicker(first + 1)) return first;
    const size_t count = sameTicker(first + 2) ? 3 : 2;
    std::string list = "(";
    for (size_t k = 0; k < count; ++k) list += (k ? "," : "") + entries[first + k].period;
    list += ")";
    console.promptAt(11, 15, "TYPE SAMPLING PERIOD " + list + " ");
    // The letter names the entry of that period among those listed; a period
    // that is not one letter can never be named.
    std::string letters;
    for (size_t k = 0; k < count; ++k) {
        const std::string& period = entries[first + k].period;
        letters += period.size() == 1 ? period[0] : '\0';
    }
    const auto letter = menuChoice(console, {.choices = letters, .foldCase = true});
    if (!letter) return std::nullopt;
    return first + letters.find(*letter);
}

// Reads the chosen datablock with "READING QUOTES" blinking on row 25, with
// its entry as STOCK.DIR holds it now, under the database's shared lock so
// that no other program changes the two in between. InUse when another
// program's change holds the database beyond the wait.
Result<CopyInHand, DatabaseFault> readQuotes(Services& services, const ConfigRecord& config,
                                             std::string_view prefix,
                                             const DirectoryEntry& chosen) {
    Console& console = services.console;
    console.blankAt(25, 1, 78);
    console.hideCursor();
    console.color(config.textColor1 + 16);
    console.writeAt(25, 32, "READING QUOTES");
    console.color(config.textColor1);
    console.present();
    const auto reading = DatabaseReading::open(services.files, std::string(prefix));
    if (!reading) return reading.error();
    const auto directory = reading->directory();
    if (!directory) return directory.error();
    const auto at = findEntry(*directory, chosen.ticker, chosen.period);
    if (!at) return DatabaseFault::NotFound;
    const DirectoryEntry& entry = directory->entries[*at];
    auto datablock =
        readDatablock(services.files, prefix, entry, datablockLookup(*directory, entry));
    if (!datablock) return datablock.error();
    return CopyInHand{entry, std::move(*datablock)};
}

}  // namespace

std::string tickerOfSymbol(std::string_view symbol) {
    std::string ticker;
    for (char ch : symbol) {
        if (ch == ' ') continue;
        ticker += upperLetter(ch);
    }
    return ticker;
}

std::optional<CopyInHand> chooseDatablock(Services& services, const ConfigRecord& config,
                                          const StockDirectory& directory,
                                          std::string_view prefix) {
    Console& console = services.console;
    for (;;) {
        console.clear();
        showTickerPrompt(console);
        bool listed = false;
        while (!listed) {
            const auto symbol = enterField(console, kSymbolField);
            if (!symbol) return std::nullopt;
            const std::string ticker = tickerOfSymbol(*symbol);
            if (ticker.empty()) return std::nullopt;
            const auto first = findEntry(directory, ticker);
            if (!first) {
                if (ticker == "H") {
                    showDirectoryPages(console, directory);
                    listed = true;
                    continue;
                }
                rowMessage(console, "TICKER SYMBOL " + ticker + " IS NOT IN THE DIRECTORY");
                askAgain(console);
                continue;
            }
            const auto chosen = choosePeriod(console, directory, *first);
            if (!chosen) return std::nullopt;
            const DirectoryEntry& entry = directory.entries[*chosen];
            const std::string named = entry.ticker + "," + entry.period;
            if (entry.quoteCount == 0) {
                rowMessage(console, "THERE ARE NO QUOTES IN STOCK DATABLOCK " + named);
                askAgain(console);
                continue;
            }
            auto copy = readQuotes(services, config, prefix, entry);
            if (!copy) {
                // Another program's change is told as such: the file is there.
                if (copy.error() == DatabaseFault::InUse)
                    rowMessage(console, kInUse);
                else
                    rowMessage(console, "FILE FOR STOCK DATABLOCK " + named + " IS NOT ON DRIVE " +
                                            std::string(prefix));
                askAgain(console);
                continue;
            }
            return std::move(*copy);
        }
    }
}

}  // namespace bvl
