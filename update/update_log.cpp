/*
 * Words the events of one update run as lines of a history block and tallies them on the way.
 * record() sets the number and ticker that the outcome methods use, so it comes first for each
 * record. Outcomes that add nothing go through passedLine(), which shows the first few of a kind
 * and counts the rest in kinds_; notShownLines() turns those counts into lines. completed(),
 * notSaved() and stopped() add these, then the ending and the counts, and write the block last.
 */
#include "update_log.h"

#include "dates.h"
#include "escaped_text.h"

namespace bvl {

namespace {

// Serves records, files and lines as well as days. Minus one takes the singular too: "-1 day".
std::string days(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 || n == -1 ? one : many);
}

// Texts of the files as the history shows them: at most 40 characters of
// the DOS text, so that no item of any length makes a line long.
constexpr size_t kShownCharacters = 40;

// The cut is made on the DOS text, before the conversion, so it cannot fall inside a UTF-8
// sequence. A text of exactly 40 characters stays whole.
std::string shown(std::string_view dosText) {
    if (dosText.size() <= kShownCharacters) return dosTextUtf8(dosText);
    return dosTextUtf8(dosText.substr(0, kShownCharacters)) + "...";
}

// 99988 as "99,988".
std::string grouped(long n) {
    // Commas go in from the right, so none moves a place still to come: 1234567 becomes 1234,567
    // and then 1,234,567. A minus sign would be counted as a digit; notShownLines() passes only
    // numbers above zero.
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string dateNamed(const std::string& date) {
    static const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};
    const auto iso = isoDate(date);
    if (!iso) return shown(date);
    return dosTextUtf8(date) + " (" + kNames[tradingDay(date).weekday] + " " + *iso + ")";
}

}  // namespace

UpdateLog::UpdateLog(const ChangeContext& changes, Files& files, const std::string& drive,
                     const std::string& program)
    : run_(changes.history, program, files, drive), drive_(drive) {}

// A run that ends before completed() or notSaved() (N at the warning, a
// failure that stops it) still counts what it did not show.
UpdateLog::~UpdateLog() {
    // Adds nothing after one of the ending methods, which has emptied kinds_ already. run_ can
    // still take lines here, as members are destroyed only after this body.
    notShownLines();
}

void UpdateLog::line(const std::string& text) {
    run_.add(text);
}

void UpdateLog::recordLine(const std::string& text) {
    const std::string ticker = ticker_.empty() ? "(no ticker)" : shown(ticker_);
    line("record " + std::to_string(records_) + " " + ticker + ": " + text);
}

void UpdateLog::passedLine(std::string_view kind, std::string_view text) {
    // Callers bring counts_ and summary_ up to date before this call, so a log that keeps nothing
    // still has its tallies.
    if (!run_.kept()) return;
    auto it = kinds_.begin();
    while (it != kinds_.end() && it->first != kind) ++it;
    if (it == kinds_.end()) it = kinds_.insert(kinds_.end(), {std::string(kind), 0});
    // Counted first, then compared: the fifth record of a kind still gets its line, the sixth is
    // only counted.
    if (++it->second <= kShownOfAKind) recordLine(std::string(text));
}

