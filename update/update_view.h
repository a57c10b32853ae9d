// What an update run shows and asks, in the order the run comes to it. The
// run itself (quotes_update.h) has no screen: BVLQT's screens are one view,
// the lines of `bvl update` another.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database_fault.h"
#include "stock_database.h"

namespace bvl {

// The kinds of line about one datablock.
enum class DatablockLine {
    Updating,          // "UPDATING <ticker>, <period>"
    MoreRecent,        // "QUOTES IN DATABLOCK ARE MORE RECENT ..."
    FileAccessError,   // "<ticker>, <period> FILE ACCESS ERROR - CANNOT UPDATE"
    ErrorInAccessing,  // "ERROR IN ACCESSING <ticker>, <period>"
    CutBack,           // "<ticker>, <period>: <n> QUOTES BEYOND STOCK.DIR COUNT REMOVED"
                       // (lines after the counted quotes, cut off by the write)
};

class UpdateView {
  public:
    virtual ~UpdateView() = default;

    // The transfer file is about to be read.
    virtual void processing() = 0;
    // It cannot be read whole: the run ends, nothing written.
    virtual void transferFileUnreadable() = 0;
    // The quotes date is a Saturday or a Sunday: another date in its place,
    // or false to leave the run (nothing written). Asked again while the
    // date given is not a weekday.
    virtual bool replaceWeekendDate(std::string& quotesDate) = 0;
    // The database's lock or STOCK.DIR could not be had: nothing written.
    virtual void databaseNotOpened(DatabaseFault fault, const std::string& prefix) = 0;
    // The transfer file holds no record.
    virtual void noQuotes() = 0;
    // The transfer file was already added: its records carry the newest
    // quotes of their datablocks, of `lastDate` (YYMMDD), before the quotes
    // date. True goes on, false ends the run with
    // nothing written.
    virtual bool addAgain(const std::string& lastDate) = 0;
    // The pass over the records begins.
    virtual void updating() = 0;
    // A gap of other than one trading day: true goes on, false ends the run
    // with nothing written.
    virtual bool goOnAfterGap(long weekdays) = 0;
    // A line about one datablock ("UPDATING AA, D", ...).
    virtual void datablockLine(DatablockLine kind, const std::string& text) = 0;
    // The quotes a datablock gets (those later than its last date), after
    // its "UPDATING" line.
    virtual void quotesAdded(std::string_view /*ticker*/, std::string_view /*period*/,
                             const std::vector<QuoteRecord>& /*quotes*/) {}
    // STOCK.DIR could not be written ("DATABASE FILE ERROR ON DRIVE ...").
    virtual void directoryNotSaved(const std::string& prefix) = 0;
    // The run stopped at a write that failed. `putBack`: every file it
    // touched is as before the run; otherwise the journal stays for the next
    // program that opens the database to put them back.
    // `cause`: the file error of the write that failed, when one told it.
    virtual void stopped(bool putBack, const std::optional<FileError>& cause) = 0;
    // Every record done and STOCK.DIR saved.
    virtual void completed() = 0;
};

}  // namespace bvl
