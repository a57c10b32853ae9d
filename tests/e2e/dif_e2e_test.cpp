// The DIF export as a user reaches it: BVLHOME, key 6, BVLXPT with the
// newest quotes of every daily datablock, QUOTES.DIF on drive B:, and back to
// the main menu. The file's bytes are worked out here from the sample's
// datablocks.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_more.h"
#include "numbers.h"
#include "stock_database.h"

namespace bvl::e2e {
namespace {

constexpr const char* kPrefix = "C:\\STOCKS\\";

struct Row {
    std::string ticker;
    std::vector<QuoteRecord> quotes;  // the newest, oldest first
};

// The newest `count` quotes of every daily datablock that has quotes, in
// directory order: what "all daily datablocks" in count mode exports.
std::vector<Row> newestDailyQuotes(Files& files, int count) {
    std::vector<Row> rows;
    const auto directory = loadDirectory(files, kPrefix);
    EXPECT_TRUE(directory.has_value());
    if (!directory) return rows;
    for (const auto& entry : directory->entries) {
        if (entry.period != "D" || entry.lastDate == kNoQuotesDate) continue;
        // Count mode needs every datablock updated through the same date.
        EXPECT_EQ(entry.lastDate, directory->entries.front().lastDate) << entry.ticker;
        EXPECT_GE(entry.quoteCount, count) << entry.ticker;
        const auto datablock = readDatablock(files, kPrefix, entry);
        EXPECT_TRUE(datablock.has_value()) << entry.ticker;
        if (!datablock) continue;
        rows.push_back({entry.ticker, {datablock->quotes.end() - count, datablock->quotes.end()}});
    }
    return rows;
}

// QUOTES.DIF: the header, a heading tuple of dates, one tuple of closes per
// stock, the end; every line ended by CR LF.
std::string difFile(const std::vector<Row>& rows, int dates) {
    std::vector<std::string> lines = {"TABLE",
                                      "0,1",
                                      "\"\"",
                                      "VECTORS",
                                      "0," + std::to_string(dates + 1),
                                      "\"\"",
                                      "TUPLES",
                                      "0," + std::to_string(rows.size() + 1),
                                      "\"\"",
                                      "DATA",
                                      "0,0",
                                      "\"\""};
    auto text = [&](const std::string& t) {
        lines.push_back("1,0");
        lines.push_back("\"" + t + "\"");
    };
    lines.push_back("-1,0");
    lines.push_back("BOT");
    text("");
    for (const auto& q : rows.front().quotes) text(q.date);
    for (const auto& row : rows) {
        lines.push_back("-1,0");
        lines.push_back("BOT");
        text(row.ticker);
        for (const auto& q : row.quotes) {
            lines.push_back("0," + picture5dot3(q.close));
            lines.push_back("V");
        }
    }
    lines.push_back("-1,0");
    lines.push_back("EOD");
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

TEST(DifE2e, NewestDailyClosesToDriveBAndBackToTheMainMenu) {
    BVL_REQUIRE_INSTALLED("BVLHOME");
    BVL_REQUIRE_INSTALLED("BVLXPT");
    BVL_REQUIRE_SAMPLE();
    SampleCopy disk;
    std::filesystem::create_directories(disk.root() / "b");
    const auto before = filesIn(disk.stocks());
    constexpr int kQuotes = 5;
    Files files = disk.files();
    const auto rows = newestDailyQuotes(files, kQuotes);
    ASSERT_EQ(rows.size(), 20u);  // every daily datablock of the sample but UK's, empty

    SessionOptions options = disk.session("BVLHOME");
    options.env.push_back("BVL_DRIVE_B=" + (disk.root() / "b").string());
    PtySession s(options);
    ASSERT_TRUE(waitForMainMenu(s));
    s.send("6");
    ASSERT_TRUE(s.waitForText(5, 23, "SELECT DIF QUOTES DATE RANGE OPTION"));
    ASSERT_TRUE(s.waitForText(10, 23, "TYPE NUMBER OF YOUR SELECTION: "));
    s.send("2");
    ASSERT_TRUE(s.waitForText(22, 10, "ENTER NUMBER OF QUOTES THROUGH LAST UPDATE "));
    s.send(std::to_string(kQuotes));
    ASSERT_TRUE(s.waitForText(22, 53, std::to_string(kQuotes)));
    s.send("\r");
    ASSERT_TRUE(s.waitForText(5, 19, "TYPE SAMPLING PERIOD FOR DIF DATA (D,W,M) "));
    s.send("d");
    ASSERT_TRUE(s.waitForText(13, 18, "1...ALL DAILY DATABLOCKS"));
    ASSERT_TRUE(s.waitForText(18, 18, "TYPE NUMBER OF YOUR SELECTION "));
    EXPECT_EQ(s.text(5, 61, 1), "D");
    s.send("1");
    ASSERT_TRUE(
        s.waitForText(10, 10, "TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED (A-F) "));
    s.send("b");
    ASSERT_TRUE(s.waitForText(10, 1, "ENTER PATH NAME OF FOLDER FOR DIF FILE (0 IF NONE) "));
    s.send("0");
    ASSERT_TRUE(s.waitForText(10, 52, "0"));
    s.send("\r");
    ASSERT_TRUE(s.waitForText(5, 17, "DIF FILE CREATED - PRESS ANY KEY TO CONTINUE "));
    EXPECT_TRUE(s.waitUntil([&] { return s.cursorRow() == 5 && s.cursorCol() == 62; })) << s.dump();

    // BVLXPT's last screen, the counts, stands only until BVLHOME draws its
    // menu; when the two arrive together it is not seen, so it is checked
    // whenever it is seen, never waited for.
    s.send("x");
    const auto lastScreenOrMenu = [&] {
        const std::string first = s.row(1);
        return mainMenuShown(s) ||
               (first.rfind("DIF FILE CONTAINS ", 0) == 0 && first.size() >= 15 &&
                first.compare(first.size() - 15, 15, "DATES PER STOCK") == 0);
    };
    ASSERT_TRUE(s.waitUntil(lastScreenOrMenu)) << s.dump();
    if (!mainMenuShown(s)) {
        EXPECT_EQ(s.row(1), "DIF FILE CONTAINS  20  STOCKS AND  5  DATES PER STOCK") << s.dump();
    }
    ASSERT_TRUE(waitForMainMenu(s));

    // B:QUOTES.DIF, the only file on B:, and the database unchanged.
    const auto onB = filesIn(disk.root() / "b");
    ASSERT_EQ(onB.size(), 1u);
    ASSERT_TRUE(onB.count("QUOTES.DIF"));
    const std::string& dif = onB.at("QUOTES.DIF");
    EXPECT_EQ(dif, difFile(rows, kQuotes));
    EXPECT_EQ(static_cast<size_t>(std::count(dif.begin(), dif.end(), '\n')),
              12 + (20 + 1) * (4 + 2 * kQuotes) + 2);
    // IBM's closes of 870702 and 870709, its oldest and newest exported.
    EXPECT_NE(dif.find("\"IBM\"\r\n0,  173.000\r\nV\r\n"), std::string::npos);
    EXPECT_NE(dif.find("0,  173.375\r\nV\r\n-1,0\r\nBOT\r\n1,0\r\n\"MCD\""), std::string::npos);
    EXPECT_NE(dif.find("1,0\r\n\"870709\"\r\n-1,0\r\nBOT\r\n"), std::string::npos);
    EXPECT_TRUE(sameFiles(filesIn(disk.stocks()), before));
}

}  // namespace
}  // namespace bvl::e2e