void UpdateLog::notShownLines() {
    for (const auto& [kind, count] : kinds_) {
        // With 7 records of a kind, 5 have been shown and 2 are left to count; 5 or fewer give no
        // line.
        const long more = count - kShownOfAKind;
        if (more > 0)
            line("and " + grouped(more) + " more " + (more == 1 ? "record " : "records ") + kind);
    }
    // Emptied so that the destructor's call after a finished run does not count the same records
    // again.
    kinds_.clear();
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

void UpdateLog::symbolicLink(const std::string& name) {
    line(shown(name) + " is a symbolic link, which no change writes through: nothing written");
}

void UpdateLog::noQuotes() {
    line("no quotes in QUOTES.PRN: nothing written");
}

void UpdateLog::started(const std::string& quotesDate, const std::string& askedDate,
                        size_t records) {
    std::string text = "update with quotes date " + dateNamed(quotesDate);
    if (askedDate != quotesDate) text += ", typed in place of " + dateNamed(askedDate);
    line(text + "; QUOTES.PRN holds " + days(static_cast<long>(records), "record", "records"));
}

void UpdateLog::record(const std::string& ticker) {
    ++records_;
    ticker_ = ticker;
}

void UpdateLog::noSuchTicker() {
    ++counts_.noSuchTicker;
    summary_.passed("no such ticker", ticker_);
    passedLine("passed over: no such ticker", "passed over: no such ticker (no daily datablock)");
}

void UpdateLog::fileAccessError(std::string_view period) {
    ++counts_.fileAccess;
    // The summary counts records passed over for their daily quote; a weekly failure goes into
    // counts_ alone.
    if (period != kWeekly) summary_.passed("file access error", ticker_);
    const std::string named = shown(ticker_) + ", " + shown(period);
    if (period == kWeekly)
        passedLine("with the weekly quote passed over: file access error",
                   "weekly quote passed over: file access error (" + named + ")");
    else
        passedLine("passed over: file access error",
                   "passed over: file access error (" + named + ")");
}

// Shares its counter and summary reason with the MoreRecent case of datablock(), but its kind is
// worded differently, so each has its own five lines.
void UpdateLog::alreadyHolds(const std::string& lastDate) {
    ++counts_.moreRecent;
    summary_.passed("quotes more recent", ticker_);
    passedLine("passed over: quotes more recent", "passed over: quotes more recent (last update " +
                                                      shown(lastDate) +
                                                      "; a later datablock sets the gap)");
}

void UpdateLog::gapSet(long gap, long weekdays, const std::string& lastDate) {
    std::string text = "reference gap " + days(gap, "day", "days");
    // A gap of 3 with 1 weekday reads "3 days (1 weekday)"; when both numbers agree the second is
    // left out.
    if (weekdays != gap) text += " (" + days(weekdays, "weekday", "weekdays") + ")";
    line(text + ", set by " + shown(ticker_) + ", D last updated " + shown(lastDate) +
         (weekdays == 1 ? "; no warning" : ""));
}

void UpdateLog::warning(long weekdays, bool goOn) {
    line("warning shown: " + days(weekdays, "weekday", "weekdays") +
         " since last database update; answer " +
         (goOn ? "Y, the run goes on" : "N, the run stops: nothing written"));
}

void UpdateLog::addedBefore(const std::string& lastDate, bool goOn) {
    line("warning shown: QUOTES.PRN was already added, its records carry the newest quotes of " +
         dateNamed(lastDate) + "; answer " +
         (goOn ? "Y, the run goes on" : "N, the run stops: nothing written"));
}

void UpdateLog::notInStep(long gap, long referenceGap, const std::string& lastDate) {
    ++counts_.notInStep;
    summary_.passed("not in step with the gap", ticker_);
    // A gap of 5 against a reference of 3 gives 2, "2 days behind"; a gap of 1 gives -2, "2 days
    // ahead".
    const long off = gap - referenceGap;
    passedLine("passed over: not in step with the gap",
               "passed over: not in step with the gap (" + days(gap, "day", "days") +
                   " since its last update " + shown(lastDate) + ", the gap is " +
                   std::to_string(referenceGap) + ": " + days(off < 0 ? -off : off, "day", "days") +
                   (off > 0 ? " behind)" : " ahead)"));
}

void UpdateLog::datablock(std::string_view period, const std::string& quoteDate,
                          DatablockOutcome outcome) {
    const std::string kind = period == kWeekly ? "weekly" : "daily";
    const std::string named = shown(ticker_) + ", " + shown(period);
    const std::string quote = kind + " quote " + shown(quoteDate);
    switch (outcome) {
        case DatablockOutcome::Appended:
        case DatablockOutcome::Rewritten:
            // A rewritten file counts here and again in rewritten, which is therefore a part of
            // daily plus weekly, not a further number of quotes.
            ++(period == kWeekly ? counts_.weekly : counts_.daily);
            summary_.added(ticker_, period);
            if (outcome == DatablockOutcome::Rewritten) ++counts_.rewritten;
            // Goes to recordLine(), not passedLine(): an added quote gets its line however many
            // there are.
            recordLine(quote + " added (" +
                       (outcome == DatablockOutcome::Appended ? "appended"
                                                              : "file rewritten at capacity") +
                       ")");
            break;
        case DatablockOutcome::MoreRecent:
            ++counts_.moreRecent;
            if (period != kWeekly) summary_.passed("quotes more recent", ticker_);
            passedLine("with the " + kind + " quote passed over: quotes more recent",
                       quote + " passed over: quotes more recent (" + named + ")");
            break;
        case DatablockOutcome::AccessError:
            ++counts_.accessing;
            if (period != kWeekly) summary_.passed("error in accessing", ticker_);
            passedLine("with the " + kind + " quote not added: error in accessing",
                       quote + " not added: error in accessing " + named);
            break;
    }
}

void UpdateLog::cutBack(std::string_view period, int lines) {
    line(shown(ticker_) + ", " + shown(period) + ": " + days(lines, "line", "lines") +
         " after the quotes that STOCK.DIR counts cut off");
}

// Uses the same kind text as the weekly branch of fileAccessError(), so both share one allowance
// of five lines and one closing count.
void UpdateLog::weeklyDailyUnreadable() {
    ++counts_.fileAccess;
    passedLine("with the weekly quote passed over: file access error",
               "weekly quote passed over: file access error (" + shown(ticker_) +
                   ", D does not read whole)");
}

// Touches no counter and no summary entry; the lines of its kind are its only trace.
void UpdateLog::noWeeklyQuote() {
    passedLine("without a weekly quote",
               "no weekly quote: none comes out of the newest daily quotes");
}

// The figures need not add up to the number of records: one record can add a daily quote and also
// have its weekly quote added or passed over.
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
    notShownLines();
    line("update completed: STOCK.DIR saved");
    line(counts());
    run_.write();
}

void UpdateLog::notSaved() {
    notShownLines();
    line("update not saved: STOCK.DIR could not be written (DATABASE FILE ERROR ON DRIVE " +
         dosTextUtf8(drive_) + "); every datablock put back as it was");
    line(counts());
    run_.write();
}

// Takes the ticker as an argument because ticker_ holds the latest record's by then, which may be
// another.
void UpdateLog::flushFailed(const std::string& ticker, std::string_view period) {
    line("the flush of " + shown(ticker) + ", " + shown(period) + " failed");
}

void UpdateLog::stopped(bool putBack) {
    notShownLines();
    line(std::string("update stopped: a write failed; ") +
         (putBack ? "every file the run touched put back as it was (database unchanged)"
                  : "the journal stays: the next program to open the database puts the files "
                    "back"));
    // The counts are those reached when the run stopped; putting files back does not lower them.
    line(counts());
    run_.write();
}

}  // namespace bvl
