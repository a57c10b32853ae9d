/*
 * Runs the menu on which the user settles which datablocks are exported. Once the sampling period
 * is chosen, three options fill the same selection list in XptState: the whole period, typed
 * tickers, or a walk through the directory. They put their candidates through one common check and
 * go on to collect the quotes themselves. What an option returns steers the menu loop: round
 * again, an end without a file, or a filled table.
 */
#include "selection.h"

#include "common_screens.h"
#include "directory_pages.h"
#include "endings.h"
#include "entry_field.h"
#include "menu_choice.h"
#include "quote_collection.h"

namespace bvl {

namespace {

// Menu brings the menu back with an emptied selection; the other two leave the loop in
// selectAndCollect.
enum class OptionEnd { Menu, NoFile, Collected };

constexpr const char* kDirectoryListHelp[] = {
    "AT TICKER SYMBOL PROMPT, PRESS:",
    "",
    "'Y`  TO SELECT THE STOCK FOR THE DIF FILE",
    "'ENTER`  TO SKIP TO NEXT STOCK IN THE DIRECTORY",
    "'E`  TO EXIT DIRECTORY LIST AND COLLECT DATA FOR SELECTED STOCKS (NORMAL EXIT)",
    "'Esc`  TO ABORT STOCK SELECTION AND RETURN TO PREVIOUS MENU",
    "",
    "",
};

std::optional<std::string> choosePeriod(Console& console) {
    console.clear();
    console.promptAt(5, 19, "TYPE SAMPLING PERIOD FOR DIF DATA (D,W,M) ");
    // Later comparisons with an entry's period are exact, so the case of the typed letter has to
    // be folded here.
    const auto letter = menuChoice(console, {.choices = kPeriodLetters, .foldCase = true});
    if (!letter) return std::nullopt;
    return std::string(1, *letter);
}

// Options 1 and 3 offer only datablocks of the period that hold quotes.
bool isCandidate(const DirectoryEntry& entry, const std::string& period) {
    return entry.period == period && entry.lastDate != kNoQuotesDate;
}

// Sets the reference date when none is set, then qualifies the entry and
// appends it to the selection when it is accepted.
Qualification offer(Console& console, XptState& state, const DirectoryEntry& entry) {
    SelectionList& list = state.selection;
    // The first datablock offered sets the date even if it is then skipped. In count mode, after a
    // first one updated through 870105, another ending on 861230 aborts the export.
    if (!list.referenceDate) list.referenceDate = entry.lastDate;
    const auto q = qualifyDatablock(console, entry, state.range, *list.referenceDate, state.period);
    // The period is not kept with the entry, because it is the same for the whole selection and
    // stands in state.period.
    if (q == Qualification::Accept) list.entries.push_back({entry.ticker, entry.quoteCount});
    return q;
}

// Neither result leads back to the menu, so the selection must be complete when this is called.
OptionEnd collect(Console& console, Files& files, XptState& state) {
    return collectQuotes(console, files, state.selection, state.range, state.period, state.prefix,
                         state.table) == Collection::Done
               ? OptionEnd::Collected
               : OptionEnd::NoFile;
}

OptionEnd allOfPeriod(Console& console, Files& files, XptState& state) {
    SelectionList& list = state.selection;
    console.clear();
    console.writeAt(25, 23, "SEARCHING DIRECTORY - PLEASE WAIT ");
    console.locate(1, 1, true);
    console.present();
    list.clear();
    for (const DirectoryEntry& entry : state.directory.entries) {
        if (!isCandidate(entry, state.period)) continue;
        // Tested before the offer, so the message appears only when a 51st candidate turns up;
        // exactly 50 go through without it.
        if (list.full()) {
            console.beep();
            limitMessage(console, "MORE THAN 50 DATABLOCKS FOUND - FIRST 50 WILL BE USED");
            break;
        }
        // Skip needs no step of its own: offer has left the list as it was, and the search goes
        // on.
        if (offer(console, state, entry) == Qualification::Abort) return OptionEnd::NoFile;
    }
    // An empty list is passed on as well; collectQuotes answers NoFile for it.
    return collect(console, files, state);
}

OptionEnd byTicker(Console& console, Files& files, XptState& state) {
    SelectionList& list = state.selection;
    // The outer loop starts a selection afresh with an empty list and screen; the inner one takes
    // tickers until Enter alone or Esc.
    for (;;) {
        list.clear();
        console.clear();
        console.writeAt(25, 18, "PRESS ENTER ALONE AFTER LAST TICKER SYMBOL");
        console.locate(1, 1);
        bool restart = false;
        while (!restart) {
            console.print("ENTER TICKER SYMBOL ");
            const auto answer = enterTicker(console);
            if (!answer) return OptionEnd::Menu;
            // Enter at the very first prompt collects an empty list and so ends the run without a
            // file.
            if (answer->empty()) return collect(console, files, state);
            // H shows the directory; the ticker H can therefore not be named.
            if (*answer == "H") {
                showDirectoryPages(console, state.directory);
                // The directory pages have replaced the prompts on the screen, so the outer loop
                // draws them again. It also empties the list, and tickers accepted before must be
                // typed once more.
                restart = true;
                continue;
            }
            // Ticker and period are looked up together, so a ticker held only under another period
            // counts as missing.
            const auto position = findEntry(state.directory, *answer, state.period);
            if (!position) {
                console.beep();
                console.printLine(*answer + ", " + state.period + " IS NOT IN THE DIRECTORY" +
                                  "PRESS ANY KEY TO CONTINUE ");
                waitAnyKey(console);
                continue;
            }
            const DirectoryEntry& entry = state.directory.entries[*position];
            // The limit shows only when one more valid ticker is typed; that one is dropped and
            // the list already held is collected.
            if (list.full()) {
                console.clear();
                console.beep();
                limitMessage(console, "DIF FILE LIMIT OF 50 DATABLOCKS HAS BEEN REACHED");
                return collect(console, files, state);
            }
            // After a skip the message of qualifyDatablock stays on the screen and the next ticker
            // is asked for.
            if (offer(console, state, entry) == Qualification::Abort) return OptionEnd::NoFile;
        }
    }
}

OptionEnd fromDirectoryList(Console& console, Files& files, XptState& state) {
    SelectionList& list = state.selection;
    console.clear();
    console.writeAt(25, 16, "Y - SELECT  ENTER - SKIP  E - EXIT  Esc - ABORT");
    console.locate(1, 1, true);
    list.clear();
    for (const char* line : kDirectoryListHelp) console.printLine(line);
    for (const DirectoryEntry& entry : state.directory.entries) {
        if (!isCandidate(entry, state.period)) continue;
        console.locate(std::nullopt, 15, true);
        console.print(entry.ticker + " ");
        // Y is shown as it was typed.
        const auto key = menuChoice(console, {.choices = "\rEeYy", .echo = ChoiceEcho::None});
        // Esc gives up what was selected so far, as the menu loop empties the list on its next
        // round.
        if (!key) return OptionEnd::Menu;
        // E ends the walk early and keeps the choices made; with none made there is nothing to
        // collect.
        if (*key == 'E' || *key == 'e')
            return list.entries.empty() ? OptionEnd::NoFile : collect(console, files, state);
        if (*key == '\r') {
            console.printLine();
            continue;
        }
        console.printLine(std::string(1, *key));
        // The datablock just answered with Y is not added when the list is full; the walk ends and
        // the earlier choices are collected.
        if (list.full()) {
            console.beep();
            limitMessage(console, "LIMIT IS 50 DATABLOCKS - THESE 50 WILL BE USED");
            return collect(console, files, state);
        }
        if (offer(console, state, entry) == Qualification::Abort) return OptionEnd::NoFile;
    }
    // Reaching the end of the directory has the same effect as E.
    return list.entries.empty() ? OptionEnd::NoFile : collect(console, files, state);
}

void drawMenu(Console& console, const std::string& period) {
    console.writeAt(10, 23, "DIF FILE STOCK SELECTION OPTIONS");
    console.writeAt(13, 18, "1...ALL " + periodWord(period) + " DATABLOCKS");
    console.writeAt(14, 18, "2...SELECT DATABLOCKS BY TICKER SYMBOL");
    console.writeAt(15, 18, "3...SELECT DATABLOCKS FROM DIRECTORY LIST");
    console.writeAt(16, 18, "4...DISPLAY STOCK DIRECTORY");
    console.promptAt(18, 18, "TYPE NUMBER OF YOUR SELECTION ");
}

}  // namespace

// Esc gives no value, while Enter alone gives an empty string. The caller depends on the
// difference: the first returns to the menu, the second starts the collection.
std::optional<std::string> enterTicker(Console& console) {
    constexpr EntryRules kTickerField = {
        .highest = 122, .maxLength = 9, .lineEnd = true, .echoColumn = 25, .keep = upperLetter};
    return enterField(console, kTickerField);
}

SelectionEnd selectAndCollect(Console& console, Files& files, XptState& state) {
    const auto period = choosePeriod(console);
    if (!period) return SelectionEnd::NoFile;
    state.period = *period;
    // The menu is drawn below the period prompt the first time.
    bool first = true;
    for (;;) {
        if (!first) console.clear();
        first = false;
        // Clearing on each round keeps the choices of an abandoned option from mixing with those
        // of the next.
        state.selection.clear();
        drawMenu(console, state.period);
        const auto choice = menuChoice(console, {.choices = "1234"});
        if (!choice) return SelectionEnd::NoFile;
        // Menu as the starting value serves option 4, which only shows the directory and then
        // comes round again.
        OptionEnd end = OptionEnd::Menu;
        if (choice == '1') {
            end = allOfPeriod(console, files, state);
        } else if (choice == '2') {
            end = byTicker(console, files, state);
        } else if (choice == '3') {
            end = fromDirectoryList(console, files, state);
        } else {
            showDirectoryPages(console, state.directory);
        }
        if (end == OptionEnd::NoFile) return SelectionEnd::NoFile;
        if (end == OptionEnd::Collected) return SelectionEnd::Collected;
    }
}

}  // namespace bvl
