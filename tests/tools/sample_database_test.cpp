// The sample database is sound, and its Market Link file updates it in step
// on Friday 870710.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "config.h"
#include "database_files.h"
#include "dates.h"
#include "items.h"
#include "numbers.h"
#include "stock_database.h"

namespace bvl {
namespace {

constexpr const char* kLastDay = "870709";
constexpr const char* kQuotesDate = "870710";

// Drive C: is sample/, and the programs run in C:\STOCKS.
class SampleDatabase : public ::testing::Test {
  protected:
    SampleDatabase() : files({{'C', std::filesystem::path(BVL_SOURCE_DIR) / "sample"}}) {
        files.setCurrentDirectoryOfC({"STOCKS"});
    }
    void SetUp() override {
        ASSERT_TRUE(loadConfig(files, config, true));
        prefix = databasePrefix(config.databaseDrive, config.pathName);
        auto loaded = loadDirectory(files, prefix);
        ASSERT_TRUE(loaded);
        directory = *loaded;
    }
    Datablock datablockOf(const DirectoryEntry& entry) {
        auto block = readDatablock(files, prefix, entry);
        EXPECT_TRUE(block) << entry.ticker << entry.period;
        return block ? *block : Datablock{};
    }
    const DirectoryEntry* entryOf(const std::string& ticker, const std::string& period) const {
        auto at = findEntry(directory, ticker, period);
        return at ? &directory.entries[*at] : nullptr;
    }

