/*
 * Builds small stock databases on a test machine's drives and supplies the key sequences and
 * screen checks that the copy tests share. Entries and quotes draw their dates from one function,
 * so a directory entry agrees with the datablock file that putDatabase writes for it.
 * standardMachine has to be called before the program runs, since it writes the configuration and
 * both databases. The screen checks print the rows in use when they fail.
 */
#include "copy_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "bvlxfer.h"

namespace bvl::test {

namespace {

// Months of 28 days that begin on day 2: i = 0 gives 870102, 27 gives 870129 and 28 gives 870202.
// Keep i below 336, or the month passes 12.
std::string dateOf(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "87%02d%02d", i / 28 + 1, i % 28 + 2);
    return text;
}

}  // namespace

std::string shownRows(const Screen& screen) {
    std::string out;
    for (int r = 1; r <= kRows; ++r)
        if (!screen.trimmedRow(r).empty())
            out += std::to_string(r) + ": " + screen.trimmedRow(r) + "\n";
    return out;
}

Datablock quotesOf(int count, float base) {
    Datablock datablock;
    // The header is the same for any count and base, so datablocks made here differ only in their
    // quotes.
    datablock.header = {265, 20, 1.5f, "AUX ONE", -2.25f, "AUX TWO", 3, 0.125f};
    for (int i = 0; i < count; ++i) {
        // Steps of a quarter are exact in a float: base 10 gives 10, 10.25, 10.5.
        const float close = base + static_cast<float>(i) * 0.25f;
        datablock.quotes.push_back(
            {dateOf(i), 1500.0f + static_cast<float>(i), close + 1, close - 1, close});
    }
    return datablock;
}

DirectoryEntry entryOf(const std::string& name, const std::string& ticker,
                       const std::string& period, int quotes) {
    DirectoryEntry entry;
    entry.name = name;
    entry.ticker = ticker;
    entry.period = period;
    entry.quoteCount = quotes;
    // Five quotes run from 870102 to 870106; with none, both dates are placeholders because
    // dateOf(-1) would be no date.
    entry.firstDate = quotes > 0 ? dateOf(0) : "000000";
    entry.lastDate = quotes > 0 ? dateOf(quotes - 1) : kNoQuotesDate;
    entry.auxNumber = 12.5f;
    entry.auxText = "X" + ticker;
    return entry;
}

void putDatabase(TestMachine& m, const std::string& prefix, const StockDirectory& directory,
                 float base) {
    // The database's directory on the host: the drive's root and the path.
    std::filesystem::path host = prefix[0] == 'B' ? m.driveB : m.driveC;
    std::string path = prefix.substr(2);
    for (char& ch : path)
        if (ch == '\\') ch = '/';
    // relative_path drops the leading slash; joined with an absolute path, host would be
    // discarded. For "C:" the path is empty and the database lies in the drive's root.
    std::filesystem::create_directories(host / std::filesystem::path(path).relative_path());
    // A failed ASSERT leaves only this function, so the calling test still goes on.
    ASSERT_TRUE(saveDirectory(m.files, prefix, directory));
    for (const auto& e : directory.entries)
        ASSERT_TRUE(
            writeDatablock(m.files, prefix, e.ticker, e.period, quotesOf(e.quoteCount, base)));
}

StockDirectory directoryOf(const std::vector<DirectoryEntry>& entries, const std::string& label) {
    return StockDirectory{label, entries};
}

StockDirectory savedDirectory(TestMachine& m, const std::string& prefix) {
    auto directory = loadDirectory(m.files, prefix);
    if (!directory) {
        ADD_FAILURE() << "no directory at " << prefix;
        return {};
    }
    return *directory;
}

std::vector<std::string> tickersOf(const StockDirectory& directory) {
    std::vector<std::string> out;
    for (const auto& e : directory.entries) out.push_back(e.ticker + e.period);
    return out;
}

StockDirectory currentDirectory() {
    return directoryOf({
        entryOf("AMERICAN EXPRESS", "AXP", "D", 5),
        entryOf("HOUSTON INDUSTRIES", "HOU", "D", 4),
        entryOf("INTL BUSINESS MACHINES", "IBM", "D", 6),
        entryOf("INTL BUSINESS MACHINES", "IBM", "W", 3),
        entryOf("ZENITH", "ZE", "D", 0),
    });
}

// IBM D is in both directories, with 6 quotes there and 2 here, so copying it replaces a
// datablock. AXP and XRX are each in one directory only, so copying them adds one.
StockDirectory alternateDirectory() {
    return directoryOf(
        {
            entryOf("GENERAL MOTORS", "GM", "D", 7),
            entryOf("INTL BUSINESS MACHINES", "IBM", "D", 2),
            entryOf("XEROX", "XRX", "W", 3),
        },
        "OTHER");
}

void standardMachine(TestMachine& m) {
    m.writeConfig();
    // The bases 10 and 50 keep the two IBM D datablocks apart by their prices.
    putDatabase(m, kCurrent, currentDirectory(), 10);
    putDatabase(m, kAlternate, alternateDirectory(), 50);
}

void expectTexts(const Screen& screen, const std::vector<At>& texts) {
    for (const auto& t : texts)
        EXPECT_EQ(screen.text(t.row, t.col, static_cast<int>(t.text.size())), t.text)
            << "at row " << t.row << ", column " << t.col << "\n"
            << shownRows(screen);
}

bool isMainScreen(const Screen& screen) {
    return screen.text(1, 32, 16) == "BVL COPY UTILITY";
}

void expectCancelledToMainScreen(const std::vector<Key>& keys) {
    TestMachine m;
    standardMachine(m);
    const std::string before = m.read(m.driveB, "STOCKS/STOCK.DIR");
    const auto run = m.run(bvlXferMain, keys);
    EXPECT_TRUE(isMainScreen(run.last)) << shownRows(run.last);
    EXPECT_EQ(run.totalBeeps(), 0);
    EXPECT_EQ(m.read(m.driveB, "STOCKS/STOCK.DIR"), before);
}

std::vector<Key> copyKeys(const std::string& option, const std::string& symbol,
                          const std::string& drive, const std::string& path) {
    // The drive is a single key without Enter, while the path ends with one. Option 2 takes the
    // database before the symbol, option 1 after it.
    const auto database = typed(drive) + typed(path + "\r");
    if (option == "2") return typed(option) + database + typed(symbol);
    return typed(option) + typed(symbol) + database;
}

}  // namespace bvl::test
