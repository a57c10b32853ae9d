#include "quotes_update.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "database_update.h"
#include "dates.h"
#include "transfer_file.h"
#include "update_log.h"
#include "weekly_quotes.h"

namespace bvl {

namespace {

constexpr size_t kWeeklyInput = 6;  // newest daily quotes a weekly quote is built from

// The position of each ticker's daily and weekly entry (the first of each,
// as findEntry finds it). An update adds no entry and moves none, so it is
// made once for the run.
class EntryIndex {
  public:
    explicit EntryIndex(const StockDirectory& directory) {
        for (size_t i = 0; i < directory.entries.size(); ++i) {
            const DirectoryEntry& e = directory.entries[i];
            if (e.period == kDaily) daily_.emplace(e.ticker, i);
            if (e.period == kWeekly) weekly_.emplace(e.ticker, i);
        }
    }
    std::optional<size_t> daily(const std::string& ticker) const { return find(daily_, ticker); }
    std::optional<size_t> weekly(const std::string& ticker) const { return find(weekly_, ticker); }

  private:
    using Positions = std::unordered_map<std::string, size_t>;
    static std::optional<size_t> find(const Positions& positions, const std::string& ticker) {
        const auto it = positions.find(ticker);
        if (it == positions.end()) return std::nullopt;
        return it->second;
    }
    Positions daily_, weekly_;
};

struct Run {
    UpdateView& view;
    DatabaseChange& change;
    UpdateLog& log;
    const EntryIndex& entries;
    std::string quotesDate;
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
    bool datablockFaults = false;
    // The fault of the write that stopped the run.
    std::optional<DatabaseFault> stoppedBy{};
};

// The datablock header of the entry at `position` can be read.
bool headerReads(DatabaseChange& change, size_t position) {
    return change.datablockHeader(position).has_value();
}

enum class Next { Record, GapRefused, WriteFailed };

// A symbolic link where STOCK.DIR or a datablock that the run may write
// (the daily and weekly one of each ticker of the transfer file) stands.
std::optional<std::string> linkOfTheRun(Files& files, const std::string& prefix,
                                        const StockDirectory& directory, const EntryIndex& entries,
                                        const std::vector<TransferRecord>& records) {
    std::vector<size_t> positions;
    for (const auto& record : records) {
        std::string ticker;
        for (char ch : record.ticker)
            if (ch != ' ') ticker += ch;
        if (const auto daily = entries.daily(ticker)) positions.push_back(*daily);
        if (const auto weekly = entries.weekly(ticker)) positions.push_back(*weekly);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return symbolicLinkAmong(files, prefix, directory, positions);
}

std::optional<std::vector<TransferRecord>> loadTransferFile(Files& files,
                                                            const UpdateRequest& request) {
    try {
        if (request.readTransferFile) return readTransferFile(request.readTransferFile(files));
        return readTransferFile(files.readAll(request.prefix + kTransferFile));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

void accessFault(Run& run, std::string_view ticker, std::string_view period) {
    fileAccessError(run.view, ticker, period);
    run.datablockFaults = true;
}

// The quotes of one datablock, logged; whether the run goes on.
Next update(Run& run, std::string_view period, size_t position,
            const std::vector<QuoteRecord>& quotes) {
    const DirectoryEntry before = run.change.directory().entries[position];
    const DatablockUpdate done = updateDatablock(run.view, run.change, position, quotes);
    run.log.datablock(period, quotes.back().date, done.outcome);
    if (done.cutBack > 0) run.log.cutBack(period, done.cutBack);
    if (done.outcome == DatablockOutcome::Appended || done.outcome == DatablockOutcome::Rewritten) {
        std::vector<QuoteRecord> later;
        for (const auto& quote : quotes)
            if (quote.date > before.lastDate) later.push_back(quote);
        run.view.quotesAdded(before.ticker, before.period, later);
    }
    if (done.outcome == DatablockOutcome::AccessError) run.datablockFaults = true;
    if (done.writeFailed) run.stoppedBy = done.stoppedBy;
    return done.writeFailed ? Next::WriteFailed : Next::Record;
}

// At a week's end: a weekly quote from the newest daily quotes of the entry
// at `dailyPosition`, added to the weekly datablock of the same ticker.
Next weeklyStep(Run& run, size_t dailyPosition) {
    StockDirectory& directory = run.change.directory();
    const DirectoryEntry daily = directory.entries[dailyPosition];
    const auto weeklyPosition = run.entries.weekly(daily.ticker);
    if (!weeklyPosition) return Next::Record;
    // A daily file that cannot be read whole (its header or one of its quote
    // lines) gets the daily file's message, so that the missing weekly quote
    // does not pass unnoticed.
    const auto newest = run.change.newestQuotes(dailyPosition, kWeeklyInput);
    if (!newest) {
        accessFault(run, daily.ticker, kDaily);
        run.log.weeklyDailyUnreadable();
        return Next::Record;
    }
    const auto weeks = weeklyQuotes(*newest);
    if (weeks.empty()) {
        run.log.noWeeklyQuote();
        return Next::Record;
    }
    const DirectoryEntry& weekly = directory.entries[*weeklyPosition];
    if (!headerReads(run.change, *weeklyPosition)) {
        accessFault(run, weekly.ticker, kWeekly);
        run.log.fileAccessError(kWeekly);
        return Next::Record;
    }
    return update(run, kWeekly, *weeklyPosition, weeks);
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
            const bool goOn = run.view.goOnAfterGap(gap - adjustment);
            run.log.warning(gap - adjustment, goOn);
            if (!goOn) return Next::GapRefused;
        }
    }
    if (gap != run.referenceGap) {
        run.log.notInStep(gap, run.referenceGap, lastDate);
        return Next::Record;
    }

    const QuoteRecord quote{run.quotesDate, record.volume, record.high, record.low, record.close};
    if (update(run, kDaily, position, {quote}) == Next::WriteFailed) return Next::WriteFailed;
    const bool weekEnd =
        run.quotesWeekday == kFriday || (run.quotesWeekday == kMonday && last.weekday == kThursday);
    return weekEnd ? weeklyStep(run, position) : Next::Record;
}

// A record of the transfer file with its ticker as it is looked up (without
// blanks) and the daily entry that ticker finds.
struct RecordMet {
    const TransferRecord& record;
    std::string ticker;
    std::optional<size_t> daily;
};

std::vector<RecordMet> recordsMet(const std::vector<TransferRecord>& records,
                                  const EntryIndex& entries) {
    std::vector<RecordMet> met;
    met.reserve(records.size());
    for (const auto& record : records) {
        std::string ticker = withoutBlanks(record.ticker);
        const auto daily = entries.daily(ticker);
        met.push_back({record, std::move(ticker), daily});
    }
    return met;
}

Next recordSteps(Run& run, const RecordMet& met) {
    StockDirectory& directory = run.change.directory();
    // The ticker of the transfer file only looks up an entry; every file name
    // is formed from the directory's own entry.
    const TransferRecord& record = met.record;
    run.log.record(met.ticker);
    const auto position = met.daily;
    if (!position) {
        run.log.noSuchTicker();
        return Next::Record;
    }
    const DirectoryEntry& entry = directory.entries[*position];
    if (!run.headerRead[*position]) {
        if (!headerReads(run.change, *position)) {
            accessFault(run, entry.ticker, kDaily);
            run.log.fileAccessError(kDaily);
            return Next::Record;
        }
        run.headerRead[*position] = true;
    }
    return gapSteps(run, record, *position, tradingDay(entry.lastDate));
}

// What a rehearsal of the run shows: nothing; it goes on at a gap, as the
// run itself must have to come to any file work.
class RehearsalView : public UpdateView {
  public:
    void processing() override {}
    void transferFileUnreadable() override {}
    bool replaceWeekendDate(std::string&) override { return false; }
    void databaseNotOpened(DatabaseFault, const std::string&) override {}
    void noQuotes() override {}
    void updating() override {}
    bool goOnAfterGap(long) override { return true; }
    bool addAgain(const std::string&) override { return true; }
    void datablockLine(DatablockLine, const std::string&) override {}
    void directoryNotSaved(const std::string&) override {}
    void stopped(bool, const std::optional<FileError>&) override {}
    void completed() override {}
};

// The run's file work rehearsed on the change before it begins, so that
// the journal holds every touch to come from its first flush on.
void rehearse(const Run& run, const std::vector<RecordMet>& records) {
    run.change.rehearse([&] {
        RehearsalView quiet;
        UpdateLog unkept{HistoryRun::Unkept{}};
        Run rehearsal{quiet,          run.change,    unkept,           run.entries,
                      run.quotesDate, run.quotesDay, run.quotesWeekday};
        rehearsal.headerRead = run.headerRead;
        for (const auto& record : records) {
            // A record of a ticker the database does not hold does nothing.
            if (!record.daily) continue;
            if (recordSteps(rehearsal, record) != Next::Record) return;
        }
        static_cast<void>(run.change.saveDirectory());  // the commit's
    });
}

// The date the transfer file's quotes already stand under, when it was
// added before: of the records that name a daily datablock, those whose
// datablock was last updated on the newest date any of them holds (which
// must lie before the quotes date) carry exactly the high, low, close and
// volume of that datablock's newest quote. The datablocks behind that date
// (not in step at that update, never updated) and those that cannot be read
// tell nothing either way. The numbers are compared as the datablock writes
// them.
std::optional<std::string> addedBefore(DatabaseChange& change, const std::vector<RecordMet>& met,
                                       const std::string& quotesDate) {
    std::vector<std::pair<const RecordMet*, QuoteRecord>> newest;
    std::string standsUnder;
    for (const auto& record : met) {
        if (!record.daily) continue;
        const auto quotes = change.newestQuotes(*record.daily, 1);
        if (!quotes || quotes->empty()) continue;
        newest.emplace_back(&record, quotes->back());
        standsUnder = std::max(standsUnder, quotes->back().date);
    }
    if (newest.empty() || standsUnder >= quotesDate) return std::nullopt;
    for (const auto& [record, last] : newest) {
        if (last.date != standsUnder) continue;
        const QuoteRecord carried{last.date, record->record.volume, record->record.high,
                                  record->record.low, record->record.close};
        if (quoteLine(carried) != quoteLine(last)) return std::nullopt;
    }
    return standsUnder;
}

// A dry run: the pass over the records rehearsed with the run's own view
// and log, then let go of with nothing written.
UpdateOutcome dryRun(Run& run, const std::vector<RecordMet>& met, UpdateOutcome outcome) {
    Next next = Next::Record;
    run.change.rehearse([&] {
        for (const auto& record : met) {
            next = recordSteps(run, record);
            if (next != Next::Record) return;
        }
    });
    outcome.datablockFaults = run.datablockFaults;
    if (next == Next::GapRefused) {
        outcome.end = UpdateEnd::GapRefused;
    } else if (next == Next::WriteFailed) {
        outcome.end = UpdateEnd::Stopped;
        run.view.stopped(true, run.stoppedBy ? run.stoppedBy->cause() : std::nullopt);
    } else {
        run.log.completed();
        run.view.completed();
    }
    run.change.rollBack();
    return outcome;
}

// The run stops at a write that failed: every file it touched goes back.
UpdateOutcome stop(Run& run, UpdateOutcome outcome) {
    Files& files = run.change.files();
    const std::string journal = run.change.prefix() + kJournalFile;
    run.change.rollBack();
    bool putBack = false;
    try {
        putBack = !files.exists(journal);
    } catch (const FileError&) {
        // Taken as left: the safer of the two things to say (the journal puts the files back).
    }
    run.log.stopped(putBack);
    run.view.stopped(putBack, run.stoppedBy ? run.stoppedBy->cause() : std::nullopt);
    outcome.end = UpdateEnd::Stopped;
    return outcome;
}

// A quotes date on a Saturday or a Sunday, replaced for as long as the
// view gives one; false (logged) when the weekend date is left.
bool weekdayQuotesDate(const UpdateRequest& request, UpdateView& view, UpdateLog& log,
                       std::string& quotesDate) {
    for (;;) {
        const int weekday = tradingDay(quotesDate).weekday;
        if (weekday != kSaturday && weekday != kSunday) return true;
        if (!view.replaceWeekendDate(quotesDate)) {
            log.weekendLeft(request.quotesDate);
            return false;
        }
    }
}

// Nothing is written through a symbolic link: one where STOCK.DIR or a
// datablock of the run stands is refused before the first line. Whether
// the run is refused.
bool refusedLink(Files& files, const UpdateRequest& request, DatabaseChange& change,
                 const EntryIndex& entries, const std::vector<TransferRecord>& records,
                 UpdateView& view, UpdateLog& log) {
    const auto link = linkOfTheRun(files, request.prefix, change.directory(), entries, records);
    if (!link) return false;
    log.symbolicLink(*link);
    view.databaseNotOpened({DatabaseFault::DiskError,
                            FileError(FileFault::NotRegular,
                                      *link + ": a symbolic link, which no change writes through")},
                           request.prefix);
    return true;
}

// A transfer file without records: the change only committed (a dry run
// lets it go).
UpdateOutcome noQuotes(DatabaseChange& change, const UpdateRequest& request, UpdateView& view,
                       UpdateLog& log, UpdateOutcome outcome) {
    view.noQuotes();
    log.noQuotes();
    outcome.end = UpdateEnd::NoQuotes;
    if (request.dryRun) return outcome;
    if (!change.commit()) {
        view.directoryNotSaved(request.prefix);
        outcome.end = UpdateEnd::NotSaved;
    }
    return outcome;
}

// The run itself, rehearsed first: every record, the appends flushed and
// STOCK.DIR saved.
UpdateOutcome writeRun(Run& run, const std::vector<RecordMet>& met, const std::string& prefix,
                       UpdateOutcome outcome) {
    rehearse(run, met);
    for (const auto& record : met) {
        const Next next = recordSteps(run, record);
        outcome.datablockFaults = run.datablockFaults;
        // No at the warning: nothing has been written yet, and nothing is saved.
        if (next == Next::GapRefused) {
            outcome.end = UpdateEnd::GapRefused;
            return outcome;
        }
        if (next == Next::WriteFailed) return stop(run, outcome);
    }
    // The appends reach the disk together; one that does not is the failed
    // write of its datablock, shown and logged as such.
    if (const auto failed = run.change.flushAppends()) {
        errorInAccessing(run.view, failed->ticker, failed->period);
        run.log.flushFailed(failed->ticker, failed->period);
        outcome.datablockFaults = true;
        return stop(run, outcome);
    }
    // The directory is saved before the completion is shown, so that what
    // is shown is true however the program ends after it. A save that fails
    // puts every datablock back as it was before the run.
    if (!run.change.commit()) {
        run.log.notSaved();
        run.view.directoryNotSaved(prefix);
        outcome.end = UpdateEnd::NotSaved;
        return outcome;
    }
    run.log.completed();
    outcome.directory = run.change.directory();
    run.view.completed();
    return outcome;
}

UpdateOutcome updateRun(Files& files, const UpdateRequest& request, UpdateView& view,
                        UpdateLog& log) {
    UpdateOutcome outcome;
    outcome.quotesDate = request.quotesDate;
    view.processing();
    const auto records = loadTransferFile(files, request);
    if (!records) {
        log.transferFileUnreadable();
        view.transferFileUnreadable();
        outcome.end = UpdateEnd::TransferFileUnreadable;
        return outcome;
    }
    std::string& quotesDate = outcome.quotesDate;
    if (!weekdayQuotesDate(request, view, log, quotesDate)) {
        outcome.end = UpdateEnd::WeekendLeft;
        return outcome;
    }
    log.started(quotesDate, request.quotesDate, records->size());
    const TradingDay quotes = tradingDay(quotesDate);
    // The run works on STOCK.DIR as it is on disk under the lock, not on a
    // directory read before: another program may have changed it.
    auto change = DatabaseChange::begin(files, request.prefix, request.program, request.changes);
    if (!change) {
        log.databaseNotOpened(change.error());
        view.databaseNotOpened(change.error(), request.prefix);
        outcome.end = UpdateEnd::NotOpened;
        return outcome;
    }
    const EntryIndex entries(change->directory());
    if (refusedLink(files, request, *change, entries, *records, view, log)) {
        outcome.end = UpdateEnd::NotOpened;
        return outcome;
    }
    Run run{view, *change, log, entries, quotesDate, quotes.dayNumber, quotes.weekday};
    run.headerRead.assign(change->directory().entries.size(), false);
    if (records->empty()) return noQuotes(*change, request, view, log, outcome);
    const std::vector<RecordMet> met = recordsMet(*records, entries);
    if (const auto standsUnder = addedBefore(*change, met, quotesDate)) {
        const bool goOn = view.addAgain(*standsUnder);
        log.addedBefore(*standsUnder, goOn);
        if (!goOn) {
            outcome.end = UpdateEnd::AddedBefore;
            return outcome;
        }
    }
    view.updating();
    if (request.dryRun) return dryRun(run, met, outcome);
    return writeRun(run, met, request.prefix, outcome);
}

}  // namespace

UpdateOutcome runQuotesUpdate(Files& files, const UpdateRequest& request, UpdateView& view) {
    std::optional<UpdateLog> log;
    if (request.dryRun)
        log.emplace(HistoryRun::Unkept{});
    else
        log.emplace(request.changes, files, request.prefix, request.program);
    UpdateOutcome outcome = updateRun(files, request, view, *log);
    outcome.summary = log->summary();
    return outcome;
}

}  // namespace bvl
