// The road of a typical update, as a user takes it on Friday 870710: the main
// menu, the update menu, the Market Link conversion, and back to the main
// menu; then the database on the disk is the one that the day's quotes make.
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_more.h"
#include "numbers.h"
#include "stock_database.h"
#include "update_screen_texts.h"

namespace bvl::e2e {
namespace {

constexpr const char* kPrefix = "C:\\STOCKS\\";
constexpr const char* kQuotesDate = "870710";  // a Friday
constexpr const char* kDayBefore = "870709";   // Thursday: one trading day behind
constexpr const char* kWeekStart = "870706";   // the Monday of that week

struct TransferLine {
    std::string ticker;  // blanks removed
    QuoteRecord quote;
};

// QUOTES.PRN read as Market Link writes it: ticker, two unused numbers,
// high, low, close, volume.
std::vector<TransferLine> transferLines(const std::string& bytes) {
    std::vector<TransferLine> lines;
    std::string line;
    std::istringstream in(bytes);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> items;
        std::string item;
        std::istringstream fields(line);
        while (std::getline(fields, item, ',')) items.push_back(item);
        if (items.size() != 7) {
            ADD_FAILURE() << "QUOTES.PRN line of " << items.size() << " items: " << line;
            continue;
        }
        TransferLine t;
        std::copy_if(items[0].begin(), items[0].end(), std::back_inserter(t.ticker),
                     [](char c) { return c != ' '; });
        t.quote.date = kQuotesDate;
        t.quote.high = parseSingle(items[3]).value_or(-1);
        t.quote.low = parseSingle(items[4]).value_or(-1);
        t.quote.close = parseSingle(items[5]).value_or(-1);
        t.quote.volume = parseSingle(items[6]).value_or(-1);
        lines.push_back(t);
    }
    return lines;
}

// The week of Monday 870706 to Friday 870710 as one weekly quote.
QuoteRecord weekOf(const std::vector<QuoteRecord>& daily) {
    QuoteRecord week{kQuotesDate, 0, -99999, 99999, 0};
    for (const auto& q : daily) {
        if (q.date < kWeekStart || q.date > kQuotesDate) continue;
        week.volume += q.volume;
        week.high = std::max(week.high, q.high);
        week.low = std::min(week.low, q.low);
        week.close = q.close;
    }
    return week;
}

struct ExpectedBlock {
    Datablock datablock;
    bool rewritten = false;  // over capacity: the file written anew
};

// New quotes added as a datablock takes them: appended while they fit,
// otherwise the newest capacity - headroom of all kept.
void addQuotes(DirectoryEntry& entry, ExpectedBlock& block, const std::vector<QuoteRecord>& added) {
    DatablockHeader& header = block.datablock.header;
    header.capacity = std::clamp(header.capacity, 50, 265);
    header.headroom = std::clamp(header.headroom, 0, 20);
    auto& quotes = block.datablock.quotes;
    const bool empty = entry.lastDate == kNoQuotesDate;
    quotes.insert(quotes.end(), added.begin(), added.end());
    if (static_cast<int>(quotes.size()) <= header.capacity) {
        if (empty) entry.firstDate = added.front().date;
    } else {
        block.rewritten = true;
        quotes.erase(quotes.begin(), quotes.end() - (header.capacity - header.headroom));
        entry.firstDate = quotes.front().date;
    }
    entry.quoteCount = static_cast<int>(quotes.size());
    entry.lastDate = quotes.back().date;
}

struct Expectation {
    StockDirectory directory;
    std::map<std::string, ExpectedBlock> blocks;  // by file name
};

// What the Friday's update makes of the database, from the files as they are.
Expectation fridayUpdate(Files& files, const std::vector<TransferLine>& transfer) {
    Expectation expected;
    expected.directory = loadDirectory(files, kPrefix).value();
    auto& entries = expected.directory.entries;
    auto blockOf = [&](const DirectoryEntry& entry) -> ExpectedBlock& {
        const std::string name = entry.ticker + entry.period + ".DAT";
        if (!expected.blocks.count(name))
            expected.blocks[name].datablock = readDatablock(files, kPrefix, entry).value();
        return expected.blocks[name];
    };
    bool gapChecked = false;
    for (const auto& line : transfer) {
        const auto daily = findEntry(expected.directory, line.ticker, "D");
        if (!daily) continue;
        DirectoryEntry& entry = entries[*daily];
        // The first datablock met fixes the gap; in the sample it is one
        // trading day, so only the datablocks updated through Thursday move.
        if (!gapChecked) {
            EXPECT_EQ(entry.lastDate, kDayBefore) << "first datablock " << line.ticker;
            gapChecked = true;
        }
        if (entry.lastDate != kDayBefore) continue;
        ExpectedBlock& block = blockOf(entry);
        addQuotes(entry, block, {line.quote});

        const auto weekly = findEntry(expected.directory, line.ticker, "W");
        // Only a week later than the weekly's last date is added ("111111",
        // no quotes yet, is earlier as a text).
        if (!weekly || !(entries[*weekly].lastDate < kQuotesDate)) continue;
        const QuoteRecord week = weekOf(block.datablock.quotes);
        addQuotes(entries[*weekly], blockOf(entries[*weekly]), {week});
    }
    return expected;
}

size_t linesIn(const std::string& bytes) {
    return std::count(bytes.begin(), bytes.end(), '\n');
}

TEST(RoadE2e, FridayUpdateFromTheMainMenuAndBack) {
    BVL_REQUIRE_INSTALLED("BVLHOME");
    BVL_REQUIRE_INSTALLED("BVLQT");
    BVL_REQUIRE_SAMPLE();
    BVL_REQUIRE_FAKE_CLOCK();
    SampleCopy disk;
    Files files = disk.files();
    const auto transfer = transferLines(readBytes(disk.stocks() / "QUOTES.PRN"));
    const Expectation expected = fridayUpdate(files, transfer);
    const auto before = filesIn(disk.stocks());

    SessionOptions options = disk.session("BVLHOME");
    for (const auto& e : sampleFriday()) options.env.push_back(e);
    PtySession s(options);
    ASSERT_TRUE(waitForMainMenu(s));
    s.send("2");
    ASSERT_TRUE(s.waitForText(10, 16, "2...Convert MARKET LINK Transfer File"));
    s.send("2");
    ASSERT_TRUE(s.waitForText(19, 10, "Type Number of Your Selection"));
    EXPECT_EQ(s.text(2, 1, 19), "DATABASE DRIVE:  C:");
    EXPECT_EQ(s.text(2, 40, 18), "PATH NAME: \\STOCKS");
    EXPECT_EQ(s.row(4), "MARKET LINK QUOTES DATE: 870710");
    s.send("1");
    ASSERT_TRUE(s.waitForTextAnywhere(test::kUpdateCompleted));
    // The last record that updates anything is XON's, daily and weekly.
    int done = 0;
    for (int r = 1; r <= 25; ++r)
        if (s.row(r).rfind("UPDATE COMPLETED", 0) == 0) done = r;
    ASSERT_GE(done, 6) << s.dump();
    EXPECT_EQ(s.row(done - 5), "UPDATING XON, D") << s.dump();
    EXPECT_EQ(s.row(done - 3), "UPDATING XON, W") << s.dump();
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(s.row(r).find("ERROR"), std::string::npos) << s.dump();
        EXPECT_EQ(s.row(r).find("WARNING"), std::string::npos) << s.dump();
    }
    s.send("x");
    ASSERT_TRUE(waitForMainMenu(s));
    EXPECT_TRUE(s.running());

