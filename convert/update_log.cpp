/*
 * Words the events of one update run as log lines and counts their outcomes. The run calls
 * record() for each transfer record first; the methods that report on it then take its number and
 * ticker from shared state and raise the matching counter. Lines gather in run_, and completed()
 * or notSaved() adds the totals and writes them out. Tickers and dates go through dosTextUtf8
 * before they join a line.
 */
#include "update_log.h"

#include "dates.h"
#include "escaped_text.h"

namespace bvl {

namespace {

// Gives the number with its noun, singular for 1 and for -1, so 0 and 2 take the plural.
std::string days(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 || n == -1 ? one : many);
}

std::string dateNamed(const std::string& date) {
    static const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};
    const auto iso = isoDate(date);
    // Text that is no valid date is logged as it stands, and the weekday is not looked up for it.
    if (!iso) return dosTextUtf8(date);
    // The weekday indexes kNames directly, so 0 must be Sunday and 6 Saturday.
    return dosTextUtf8(date) + " (" + kNames[tradingDay(date).weekday] + " " + *iso + ")";
}

const char* faultText(DatabaseFault fault) {
    switch (fault) {
        case DatabaseFault::InUse:
            return "in use by another program";
        case DatabaseFault::NotFound:
            return "STOCK.DIR not found";
        case DatabaseFault::NotReady:
            return "the drive is not ready";
        case DatabaseFault::Damaged:
            return "STOCK.DIR does not read";
        case DatabaseFault::Unwritable:
            return "would not read back as written";
        case DatabaseFault::BadName:
            return "an entry names no file of the database";
        case DatabaseFault::ChangedSince:
            return "a file changed since an interrupted change";
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enumeration.
        case DatabaseFault::DiskError:
            break;
    }
    return "disk error";
}

}  // namespace

// The drive is kept as well as passed to run_, because notSaved() names it in its message.
UpdateLog::UpdateLog(Files& files, const std::string& drive)
    : run_("BVLQT", files, drive), drive_(drive) {}

void UpdateLog::line(const std::string& text) {
    run_.add(text);
}

// Puts the current record in front of the text, as in "record 3 XYZ: ...". It needs record() to
// have been called for that record, or the line carries the number and ticker of the one before.
void UpdateLog::recordLine(const std::string& text) {
    const std::string ticker = ticker_.empty() ? "(no ticker)" : dosTextUtf8(ticker_);
    line("record " + std::to_string(records_) + " " + ticker + ": " + text);
}

void UpdateLog::transferFileUnreadable() {
    line("QUOTES.PRN cannot be read (MARKET LINK FILE ACCESS ERROR): nothing written");
}

void UpdateLog::weekendLeft(const std::string& quotesDate) {
    line("quotes date " + dateNamed(quotesDate) +
         " is not a weekday; left with Esc at the date prompt: nothing written");
}

void UpdateLog::databaseNotOpened(DatabaseFault fault) {
    line(std::string("the database cannot be changed (") + faultText(fault) + "): nothing written");
}

void UpdateLog::noQuotes() {
    line("no quotes in QUOTES.PRN: nothing written");
}

void UpdateLog::started(const std::string& quotesDate, const std::string& askedDate,
                        size_t records) {
    std::string text = "update with quotes date " + dateNamed(quotesDate);
    // The date asked about is mentioned only when the user replaced it.
    if (askedDate != quotesDate) text += ", typed in place of " + dateNamed(askedDate);
    line(text + "; QUOTES.PRN holds " + days(static_cast<long>(records), "record", "records"));
}

void UpdateLog::record(const std::string& ticker) {
    // Raised before any line about the record is made, so numbering starts at 1.
    ++records_;
    ticker_ = ticker;
}

void UpdateLog::noSuchTicker() {
    ++counts_.noSuchTicker;
    recordLine("passed over: no such ticker (no daily datablock)");
}

// Counts a daily and a weekly failure alike; the period changes only the wording, where W says
// that the weekly quote was passed over.
void UpdateLog::fileAccessError(std::string_view period) {
    ++counts_.fileAccess;
    const std::string named = dosTextUtf8(ticker_) + ", " + std::string(period);
    if (period == "W")
        recordLine("weekly quote passed over: file access error (" + named + ")");
    else
        recordLine("passed over: file access error (" + named + ")");
}

void UpdateLog::alreadyHolds(const std::string& lastDate) {
    // Shares its counter with the MoreRecent outcome in datablock(), so the total covers both
    // cases.
    ++counts_.moreRecent;
    recordLine("passed over: quotes more recent (last update " + dosTextUtf8(lastDate) +
               "; a later datablock sets the gap)");
}