    Files files;
    ConfigRecord config;
    std::string prefix;
    StockDirectory directory;
};

bool isWeekday(const std::string& date) {
    const DateParts parts = dateParts(date);
    const int weekday = weekdayOf(dayNumber(parts.year, parts.month, parts.day));
    return weekday >= kMonday && weekday <= kFriday;
}

bool isDateText(const std::string& text) {
    if (text.size() != 6) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    const int month = std::stoi(text.substr(2, 2));
    const int day = std::stoi(text.substr(4, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

TEST_F(SampleDatabase, ConfigurationNamesTheStocksDirectory) {
    EXPECT_EQ(config.databaseDrive, "C:");
    EXPECT_EQ(config.pathName, "\\STOCKS");
    EXPECT_EQ(config.printerType, "1");
    EXPECT_EQ(config.serialNumber, 3600);
    EXPECT_NE(config.textColor1, config.backgroundColor);
    EXPECT_NE(config.textColor2, config.backgroundColor);
    EXPECT_EQ(prefix, "C:\\STOCKS\\");
    const std::string bytes = files.readAll(kConfigFile);
    ASSERT_EQ(bytes.size(), 5u * 128);
    EXPECT_EQ(bytes.substr(128, 3 * 128), std::string(3 * 128, '\0')) << "records 2-4";
}

// The conversion opens its files with the drive text alone: in the current
// directory, which is the same database.
TEST_F(SampleDatabase, ConversionSeesTheSameDatabase) {
    const auto seen = loadDirectory(files, config.databaseDrive);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, directory);
    EXPECT_TRUE(files.exists(config.databaseDrive + "QUOTES.PRN"));
}

TEST_F(SampleDatabase, DirectoryIsInInsertionOrder) {
    ASSERT_GT(directory.entries.size(), 30u);
    ASSERT_LE(directory.entries.size(), static_cast<size_t>(kMaxEntries));
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        StockDirectory before{
            directory.label,
            {directory.entries.begin(), directory.entries.begin() + static_cast<long>(i)}};
        EXPECT_EQ(insertEntry(before, directory.entries[i]), i) << directory.entries[i].name;
    }
    // Each security: its daily and weekly datablocks, maybe a monthly one,
    // next to each other in the order D, W, M; no ticker twice.
    std::set<std::string> tickers;
    for (size_t i = 0; i < directory.entries.size();) {
        const DirectoryEntry& first = directory.entries[i];
        EXPECT_TRUE(tickers.insert(first.ticker).second) << first.ticker << " stands apart";
        std::string periods;
        for (; i < directory.entries.size() && directory.entries[i].ticker == first.ticker; ++i) {
            EXPECT_EQ(directory.entries[i].name, first.name);
            periods += directory.entries[i].period;
        }
        EXPECT_TRUE(periods == "DW" || periods == "DWM") << first.ticker << " " << periods;
    }
}

// The same order checked without insertEntry: the securities' names as they
// must stand, written out by hand (small letters sort as capitals, so "Coca
// Cola Co" comes between BOEING and COLGATE, "McDonalds Corp" before MERCK).
TEST_F(SampleDatabase, SecuritiesStandInThisOrder) {
    const std::vector<std::string> byHand = {
        "ALLIED SIGNAL",
        "ALUMINUM CO OF AMERICA",
        "AMERICAN EXPRESS",
        "AMERICAN TEL & TEL",
        "BOEING CO",
        "Coca Cola Co",
        "COLGATE PALMOLIVE",
        "DU PONT",
        "EASTMAN KODAK",
        "EXXON CORP",
        "GENERAL ELECTRIC",
        "GENERAL MOTORS",
        "INTL BUSINESS MACHINES",
        "McDonalds Corp",
        "MERCK & CO",
        "MINNESOTA MINING & MFG",
        "PHILIP MORRIS",
        "PROCTER & GAMBLE",
        "SEARS ROEBUCK",
        "UNION CARBIDE",
        "USX CORP",
    };
    std::vector<std::string> names;
    for (const auto& entry : directory.entries)
        if (names.empty() || names.back() != entry.name) names.push_back(entry.name);
    EXPECT_EQ(names, byHand);
}

// Lines of the committed files written out by hand, and one weekly quote
// worked out by hand from its daily quotes, so that the committed sample is
// checked by something other than the code that wrote it.
TEST_F(SampleDatabase, CommittedFilesHoldTheseLines) {
    auto lines = [&](const std::string& name) {
        const std::string bytes = files.readAll(prefix + name);
        std::vector<std::string> out;
        for (const auto& line : splitLines(bytes)) out.push_back(std::string(line.text));
        return out;
    };
    auto last = [](const std::vector<std::string>& all, size_t n) {
        return std::vector<std::string>(all.end() - static_cast<long>(std::min(n, all.size())),
                                        all.end());
    };
    const auto dir = lines("STOCK.DIR");
    ASSERT_EQ(dir.size(), 52u);
    EXPECT_EQ(dir[0], "SAMPLE DATABASE JULY 1987, 51 ");
    EXPECT_EQ(dir[31], "INTL BUSINESS MACHINES,IBM,D, 265 ,860623,870709, 0 ,0");
    EXPECT_EQ(dir[32], "INTL BUSINESS MACHINES,IBM,W, 78 ,860110,870702, 0 ,0");
    EXPECT_EQ(dir[33], "INTL BUSINESS MACHINES,IBM,M, 18 ,860131,870630, 0 ,0");
    EXPECT_EQ(files.readAll(prefix + "STOCK.DIR").substr(0, 32),
              "SAMPLE DATABASE JULY 1987, 51 \r\n");

    const auto daily = lines("IBMD.DAT");
    ASSERT_EQ(daily.size(), 266u);
    EXPECT_EQ(daily[0], " 265 , 20 , 0 ,0, 0 ,0, 0 , 0 ");
    EXPECT_EQ(last(daily, 8), (std::vector<std::string>{
                                  "870629, 20640 , 172.125 , 170.875 , 171.625 ",
                                  "870630, 15840 , 171.625 , 170.375 , 171 ",
                                  "870701, 17760 , 173.625 , 170.25 , 173 ",
                                  "870702, 11680 , 173 , 172.125 , 173 ",
                                  "870706, 13600 , 173.625 , 172.125 , 172.625 ",
                                  "870707, 23520 , 174.75 , 171.125 , 173.75 ",
                                  "870708, 15360 , 174.25 , 173.25 , 174.25 ",
                                  "870709, 12800 , 174.625 , 172.5 , 173.375 ",
                              }));
    // The week of Monday 870629 to Thursday 870702 (Friday 870703 was no
    // trading day): 20640 + 15840 + 17760 + 11680 = 65920; the highest high
    // 173.625 and the lowest low 170.25 are both 870701's; the close is 870702's.
    const auto weekly = lines("IBMW.DAT");
    ASSERT_EQ(weekly.size(), 79u);
    EXPECT_EQ(weekly[0], " 100 , 10 , 0 ,0, 0 ,0, 0 , 0 ");
    EXPECT_EQ(weekly.back(), "870702, 65920 , 173.625 , 170.25 , 173 ");

    // June 1987: the 22 daily quotes from 870601 to 870630 add up to a volume
    // of 422080; the highest high is 173.25, the lowest low 870601's 166.75,
    // the close 870630's 171.
    EXPECT_EQ(lines("IBMM.DAT").back(), "870630, 422080 , 173.25 , 166.75 , 171 ");

    // Market Link's file: IBM written with blanks inside, CBS and HWP not in
    // the database.
    const auto prn = lines("QUOTES.PRN");
    auto lineOf = [&](const std::string& start) {
        for (const auto& line : prn)
            if (line.rfind(start, 0) == 0) return line;
        return std::string();
    };
    EXPECT_EQ(lineOf("I B M,"), "I B M, 173.25 , 173.375 , 174.25 , 170.875 , 171.25 , 14400 ");
    EXPECT_EQ(prn[0].substr(0, 4), "CBS,");
    EXPECT_NE(lineOf("HWP,"), "");
    EXPECT_FALSE(entryOf("CBS", "D"));
    EXPECT_FALSE(entryOf("HWP", "D"));
}

TEST_F(SampleDatabase, EveryDatablockHoldsWhatItsEntrySays) {
    int empty = 0;
    for (const auto& entry : directory.entries) {
        SCOPED_TRACE(entry.ticker + entry.period);
        const Datablock block = datablockOf(entry);
        ASSERT_EQ(block.quotes.size(), static_cast<size_t>(entry.quoteCount));
        // Nothing after the counted quotes.
        const auto name = datablockFileName(prefix, entry.ticker, entry.period);
        ASSERT_TRUE(name);
        EXPECT_EQ(splitLines(files.readAll(*name)).size(), block.quotes.size() + 1);
        // A header that appendQuotes takes as it stands.
        EXPECT_GE(block.header.capacity, 50);
        EXPECT_LE(block.header.capacity, kMaxQuotes);
        EXPECT_GE(block.header.headroom, 0);
        EXPECT_LE(block.header.headroom, 20);
        EXPECT_LE(entry.quoteCount, block.header.capacity);
        if (block.quotes.empty()) {
            ++empty;
            EXPECT_EQ(entry.lastDate, kNoQuotesDate);
            EXPECT_TRUE(entry.firstDate == "000000" || entry.firstDate == kNoQuotesDate);
            continue;
        }
        EXPECT_EQ(entry.firstDate, block.quotes.front().date);
        EXPECT_EQ(entry.lastDate, block.quotes.back().date);
        if (entry.period == "D") {
            EXPECT_EQ(entry.lastDate, kLastDay);
        }
        std::string previous;
        for (const auto& q : block.quotes) {
            EXPECT_TRUE(isDateText(q.date) && isWeekday(q.date)) << q.date;
            EXPECT_GT(q.date, previous);
            previous = q.date;
            EXPECT_TRUE(q.low > 0 && q.low <= q.close && q.close <= q.high) << quoteLine(q);
            EXPECT_GT(q.volume, 0) << q.date;
        }
    }
    EXPECT_GE(empty, 2);
}

// The quote of each period that the daily quotes cover whole, by calendar.
std::vector<QuoteRecord> wholePeriods(const std::vector<QuoteRecord>& daily,
                                      const std::function<long(const std::string&)>& periodOf) {
    std::vector<QuoteRecord> periods;
    std::vector<long> keys;
    for (const auto& q : daily) {
        const long key = periodOf(q.date);
        if (keys.empty() || keys.back() != key) {
            keys.push_back(key);
            periods.push_back({q.date, 0, q.high, q.low, q.close});
        }
        QuoteRecord& p = periods.back();
        p.date = q.date;
        p.close = q.close;
        p.volume += q.volume;
        p.high = std::max(p.high, q.high);
        p.low = std::min(p.low, q.low);
    }
    // The first may have begun before the oldest daily quote; the last goes
    // on after the newest.
    if (periods.size() < 2) return {};
    return {periods.begin() + 1, periods.end() - 1};
}

long weekOf(const std::string& date) {
    const DateParts parts = dateParts(date);
    const long n = dayNumber(parts.year, parts.month, parts.day);
    return n - (weekdayOf(n) + 6) % 7;  // its Monday
}

long monthOf(const std::string& date) {
    return std::stol(date.substr(0, 4));
}

// Weekly quotes are dated the last trading day of each week, monthly ones the
// last of each month; both agree with the daily quotes where these reach.
TEST_F(SampleDatabase, WeeklyAndMonthlyQuotesAgreeWithTheDailyOnes) {
    int compared = 0;
    for (const auto& entry : directory.entries) {
        if (entry.period == "D" || entry.quoteCount == 0) continue;
        SCOPED_TRACE(entry.ticker + entry.period);
        const DirectoryEntry* daily = entryOf(entry.ticker, "D");
        ASSERT_TRUE(daily);
        const auto periodOf = entry.period == "W" ? weekOf : monthOf;
        const auto expected = wholePeriods(datablockOf(*daily).quotes, periodOf);
        ASSERT_FALSE(expected.empty());
        const Datablock block = datablockOf(entry);
        // Where both reach: a full weekly datablock may begin later, and a
        // datablock that is behind ends earlier.
        const long from =
            std::max(periodOf(expected.front().date), periodOf(block.quotes.front().date));
        const long to = periodOf(block.quotes.back().date);
        std::vector<std::string> held, built;
        for (const auto& q : block.quotes)
            if (periodOf(q.date) >= from) held.push_back(quoteLine(q));
        for (const auto& q : expected)
            if (periodOf(q.date) >= from && periodOf(q.date) <= to) built.push_back(quoteLine(q));
        EXPECT_GT(built.size(), 4u);
        EXPECT_EQ(held, built);
        for (size_t i = 1; i < block.quotes.size(); ++i)
            EXPECT_LT(periodOf(block.quotes[i - 1].date), periodOf(block.quotes[i].date));
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

struct TransferRecord {
    std::string ticker;
    std::vector<float> numbers;
};

std::vector<TransferRecord> transferRecords(Files& files, const std::string& drive) {
    const std::string bytes = files.readAll(drive + "QUOTES.PRN");
    std::vector<TransferRecord> records;
    for (const auto& line : splitLines(bytes)) {
        const auto items = splitItems(line.text);
        EXPECT_EQ(items.size(), 7u) << line.text;
        TransferRecord record{textItem(items[0]), {}};
        for (size_t i = 1; i < items.size(); ++i) {
            const auto number = parseSingle(items[i]);
            EXPECT_TRUE(number) << line.text;
            record.numbers.push_back(number.value_or(0));
        }
        records.push_back(record);
    }
    // Lines end in CR LF, and a sequential reader finds the same records.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    size_t lineEnds = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && bytes[i - 1] == '\r') ++lineEnds;
    EXPECT_EQ(lineEnds, records.size());
    ItemStream stream(bytes);
    size_t read = 0;
    while (!stream.atEnd()) {
        if (!stream.text()) break;
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(stream.single()) << "record " << read;
        ++read;
    }
    EXPECT_EQ(read, records.size());
    return records;
}

TEST_F(SampleDatabase, TransferFileHoldsSevenItemRecords) {
    const auto records = transferRecords(files, config.databaseDrive);
    ASSERT_GT(records.size(), 10u);
    for (const auto& r : records) {
        ASSERT_EQ(r.numbers.size(), 6u);
        const float high = r.numbers[2], low = r.numbers[3], close = r.numbers[4];
        EXPECT_TRUE(low > 0 && low <= close && close <= high) << r.ticker;
        EXPECT_GT(r.numbers[5], 0) << r.ticker;
    }
}

// The Friday update: the first record whose daily datablock is behind sets a
// gap of one trading day, so no warning comes; the file and the database
// hold every case that the update handles.
TEST_F(SampleDatabase, FridayUpdateRunsInStep) {
    const TradingDay quotesDay = tradingDay(kQuotesDate);
    ASSERT_EQ(quotesDay.weekday, kFriday);
    const auto records = transferRecords(files, config.databaseDrive);
    long firstGap = 0;
    bool blanksInside = false, unknown = false, emptyLater = false;
    bool append = false, rewrite = false, weeklyAppend = false, weeklyRewrite = false;
    for (const auto& r : records) {
        const std::string ticker = withoutBlanks(r.ticker);
        const DirectoryEntry* daily = entryOf(ticker, "D");
        if (!daily) {
            unknown = true;
            continue;
        }
        blanksInside = blanksInside || ticker != r.ticker;
        const long gap = quotesDay.dayNumber - tradingDay(daily->lastDate).dayNumber;
        if (firstGap == 0 && gap > 0) firstGap = gap;
        if (daily->quoteCount == 0) {
            emptyLater = emptyLater || firstGap != 0;
            continue;
        }
        const bool full = daily->quoteCount + 1 > datablockOf(*daily).header.capacity;
        (full ? rewrite : append) = true;
        if (const DirectoryEntry* weekly = entryOf(ticker, "W")) {
            const bool weeklyFull = weekly->quoteCount + 1 > datablockOf(*weekly).header.capacity;
            (weeklyFull ? weeklyRewrite : weeklyAppend) = true;
        }
    }
    EXPECT_EQ(firstGap, 1);
    EXPECT_TRUE(blanksInside);
    EXPECT_TRUE(unknown);
    EXPECT_TRUE(emptyLater);
    EXPECT_TRUE(append && rewrite && weeklyAppend && weeklyRewrite);
}

// The README's road: after the Friday update every daily datablock that
// holds quotes ends on the same day, so that an export of all of them goes
// through; so does every weekly one. The monthly datablocks are where the
// rule of one last date can be seen: one of them is a month behind.
TEST_F(SampleDatabase, RoadGoesThroughAndOneMonthlyDatablockIsBehind) {
    std::set<std::string> inFile;
    for (const auto& r : transferRecords(files, config.databaseDrive))
        inFile.insert(withoutBlanks(r.ticker));
    std::set<std::string> monthlyLastDates;
    int monthlyBehind = 0;
    for (const auto& entry : directory.entries) {
        if (entry.quoteCount == 0) continue;
        SCOPED_TRACE(entry.ticker + entry.period);
        if (entry.period == "D" || entry.period == "W") {
            EXPECT_TRUE(inFile.count(entry.ticker)) << "not updated by the Friday file";
        }
        if (entry.period == "D") {
            EXPECT_GE(entry.quoteCount, 10);
        }
        if (entry.period == "W") {
            EXPECT_EQ(entry.lastDate, "870702");  // July 3 was a holiday
        }
        if (entry.period == "M") {
            monthlyLastDates.insert(entry.lastDate);
            if (entry.lastDate != "870630") ++monthlyBehind;
        }
    }
    EXPECT_EQ(monthlyLastDates, (std::set<std::string>{"870529", "870630"}));
    EXPECT_EQ(monthlyBehind, 1);
}

}  // namespace
}  // namespace bvl
