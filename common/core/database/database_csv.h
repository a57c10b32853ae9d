// The stock database as CSV for today's tools (pandas, R, spreadsheets),
// after RFC 4180: fields separated by commas, lines ended by CR LF, a field
// in double quotes (its quotes doubled) when it holds a comma, a quote, a
// line end or blanks at either end. Texts are UTF-8 (the DOS files hold
// CP437); dates are ISO 8601, 19YY-MM-DD, and a date that is no calendar
// date is written as it stands. Numbers are written as they stand in the
// datablock file, without the blanks around them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stock_database.h"

namespace bvl {

std::string csvField(std::string_view text);
std::string csvRow(const std::vector<std::string>& fields);

// The header line of a datablock's CSV:
// "ticker,period,date,high,low,close,volume". Every row names its security
// and period, so that files put together keep them apart.
std::string quotesCsvHeader();

// The header and one row per counted quote of the datablock file's bytes of
// `entry`; nothing when the file does not read with that many quotes.
std::optional<std::string> datablockCsv(const DirectoryEntry& entry, std::string_view bytes,
                                        int quoteCount);

// "file,name,ticker,period,count,first_date,last_date" and one row per
// entry, in the directory's order: the file its quotes are written to (see
// csvFileName; empty when it names none), and empty dates for a datablock
// without quotes.
std::string directoryCsv(const StockDirectory& directory);

// TICKER_P.csv for an entry (UTF-8); nothing when the ticker or the period
// cannot name a file.
std::optional<std::string> csvFileName(const DirectoryEntry& entry);

}  // namespace bvl
