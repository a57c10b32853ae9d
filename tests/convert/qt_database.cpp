/*
 * Puts a small stock database on a test machine's drive and reads it back for checking. Adding a
 * security writes its datablock file at once but only gathers its directory entry in memory, so
 * save() has to come after the last add. Before that a test may change the public directory. The
 * readers load STOCK.DIR from the drive again, find an entry by ticker and period and read the
 * datablock with it; a step that fails records a test failure and gives an empty value.
 */
#include "qt_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dates.h"
#include "numbers.h"

namespace bvl::qt_test {

namespace fs = std::filesystem;

QuoteRecord quote(const std::string& date, float close) {
    return QuoteRecord{date, 1000, close + 1, close - 1, close};
}

std::vector<QuoteRecord> quotes(const std::vector<std::string>& dates) {
    std::vector<QuoteRecord> out;
    for (const auto& d : dates) out.push_back(quote(d));
    return out;
}

std::vector<QuoteRecord> weekdaysEndingOn(const std::string& lastDate, int count) {
    // Walk back day by day over a calendar of the 1980s, skipping weekends.
    const DateParts end = dateParts(lastDate);
    std::vector<QuoteRecord> out;
    // The body does the stepping, and only weekdays count towards the end. A lastDate on a weekend
    // gives the Friday before as the newest quote; a count of 0 gives none.
    for (int year = end.year, month = end.month, day = end.day;
         static_cast<int>(out.size()) < count;) {
        const int weekday = weekdayOf(dayNumber(year, month, day));
        if (weekday != kSaturday && weekday != kSunday) {
            auto two = [](int v) {
                return std::string{char('0' + v / 10 % 10), char('0' + v % 10)};
            };
            // The walk goes from new to old, so each quote goes in front and the result is oldest
            // first. The close is 10 plus the number of quotes already there: 3 ending on 870702
            // give 870630 at 12, 870701 at 11 and 870702 at 10.
            out.insert(out.begin(), quote(two(year % 100) + two(month) + two(day),
                                          10 + static_cast<float>(out.size())));
        }
        if (--day == 0) {
            if (--month == 0) {
                month = 12;
                --year;
            }
            const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            // Stepping back from 1 March 1984 reaches month 2 with 28 + 1 = 29 days.
            day = lengths[month - 1] + ((month == 2 && year % 4 == 0) ? 1 : 0);
        }
    }
    return out;
}

// No drive means the machine's C: drive. The machine is held by reference and must outlive this
// object.
QtDatabase::QtDatabase(test::TestMachine& machine, fs::path drive)
    : m_(machine), drive_(drive.empty() ? machine.driveC : std::move(drive)) {
    directory.label = "BVL DATABASE";
}

QtDatabase& QtDatabase::add(const std::string& ticker, const std::string& period,
                            const std::vector<QuoteRecord>& history, int capacity, int headroom) {
    // Count and dates come from the history itself, which must run oldest first, so entry and file
    // agree. An empty history gives count 0 and an empty first date.
    DirectoryEntry entry{ticker + " INC",
                         ticker,
                         period,
                         static_cast<int>(history.size()),
                         history.empty() ? "" : history.front().date,
                         history.empty() ? kNoQuotesDate : history.back().date,
                         0,
                         ""};
    directory.entries.push_back(entry);
    DatablockHeader header;
    header.capacity = capacity;
    header.headroom = headroom;
    std::string bytes = headerLine(header);
    for (const auto& q : history) bytes += quoteLine(q);
    m_.write(drive_, ticker + period + ".DAT", bytes);
    return *this;
}

QtDatabase& QtDatabase::addEmpty(const std::string& ticker, const std::string& period) {
    return add(ticker, period, {});
}

QtDatabase& QtDatabase::addWithoutFile(const std::string& ticker, const std::string& period,
                                       const std::string& lastDate) {
    directory.entries.push_back({ticker + " INC", ticker, period, 1, lastDate, lastDate, 0, ""});
    return *this;
}

void QtDatabase::save() {
    m_.write(drive_, "STOCK.DIR", directoryText(directory));
}

std::string transferLine(const std::string& ticker, float high, float low, float close,
                         float volume) {
    return ticker + ",0,0," + realItem(high) + "," + realItem(low) + "," + realItem(close) + "," +
           realItem(volume) + "\r\n";
}

StockDirectory directoryOn(test::TestMachine& m, const std::string& prefix) {
    auto directory = loadDirectory(m.files, prefix);
    // EXPECT, not ASSERT: a gtest ASSERT returns without a value, which a function with a result
    // cannot do.
    EXPECT_TRUE(directory) << "STOCK.DIR does not load";
    return directory.value_or(StockDirectory{});
}

DirectoryEntry entryOf(const StockDirectory& directory, const std::string& ticker,
                       const std::string& period) {
    const auto at = findEntry(directory, ticker, period);
    EXPECT_TRUE(at) << ticker << period << " not in the directory";
    return at ? directory.entries[*at] : DirectoryEntry{};
}

std::vector<QuoteRecord> quotesOf(test::TestMachine& m, const std::string& ticker,
                                  const std::string& period, const std::string& prefix) {
    const StockDirectory directory = directoryOn(m, prefix);
    const auto block = readDatablock(m.files, prefix, entryOf(directory, ticker, period));
    EXPECT_TRUE(block) << ticker << period << " does not read with its directory entry";
    return block ? block->quotes : std::vector<QuoteRecord>{};
}

std::map<std::string, std::string> snapshot(const fs::path& drive) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(drive)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Keys are relative to the drive, so snapshots of two machines compare equal when names
        // and bytes do.
        files[fs::relative(entry.path(), drive).string()] = bytes.str();
    }
    return files;
}

const Screen& screenShowing(const test::RunResult& run, const std::string& text) {
    // The index one past the frames stands for the last screen, so that is searched too.
    for (size_t i = 0; i <= run.frames.size(); ++i)
        for (int r = 1; r <= kRows; ++r)
            if (run.screenAt(i).trimmedRow(r).find(text) != std::string::npos)
                return run.screenAt(i);
    ADD_FAILURE() << "no screen shows " << text << "\n" << run.last.dump();
    return run.last;
}

std::vector<std::string> rows(const Screen& screen, int first, int last) {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) out.push_back(screen.trimmedRow(r));
    return out;
}

}  // namespace bvl::qt_test
