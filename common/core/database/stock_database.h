// The stock database: STOCK.DIR and one datablock file per security and period.
//
// STOCK.DIR line 1: the label (kept as read) and the number of entries; then
// one line per entry: name, ticker, period, quoteCount, firstDate, lastDate,
// auxNumber, auxText. A datablock file (prefix, ticker, period, ".DAT") holds
// its header line of eight items and then its quotes, oldest first: date,
// volume, high, low, close. Items that this system does not interpret are
// written back as read.
//
// Each operation opens its file, does its work and closes it. Every failure
// is given back to the caller, which chooses the message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database_fault.h"
#include "files.h"
#include "result.h"

namespace bvl {

inline constexpr int kMaxEntries = 75;
inline constexpr int kMaxQuotes = 265;
inline constexpr const char* kNoQuotesDate = "111111";
// The directory file of a database, beside its datablocks.
inline constexpr const char* kDirectoryFile = "STOCK.DIR";

struct DirectoryEntry {
    std::string name;
    std::string ticker;
    std::string period;  // "D", "W" or "M"
    int quoteCount = 0;
    std::string firstDate;
    std::string lastDate = kNoQuotesDate;
    float auxNumber = 0;
    std::string auxText;
    bool operator==(const DirectoryEntry&) const = default;
};

struct StockDirectory {
    StockDirectory() = default;
    StockDirectory(std::string label_, std::vector<DirectoryEntry> entries_,
                   std::string unread_ = {})
        : label(std::move(label_)), entries(std::move(entries_)), unread(std::move(unread_)) {}
    std::string label;
    std::vector<DirectoryEntry> entries;  // in file order; positions count from 0 here
    // Whatever the file holds behind its counted entries (lines that a count
    // too small leaves out, a Ctrl-Z), as it stood: it is not read, and it
    // is written back behind the entries, so that no line is ever dropped.
    std::string unread;
    bool operator==(const StockDirectory&) const = default;
};

struct DatablockHeader {
    int capacity = 265;
    int headroom = 20;
    float auxNumber1 = 0;
    std::string auxText1;
    float auxNumber2 = 0;
    std::string auxText2;
    float auxNumber3 = 0;
    float auxNumber4 = 0;
    bool operator==(const DatablockHeader&) const = default;
};

struct QuoteRecord {
    std::string date;
    float volume = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    bool operator==(const QuoteRecord&) const = default;
};

struct Datablock {
    DatablockHeader header;
    std::vector<QuoteRecord> quotes;
    bool operator==(const Datablock&) const = default;
};

// The prefix of the current database: the drive text, then the path without
// trailing blanks ("0", empty or blanks count as none) and a closing "\" when
// there is a path.
std::string databasePrefix(std::string_view drive, std::string_view path);
// The prefix of an alternate database: drive letter and ":", the path ("0" for
// none; a "\" put in front of one that lacks it), then "\" when the result
// does not end in one. With no path it is the drive's root, "B:\".
std::string alternatePrefix(char driveLetter, std::string_view typedPath);

// The whole directory and datablock files are read and written by the
// database alone: database_files.h.

// The position of the first entry with this ticker and period (exact texts);
// without a period, of the first entry with this ticker.
std::optional<size_t> findEntry(const StockDirectory& directory, std::string_view ticker,
                                std::string_view period);
std::optional<size_t> findEntry(const StockDirectory& directory, std::string_view ticker);
// Puts the entry in its place by name order (replacing an entry of the same
// ticker and period where it stands) and gives its position; nothing, and the
// directory unchanged, when a new entry would be the 76th.
std::optional<size_t> insertEntry(StockDirectory& directory, const DirectoryEntry& entry);

// The sampling periods of datablocks, as STOCK.DIR and the file names spell
// them; an entry's period is kept as read, so it is text.
inline constexpr const char* kDaily = "D";
inline constexpr const char* kWeekly = "W";
inline constexpr const char* kMonthly = "M";
inline constexpr const char* kPeriodLetters = "DWM";

// Whether a period is one of a datablock's: "D", "W" or "M", in capitals.
bool isPeriod(std::string_view period);

// prefix + ticker + period + ".DAT", as a message names the file whatever
// the ticker holds.
std::string datablockNameAsTyped(std::string_view prefix, std::string_view ticker,
                                 std::string_view period);

// The same name for opening the file; nothing when the ticker could address a
// file outside the database directory (a "\", "/", ":" or NUL in it, or a
// ticker that is empty, "." or "..") or the period is not D, W or M (so that
// no entry ever names another kind of file, such as CONFIG.DAT).
std::optional<std::string> datablockFileName(std::string_view prefix, std::string_view ticker,
                                             std::string_view period);

// The file name of the entry's datablock (datablockFileName of its ticker
// and period), with the prefix: the one place an entry becomes its file.
std::optional<std::string> entryFileName(const DirectoryEntry& entry, std::string_view prefix = "");

// How the datablock file of `entry` is looked up in its directory: under the
// eight-character form DOS stored a long name as only when no other entry of
// the directory has a file of the same short form (so that, say, the weekly
// datablock of an eight-letter ticker never takes its daily file).
NameLookup datablockLookup(const StockDirectory& directory, const DirectoryEntry& entry);

// Whether a line behind the count of STOCK.DIR (not read as an entry, kept
// as it stands) names a datablock whose file is `fileName`, or one of the
// same eight-character form DOS stores both under: a change never takes such
// a file for a counted entry.
bool uncountedLineNames(const StockDirectory& directory, const std::string& fileName);

// The header line alone.
Result<DatablockHeader, DatabaseFault> readDatablockHeader(Files& files, std::string_view prefix,
                                                           std::string_view ticker,
                                                           std::string_view period,
                                                           NameLookup lookup = NameLookup::Full);
// The header and the entry's quoteCount quotes. Fails when the file cannot be
// read, the count lies outside 0-265, or the file ends before that many quote
// lines (or a line has fewer than five items, or a number is not a number).
// Whatever follows the counted quotes is ignored.
Result<Datablock, DatabaseFault> readDatablock(Files& files, std::string_view prefix,
                                               const DirectoryEntry& entry,
                                               NameLookup lookup = NameLookup::Full);

// The same readers over a file's bytes, without the file: STOCK.DIR, and a
// datablock file with the quoteCount of its entry.
std::optional<StockDirectory> parseDirectory(std::string_view bytes);
std::optional<Datablock> parseDatablock(std::string_view bytes, int quoteCount);
// The newest `count` of the first `quoteCount` quotes (all of them when
// fewer), oldest first; nothing when the header or any of those quote lines
// does not read, as parseDatablock would find it.
std::optional<std::vector<QuoteRecord>> newestQuotesOf(std::string_view bytes, int quoteCount,
                                                       size_t count);
// A quote line: date, volume, high, low, close; items after the fifth are
// not read. Nothing when an item is missing or a number does not read.
std::optional<QuoteRecord> parseQuote(std::string_view line);

// Text forms, for tests and tools.
std::string directoryText(const StockDirectory& directory);
std::string headerLine(const DatablockHeader& header);
std::string quoteLine(const QuoteRecord& quote);

}  // namespace bvl
