// What one update run did, for the history of changes: the quotes date, the
// reference gap, the warning and its answer, every record's outcome, and the
// counts at the end. The run's lines go into the history in one block when
// the run ends, however it ends.
//
// Whatever QUOTES.PRN holds, a run adds little to the history: a record's
// outcome is a line of its own for the first few records of each kind of
// outcome that adds nothing; the others of that kind are counted in one line
// at the end ("and 99,988 more records passed over: no such ticker"), and a
// ticker or date of any length is shown cut short.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database.h"
#include "database_update.h"
#include "history.h"
#include "update_summary.h"

namespace bvl {

class UpdateLog {
  public:
    // The lines of each kind of outcome shown one by one before they are counted.
    static constexpr int kShownOfAKind = 5;

    UpdateLog(const ChangeContext& changes, Files& files, const std::string& drive,
              const std::string& program = "BVLQT");
    // A log that keeps nothing (a rehearsal's).
    explicit UpdateLog(HistoryRun::Unkept unkept) : run_(unkept) {}
    ~UpdateLog();
    UpdateLog(const UpdateLog&) = delete;
    UpdateLog& operator=(const UpdateLog&) = delete;

    // Ends of a run before its records.
    void transferFileUnreadable();
    void weekendLeft(const std::string& quotesDate);
    void databaseNotOpened(DatabaseFault fault);
    // STOCK.DIR or a datablock of the run is a symbolic link (by its DOS name).
    void symbolicLink(const std::string& name);
    void noQuotes();
    // The run's start: the quotes date (and the one asked for first, when a
    // weekend date was replaced) and the number of records.
    void started(const std::string& quotesDate, const std::string& askedDate, size_t records);

    // The record now at work (counted from 1), by its ticker without blanks.
    void record(const std::string& ticker);
    void noSuchTicker();
    void fileAccessError(std::string_view period);
    // Before the gap is set: a datablock that already holds the quotes date.
    void alreadyHolds(const std::string& lastDate);
    void gapSet(long gap, long weekdays, const std::string& lastDate);
    void warning(long weekdays, bool goOn);
    // The warning that the transfer file was already added (its quotes stand
    // under `lastDate`), and its answer.
    void addedBefore(const std::string& lastDate, bool goOn);
    void notInStep(long gap, long referenceGap, const std::string& lastDate);
    void datablock(std::string_view period, const std::string& quoteDate, DatablockOutcome outcome);
    // Lines after the counted quotes that the datablock's write cut off.
    void cutBack(std::string_view period, int lines);
    // The weekly step's own ends: the daily file did not read whole, or no
    // weekly quote came out of its newest quotes.
    void weeklyDailyUnreadable();
    void noWeeklyQuote();

    // The end: STOCK.DIR saved (the change committed), or not saved and
    // every datablock put back.
    void completed();
    void notSaved();
    // The flush of a datablock's append failed (after the run's last record).
    void flushFailed(const std::string& ticker, std::string_view period);
    // A write failed and the run stopped there; `putBack`: every file it
    // touched is as before (otherwise the journal stays for the next program).
    void stopped(bool putBack);

    // What the run came to so far, kept by a log that keeps nothing too.
    const UpdateSummary& summary() const { return summary_; }

  private:
    void line(const std::string& text);
    void recordLine(const std::string& text);
    // A record's line of an outcome that adds nothing: shown while few of its
    // kind have been, counted otherwise. `kind` words it in the count's line.
    void passedLine(std::string_view kind, std::string_view text);
    // The count's lines of the outcomes not shown one by one, once.
    void notShownLines();
    std::string counts() const;

    HistoryRun run_;
    std::string drive_;
    size_t records_ = 0;
    std::string ticker_;
    struct Counts {
        int daily = 0, weekly = 0, rewritten = 0;
        int noSuchTicker = 0, notInStep = 0, moreRecent = 0, fileAccess = 0, accessing = 0;
    } counts_;
    // Each kind of outcome that adds nothing, in the order first met: how
    // many records had it.
    std::vector<std::pair<std::string, long>> kinds_;
    UpdateSummary summary_;
};

}  // namespace bvl