    // The directory: every entry as the update leaves it, in its place.
    const auto directory = loadDirectory(files, kPrefix);
    ASSERT_TRUE(directory.has_value());
    EXPECT_EQ(directory->label, expected.directory.label);
    ASSERT_EQ(directory->entries.size(), expected.directory.entries.size());
    for (size_t i = 0; i < directory->entries.size(); ++i)
        EXPECT_EQ(directory->entries[i], expected.directory.entries[i])
            << directory->entries[i].ticker << "," << directory->entries[i].period;

    // A few that the sample makes certain of.
    const auto entryOf = [&](const char* ticker, const char* period) {
        return directory->entries[findEntry(*directory, ticker, period).value()];
    };
    EXPECT_EQ(entryOf("IBM", "D").quoteCount, 245);    // 265 held: rewritten to 265 - 20
    EXPECT_EQ(entryOf("AA", "D").quoteCount, 201);     // 200 of 265: appended
    EXPECT_EQ(entryOf("BA", "D").quoteCount, 110);     // 120 of 120: rewritten to 120 - 10
    EXPECT_EQ(entryOf("S", "W").firstDate, "870710");  // its first quote
    EXPECT_EQ(entryOf("UK", "D").lastDate, "111111");  // out of step: left alone
    EXPECT_EQ(entryOf("AA", "M").lastDate, "870630");

    // The datablocks: the day's quote last, the week's quote in the weekly.
    const auto after = filesIn(disk.stocks());
    for (const auto& [name, block] : expected.blocks) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.count(name));
        const std::string& bytes = after.at(name);
        const std::string ticker = name.substr(0, name.size() - 5);
        const std::string period = name.substr(name.size() - 5, 1);
        const auto entry = entryOf(ticker.c_str(), period.c_str());
        const auto read = readDatablock(files, kPrefix, entry);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->header, block.datablock.header);
        EXPECT_EQ(read->quotes, block.datablock.quotes);
        EXPECT_EQ(read->quotes.back().date, "870710");
        EXPECT_EQ(linesIn(bytes), 1 + block.datablock.quotes.size());
        // Appended quotes leave line 1 and the old quotes byte for byte.
        if (!block.rewritten) {
            EXPECT_EQ(bytes.substr(0, before.at(name).size()), before.at(name));
        }
    }
    EXPECT_EQ(expected.blocks.at("IBMD.DAT").datablock.quotes.back(),
              (QuoteRecord{"870710", 14400, 174.25f, 170.875f, 171.25f}));
    EXPECT_TRUE(expected.blocks.at("IBMD.DAT").rewritten);
    // 20 daily datablocks one day behind, each with its weekly one.
    EXPECT_EQ(expected.blocks.size(), 40u);
    EXPECT_TRUE(expected.blocks.count("SW.DAT"));
    EXPECT_FALSE(expected.blocks.count("UKD.DAT"));

    // Nothing else changed, nothing was added, nothing left behind.
    for (const auto& [name, bytes] : before) {
        if (name == "STOCK.DIR" || expected.blocks.count(name)) continue;
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name), bytes) << name;
    }
    for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name;
}

}  // namespace
}  // namespace bvl::e2e
