// The rules that a datablock file's own lines are checked by (bvl check):
// its header, every quote line (five items, numbers that read, a date
// YYMMDD that is a day of the calendar), dates strictly rising, no weekend
// in a daily datablock, the high not below the low and the close between
// them; and a weekly or monthly datablock's quotes against the daily quotes
// of their periods. No file is read here: the caller gives the bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stock_database.h"

namespace bvl {

// One thing found wrong on a line of a file (line from 1; 0: the whole file).
struct LineFinding {
    int line = 0;
    std::string text;
    bool operator==(const LineFinding&) const = default;
};

// What the lines of a datablock file hold, read one by one.
struct DatablockLines {
    std::optional<DatablockHeader> header;  // none: line 1 does not read
    // The quote lines: every line after line 1 up to the last one that is not
    // blank (blank lines behind the quotes are nobody's).
    size_t quoteLines = 0;
    // Of the quote lines, those that read, in file order.
    std::vector<QuoteRecord> quotes;
    bool allRead = false;  // every quote line reads, its date a day of the calendar
    bool inOrder = false;  // and the dates rise strictly
    std::vector<LineFinding> findings;
};

// `period` is the entry's ("D": weekends are findings).
DatablockLines examineDatablock(std::string_view bytes, std::string_view period);

// Whether a text is a date YYMMDD of a day that the calendar has.
bool isCalendarDate(std::string_view date);

// The weekly ("W") or monthly ("M") quotes that disagree with the daily
// quotes of their periods: the date and close of the period's last daily
// quote, the sum of its volumes, its highest high and its lowest low. A
// quote is compared only when the daily quotes hold its whole period (one
// of them comes before it, and they reach its date). `lines` gives each
// period quote's line in its file; `dailyName` names the daily file.
std::vector<LineFinding> periodDisagreements(std::string_view period,
                                             const std::vector<QuoteRecord>& periodQuotes,
                                             const std::vector<int>& lines,
                                             const std::vector<QuoteRecord>& daily,
                                             const std::string& dailyName);

// A file's item as a finding shows it: printable, at most a few characters.
std::string shownItem(std::string_view item);

}  // namespace bvl