// Names the current ticker as the one that set the gap. From a Friday to the next Monday, gap 3
// and weekdays 1 give "reference gap 3 days (1 weekday)" and the ending "; no warning". When both
// numbers agree the weekdays are left out.
void UpdateLog::gapSet(long gap, long weekdays, const std::string& lastDate) {
    std::string text = "reference gap " + days(gap, "day", "days");
    if (weekdays != gap) text += " (" + days(weekdays, "weekday", "weekdays") + ")";
    line(text + ", set by " + dosTextUtf8(ticker_) + ", D last updated " + dosTextUtf8(lastDate) +
         (weekdays == 1 ? "; no warning" : ""));
}

void UpdateLog::warning(long weekdays, bool goOn) {
    line("warning shown: " + days(weekdays, "weekday", "weekdays") +
         " since last database update; answer " +
         (goOn ? "Y, the run goes on" : "N, the run stops: nothing written"));
}

void UpdateLog::notInStep(long gap, long referenceGap, const std::string& lastDate) {
    ++counts_.notInStep;
    // Positive when this datablock is older than the reference: gap 5 against 3 logs "2 days
    // behind", gap 1 against 3 logs "2 days ahead". The sign goes into the word, so the number is
    // printed without it.
    const long off = gap - referenceGap;
    recordLine("passed over: not in step with the gap (" + days(gap, "day", "days") +
               " since its last update " + dosTextUtf8(lastDate) + ", the gap is " +
               std::to_string(referenceGap) + ": " + days(off < 0 ? -off : off, "day", "days") +
               (off > 0 ? " behind)" : " ahead)"));
}

void UpdateLog::datablock(std::string_view period, const std::string& quoteDate,
                          DatablockOutcome outcome) {
    const std::string kind = period == "W" ? "weekly" : "daily";
    const std::string named = dosTextUtf8(ticker_) + ", " + std::string(period);
    const std::string quote = kind + " quote " + dosTextUtf8(quoteDate);
    switch (outcome) {
        case DatablockOutcome::Appended:
        case DatablockOutcome::Rewritten:
            // Both outcomes added the quote, so both count as daily or weekly.
            ++(period == "W" ? counts_.weekly : counts_.daily);
            // A rewrite is counted on top of the added quote, which makes this number a part of
            // the added ones and not a further group.
            if (outcome == DatablockOutcome::Rewritten) ++counts_.rewritten;
            recordLine(quote + " added (" +
                       (outcome == DatablockOutcome::Appended ? "appended"
                                                              : "file rewritten at capacity") +
                       ")");
            break;
        case DatablockOutcome::MoreRecent:
            // A weekly quote refused here counts the same as a daily one.
            ++counts_.moreRecent;
            recordLine(quote + " passed over: quotes more recent (" + named + ")");
            break;
        case DatablockOutcome::AccessError:
            ++counts_.accessing;
            recordLine(quote + " not added: error in accessing " + named);
            break;
    }
}

void UpdateLog::weeklyDailyUnreadable() {
    // The weekly quote is lost because the daily datablock could not be read, so it joins the file
    // access errors.
    ++counts_.fileAccess;
    recordLine("weekly quote passed over: file access error (" + dosTextUtf8(ticker_) +
               ", D does not read whole)");
}

void UpdateLog::noWeeklyQuote() {
    // Raises no counter, so this case appears as a record line but not in the totals.
    recordLine("no weekly quote: none comes out of the newest daily quotes");
}

// Apart from the record total, these are counts of outcomes. A record can have both a daily and a
// weekly outcome, so the numbers need not add up to the records.
std::string UpdateLog::counts() const {
    const Counts& c = counts_;
    return "counts: " + days(static_cast<long>(records_), "record", "records") + "; " +
           std::to_string(c.daily) + " daily and " + std::to_string(c.weekly) +
           " weekly quotes added (" + days(c.rewritten, "file", "files") +
           " rewritten at capacity); passed over: " + std::to_string(c.noSuchTicker) +
           " no such ticker, " + std::to_string(c.notInStep) + " not in step with the gap, " +
           std::to_string(c.moreRecent) + " quotes more recent, " + std::to_string(c.fileAccess) +
           " file access error, " + std::to_string(c.accessing) + " error in accessing";
}

void UpdateLog::completed() {
    line("update completed: STOCK.DIR saved");
    line(counts());
    // Written last, so that the closing line and the totals are included.
    run_.write();
}

void UpdateLog::notSaved() {
    // Only words the result; putting the datablocks back is not done here. The counts that follow
    // still include quotes logged as added before the save failed.
    line("update not saved: STOCK.DIR could not be written (DATABASE FILE ERROR ON DRIVE " +
         dosTextUtf8(drive_) + "); every datablock put back as it was");
    line(counts());
    run_.write();
}

}  // namespace bvl
