// Programs in two terminals on one database: BVLXFER sits at its menu while
// BVLQT completes the Friday update, then copies a datablock in. The copy
// works on STOCK.DIR as the update left it, so no quote of the update is lost
// and every entry still counts its file's quotes.
#include <filesystem>
#include <memory>
#include <string>

#include "e2e_more.h"
#include "stock_database.h"
#include "update_screen_texts.h"

namespace bvl::e2e {
namespace {

// Every entry reads its datablock with its count, and its last date is
// that of its last quote.
::testing::AssertionResult everyEntryCountsItsFile(Files& files, const StockDirectory& d) {
    for (const auto& e : d.entries) {
        const auto block = readDatablock(files, "C:", e, datablockLookup(d, e));
        if (!block)
            return ::testing::AssertionFailure() << e.ticker << "," << e.period << " does not read";
        if (!block->quotes.empty() && block->quotes.back().date != e.lastDate)
            return ::testing::AssertionFailure()
                   << e.ticker << "," << e.period << " ends on " << block->quotes.back().date
                   << ", not " << e.lastDate;
    }
    return ::testing::AssertionSuccess();
}

TEST(DatabaseE2e, ACopyMadeAfterAnUpdateInAnotherTerminalKeepsTheUpdate) {
    BVL_REQUIRE_INSTALLED("BVLQT");
    BVL_REQUIRE_INSTALLED("BVLXFER");
    BVL_REQUIRE_SAMPLE();
    SampleCopy disk;
    const auto b = disk.root() / "b";
    std::filesystem::create_directories(b);
    const Datablock fresh{{265, 20, 0, "", 0, "", 0, 0},
                          {{"870709", 100, 11, 9, 10}, {"870710", 200, 12, 10, 11}}};
    disk.dir().write(
        "b/STOCK.DIR",
        directoryText({"OTHER", {{"NEW CORP", "NEW", "D", 2, "870709", "870710", 0, ""}}}));
    disk.dir().write("b/NEWD.DAT", headerLine(fresh.header) + quoteLine(fresh.quotes[0]) +
                                       quoteLine(fresh.quotes[1]));

    SessionOptions xferOptions = disk.session("BVLXFER");
    xferOptions.env.push_back("BVL_DRIVE_B=" + b.string());
    for (const auto& e : sampleFriday()) xferOptions.env.push_back(e);
    PtySession xfer(xferOptions);
    ASSERT_TRUE(xfer.waitForText(22, 10, "TYPE NUMBER OF SELECTION "));

    SessionOptions qtOptions = disk.session("BVLQT");
    for (const auto& e : sampleFriday()) qtOptions.env.push_back(e);
    {
        PtySession qt(qtOptions);
        ASSERT_TRUE(qt.waitForTextAnywhere("Type Number of Your Selection"));
        qt.send("1");
        ASSERT_TRUE(qt.waitForTextAnywhere(test::kUpdateCompleted));
    }
    Files files = disk.files();
    const StockDirectory updated = loadDirectory(files, "C:").value();
    ASSERT_TRUE(everyEntryCountsItsFile(files, updated));

    xfer.send("2");
    ASSERT_TRUE(xfer.waitForText(10, 1, "TYPE LETTER OF ALTERNATE DATABASE DRIVE (A-F) "));
    xfer.send("b");
    ASSERT_TRUE(xfer.waitForText(10, 1, "ENTER PATH NAME FOR ALTERNATE DATABASE (0 IF NONE) "));
    xfer.send("0\r");
    ASSERT_TRUE(xfer.waitForText(10, 15, "ENTER TICKER SYMBOL OF STOCK TO BE COPIED "));
    xfer.send("NEW\r");
    ASSERT_TRUE(xfer.waitForText(22, 10, "TYPE NUMBER OF SELECTION ")) << xfer.dump();

    const StockDirectory after = loadDirectory(files, "C:").value();
    ASSERT_TRUE(everyEntryCountsItsFile(files, after));
    StockDirectory expected = updated;
    insertEntry(expected, {"NEW CORP", "NEW", "D", 2, "870709", "870710", 0, ""});
    EXPECT_EQ(after, expected);
    EXPECT_FALSE(std::filesystem::exists(disk.stocks() / "STOCK.JNL"));
}

}  // namespace
}  // namespace bvl::e2e
