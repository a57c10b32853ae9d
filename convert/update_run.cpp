// Choice 1: the transfer file read whole, the weekend check, then one pass
// over its records that adds daily quotes, and weekly quotes at a week's end.
#include <algorithm>

#include "common_screens.h"
#include "conversion.h"
#include "database_update.h"
#include "dates.h"
#include "menu_choice.h"
#include "start_up.h"
#include "transfer_file.h"
#include "update_log.h"
#include "weekly_quotes.h"

namespace bvl {

namespace {

constexpr size_t kWeeklyInput = 6;  // newest daily quotes a weekly quote is built from

struct Run {
    Services& services;
    QuotesState& state;
    DatabaseChange& change;
    UpdateLog& log;
    long quotesDay = 0;
    int quotesWeekday = 0;
    // 0 until the first datablock that is behind sets it; then the calendar
    // days between last update and quotes date of every datablock updated.
    long referenceGap = 0;
    // The daily entries whose datablock header this run has read. Only this
    // run writes the file after that (it holds the database's lock), and
    // never its header, so a ticker that stands again in the transfer file is
    // not read again: a file of many thousand such records takes no longer
    // than reading it.
    std::vector<bool> headerRead{};
};

// The entry's datablock header can be read.
bool headerReads(DatabaseChange& change, const DirectoryEntry& entry) {
    return readDatablockHeader(change.files(), change.prefix(), entry.ticker, entry.period,
                               datablockLookup(change.directory(), entry))
        .has_value();
}

enum class Next { Record, StopRun };

std::optional<std::vector<TransferRecord>> loadTransferFile(Files& files,
                                                            const std::string& prefix) {
    try {
        return readTransferFile(files.readAll(prefix + kTransferFile));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void updatingHeading(Console& console) {
    console.clear();
    console.locate(1, 31, false);
    console.printLine("UPDATING DATABASE");
    console.printLine();
}

// The quotes date may not be a Saturday or Sunday; the user types another
// one. False when the user leaves with Esc.
bool weekdayQuotesDate(Console& console, std::string& quotesDate) {
    for (;;) {
        const int weekday = tradingDay(quotesDate).weekday;
        if (weekday != kSaturday && weekday != kSunday) return true;
        console.clear();
        console.locate(1, 1);
        console.printLine("DATE FOR MARKET LINK QUOTES CANNOT BE SATURDAY OR SUNDAY");
        console.promptAt(10, 10, "ENTER CORRECT DATE IN YYMMDD FORMAT ");
        if (enterQuotesDate(console, quotesDate, DatePrompt::AfterCaller) == DateEntry::Cancelled)
            return false;
    }
}

// The warning for a gap other than one trading day. False on N.
bool confirmGap(Console& console, long weekdays) {
    console.clear();
    console.print("WARNING - ");
    console.printNumber(static_cast<double>(weekdays));
    console.printLine(" weekdays since last database update");
    console.printLine();
    console.print("Continue processing Market Link file (Y/N)? ");
    // Other keys are ignored without a beep.
    const auto answer = menuChoice(console, {.choices = "YN",
                                             .foldCase = true,
                                             .escLeaves = false,
                                             .beepOnRefusal = false,
                                             .echo = ChoiceEcho::None});
    if (answer == 'N') return false;
    updatingHeading(console);
    return true;
}

std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

// At a week's end: a weekly quote from the newest daily quotes of the entry
// at `dailyPosition`, added to the weekly datablock of the same ticker.
void weeklyStep(Run& run, size_t dailyPosition) {
    Console& console = run.services.console;
    StockDirectory& directory = run.change.directory();
    const DirectoryEntry daily = directory.entries[dailyPosition];
    const auto weeklyPosition = findEntry(directory, daily.ticker, kWeekly);
    if (!weeklyPosition) return;
    // A daily file that cannot be read whole (its header or one of its quote
    // lines) gets the daily file's message, so that the missing weekly quote
    // does not pass unnoticed.
    const auto block = readDatablock(run.change.files(), run.change.prefix(), daily,
                                     datablockLookup(directory, daily));
    if (!block) {
        fileAccessError(console, daily.ticker, kDaily);
        run.log.weeklyDailyUnreadable();
        return;
    }
    const auto& quotes = block->quotes;
    const size_t from = quotes.size() > kWeeklyInput ? quotes.size() - kWeeklyInput : 0;
    const auto weeks =
        weeklyQuotes({quotes.begin() + static_cast<std::ptrdiff_t>(from), quotes.end()});
    if (weeks.empty()) {
        run.log.noWeeklyQuote();
        return;
    }
    const DirectoryEntry& weekly = directory.entries[*weeklyPosition];
    if (!headerReads(run.change, weekly)) {
        fileAccessError(console, weekly.ticker, kWeekly);
        run.log.fileAccessError(kWeekly);
        return;
    }
    run.log.datablock(kWeekly, weeks.back().date,
                      updateDatablock(console, run.change, *weeklyPosition, weeks));
}

// The gap of the datablock at `position`, last updated on `last`, and its
// quotes when it is in step.
Next gapSteps(Run& run, const TransferRecord& record, size_t position, const TradingDay& last) {
    const long gap = run.quotesDay - last.dayNumber;
    const std::string lastDate = run.change.directory().entries[position].lastDate;
    if (run.referenceGap == 0) {
        // A datablock that already holds the quotes date (or a later one)
        // leaves the gap to the next datablock.
        if (gap <= 0) {
            run.log.alreadyHolds(lastDate);
            return Next::Record;
        }
        const long adjustment = (run.quotesWeekday == kMonday && gap > 1) ? 2 : 0;
        run.referenceGap = gap;
        const bool warned = gap != 1 && gap - adjustment != 1;
        run.log.gapSet(gap, warned ? gap - adjustment : 1, lastDate);
        if (warned) {
            const bool goOn = confirmGap(run.services.console, gap - adjustment);
            run.log.warning(gap - adjustment, goOn);
            if (!goOn) return Next::StopRun;
        }
    }
    if (gap != run.referenceGap) {
        run.log.notInStep(gap, run.referenceGap, lastDate);
        return Next::Record;
    }

    const QuoteRecord quote{run.state.quotesDate, record.volume, record.high, record.low,
                            record.close};
    run.log.datablock(kDaily, quote.date,
                      updateDatablock(run.services.console, run.change, position, {quote}));
    const bool weekEnd =
        run.quotesWeekday == kFriday || (run.quotesWeekday == kMonday && last.weekday == kThursday);
    if (weekEnd) weeklyStep(run, position);
    return Next::Record;
}

Next recordSteps(Run& run, const TransferRecord& record) {
    StockDirectory& directory = run.change.directory();
    // The ticker of the transfer file only looks up an entry; every file name
    // is formed from the directory's own entry.
    run.log.record(withoutBlanks(record.ticker));
    const auto position = findEntry(directory, withoutBlanks(record.ticker), kDaily);
    if (!position) {
        run.log.noSuchTicker();
        return Next::Record;
    }
    const DirectoryEntry& entry = directory.entries[*position];
    if (!run.headerRead[*position]) {
        if (!headerReads(run.change, entry)) {
            fileAccessError(run.services.console, entry.ticker, kDaily);
            run.log.fileAccessError(kDaily);
            return Next::Record;
        }
        run.headerRead[*position] = true;
    }
    return gapSteps(run, record, *position, tradingDay(entry.lastDate));
}

// The database's lock and journal for the run. Nothing when another program
// holds the database or it cannot be opened, after saying so.
std::optional<DatabaseChange> beginRun(Services& services, const QuotesState& state,
                                       UpdateLog& log) {
    auto change = DatabaseChange::begin(services.files, state.prefix, "BVLQT");
    if (change) return std::move(*change);
    log.databaseNotOpened(change.error());
    Console& console = services.console;
    if (change.error() == DatabaseFault::InUse) {
        console.clear();
        console.promptAt(10, 8, "DATABASE IN USE BY ANOTHER PROGRAM - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console);
    } else if (change.error() == DatabaseFault::ChangedSince) {
        changedSinceAndKey(console, services.files, state.prefix);
    } else {
        databaseFileError(console, state.prefix);
    }
    return std::nullopt;
}

}  // namespace

void processTransferFile(Services& services, QuotesState& state) {
    Console& console = services.console;
    console.clear();
    console.locate(10, 27, false);
    console.print("PROCESSING MARKET LINK FILE");
    UpdateLog log(services.files, state.prefix);
    const auto records = loadTransferFile(services.files, state.prefix);
    if (!records) {
        log.transferFileUnreadable();
        console.clear();
        console.promptAt(10, 12, "MARKET LINK FILE ACCESS ERROR - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console);
        return;
    }
    const std::string askedDate = state.quotesDate;
    if (!weekdayQuotesDate(console, state.quotesDate)) {
        log.weekendLeft(askedDate);
        return;
    }
    log.started(state.quotesDate, askedDate, records->size());
    const TradingDay quotes = tradingDay(state.quotesDate);
    // The run works on STOCK.DIR as it is on disk under the lock, not on the
    // directory read when BVLQT started: another program may have changed it.
    auto change = beginRun(services, state, log);
    if (!change) return;
    Run run{services, state, *change, log, quotes.dayNumber, quotes.weekday};
    run.headerRead.assign(change->directory().entries.size(), false);

    if (records->empty()) {
        console.clear();
        console.locate(1, 1);
        console.printLine("NO QUOTES IN MARKET LINK FILE - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console);
        log.noQuotes();
        if (!change->commit()) databaseFileError(console, state.prefix);
        return;
    }
    updatingHeading(console);
    for (const auto& record : *records) {
        // N at the warning: nothing has been written yet, and nothing is saved.
        if (recordSteps(run, record) == Next::StopRun) return;
    }
    // The directory is saved before the completion is shown, so that what
    // the screen says is true however the program ends after it. A save that
    // fails puts every datablock back as it was before the run.
    if (!change->commit()) {
        log.notSaved();
        databaseFileError(console, state.prefix);
        return;
    }
    log.completed();
    state.directory = change->directory();
    console.printLine();
    console.printLine();
    console.print("UPDATE COMPLETED - PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
}

}  // namespace bvl
