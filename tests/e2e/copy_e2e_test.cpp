// The datablock copy as a user reaches it: BVLHOME, key 7, BVLXFER copying
// two datablocks of the sample to an empty database on drive B:, the
// directory listed on the printer, and 9 back to the main menu.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_more.h"
#include "stock_database.h"

namespace bvl::e2e {
namespace {

constexpr const char* kEmptyDirectory = "ALTERNATE DISK, 0 \r\n";

// A line of the listing: each item at its column (from 1).
class ListLine {
  public:
    ListLine& at(int column, const std::string& item) {
        if (text_.size() < static_cast<size_t>(column - 1)) text_.resize(column - 1, ' ');
        text_ += item;
        return *this;
    }
    std::string text() const { return text_ + "\r\n"; }

  private:
    std::string text_;
};

// The directory as the printer listing shows it: two heading lines, an
// empty one, then every entry numbered from 1.
std::string printerListing(const StockDirectory& directory) {
    std::string lines =
        ListLine().at(40, "TICKER").at(50, "SAMPLING").at(60, "NUMBER").at(71, "LAST").text() +
        ListLine()
            .at(1, "NUMBER")
            .at(10, "NAME")
            .at(40, "SYMBOL")
            .at(50, "PERIOD")
            .at(60, "QUOTES")
            .at(70, "UPDATE")
            .text() +
        "\r\n";
    int number = 0;
    for (const auto& e : directory.entries) {
        ListLine line;
        line.at(3, " " + std::to_string(++number) + " ").at(10, e.name).at(41, e.ticker);
        line.at(52, e.period).at(61, " " + std::to_string(e.quoteCount) + " ");
        if (e.quoteCount > 0) line.at(70, e.lastDate);
        lines += line.text();
    }
    return lines;
}

// The lines of STOCK.DIR that hold these tickers and periods, as written.
std::string entryLines(const std::string& stockDir, const std::vector<std::string>& keys) {
    std::string found;
    for (const auto& key : keys) {
        std::istringstream in(stockDir);
        std::string line;
        while (std::getline(in, line))
            if (line.find("," + key + ",") != std::string::npos) found += line + "\n";
    }
    return found;
}

class CopyE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLHOME");
        BVL_REQUIRE_INSTALLED("BVLXFER");
        BVL_REQUIRE_SAMPLE();
    }

    bool copyScreenShown() const {
        return s->text(1, 32, 16) == "BVL COPY UTILITY" &&
               s->text(22, 10, 25) == "TYPE NUMBER OF SELECTION " && s->cursorRow() == 22 &&
               s->cursorCol() == 35;
    }
    ::testing::AssertionResult waitForCopyScreen() {
        if (s->waitUntil([&] { return copyScreenShown(); })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no copy screen\n" << s->dump();
    }

    // Option 1 with a ticker, its period and drive B:; the path "0" typed,
    // or the one remembered from the copy before when `path` is empty.
    void copyToB(const std::string& ticker, const std::string& period, const std::string& path) {
        s->send("1");
        ASSERT_TRUE(s->waitForText(10, 15, "ENTER TICKER SYMBOL OF STOCK TO BE COPIED "));
        s->send(ticker);
        ASSERT_TRUE(s->waitForText(10, 57, ticker));
        s->send("\r");
        ASSERT_TRUE(s->waitForText(11, 15, "TYPE SAMPLING PERIOD (D,W,M) "));
        s->send(period);
        ASSERT_TRUE(s->waitForText(10, 1, "TYPE LETTER OF ALTERNATE DATABASE DRIVE (A-F) "));
        s->send("b");
        ASSERT_TRUE(s->waitForText(10, 1, "ENTER PATH NAME FOR ALTERNATE DATABASE (0 IF NONE) "));
        if (!path.empty()) {
            s->send(path);
            ASSERT_TRUE(s->waitForText(10, 52, path));
        }
        s->send("\r");
        ASSERT_TRUE(waitForCopyScreen());
    }

    SampleCopy disk;
    std::unique_ptr<PtySession> s;
};

TEST_F(CopyE2e, TwoDatablocksToDriveBThenTheListingOnThePrinter) {
    const auto b = disk.root() / "b";
    std::filesystem::create_directories(b);
    disk.dir().write("b/STOCK.DIR", kEmptyDirectory);
    const auto printer = disk.root() / "printer.txt";
    const auto before = filesIn(disk.stocks());

    SessionOptions options = disk.session("BVLHOME");
    options.env.push_back("BVL_DRIVE_B=" + b.string());
    options.env.push_back("BVL_PRINTER=" + printer.string());
    s = std::make_unique<PtySession>(options);
    ASSERT_TRUE(waitForMainMenu(*s));
    s->send("7");
    ASSERT_TRUE(waitForCopyScreen());
    EXPECT_EQ(s->text(4, 5, 23), "CURRENT DATABASE DRIVE:");
    EXPECT_EQ(s->text(4, 28, 5), "  C: ");
    EXPECT_EQ(s->text(5, 5, 18), "CURRENT PATH NAME:");
    EXPECT_EQ(s->text(5, 28, 10), "  \\STOCKS ");
    EXPECT_EQ(s->colors(4, 30).fg, 11);  // the values in text colour 2, yellow
    std::string halfBlocks;
    for (int i = 0; i < 80; ++i) halfBlocks += "▄";
    EXPECT_EQ(s->row(7), halfBlocks);

    copyToB("ibm", "d", "0");  // small letters are found as IBM and D
    copyToB("AA", "W", "");    // Enter alone: the path of the copy before

    s->send("3");
    ASSERT_TRUE(s->waitForText(12, 25, "TYPE NUMBER OF YOUR SELECTION "));
    EXPECT_EQ(s->row(8), std::string(24, ' ') + "2...LIST DIRECTORY ON PRINTER");
    s->send("2");
    ASSERT_TRUE(s->waitForTextAnywhere("PREPARE PRINTER - PRESS ENTER WHEN READY"));
    s->send("\r");
    // The list options again, on a cleared screen.
    ASSERT_TRUE(s->waitUntil([&] {
        return s->text(5, 30, 18) == "SELECT LIST OPTION" &&
               s->text(12, 25, 30) == "TYPE NUMBER OF YOUR SELECTION " && s->row(13).empty();
    })) << s->dump();
    s->send("3");
    ASSERT_TRUE(waitForCopyScreen());
    s->send("9");
    ASSERT_TRUE(waitForMainMenu(*s));

    // The printer got the whole current directory, heading and columns.
    Files files = disk.files();
    const auto current = loadDirectory(files, "C:\\STOCKS\\");
    ASSERT_TRUE(current.has_value());
    const std::string printed = readBytes(printer);
    EXPECT_EQ(printed, printerListing(*current));
    EXPECT_NE(printed.find("\r\n   31    INTL BUSINESS MACHINES         IBM        D         265 "
                           "    870709\r\n"),
              std::string::npos)
        << printed;
    // No quotes: the count, its blank, and no date.
    EXPECT_NE(
        printed.find("\r\n   41    MINNESOTA MINING & MFG         MMM        M         0 \r\n"),
        std::string::npos)
        << printed;

    // B: holds both entries in name order, as the sample wrote them, and
    // both datablock files byte for byte.
    const auto onB = filesIn(b);
    ASSERT_TRUE(onB.count("STOCK.DIR"));
    const std::string sampleDir = readBytes(disk.stocks() / "STOCK.DIR");
    std::string expectedDir = "ALTERNATE DISK, 2 \r\n" + entryLines(sampleDir, {"AA,W", "IBM,D"});
    EXPECT_EQ(onB.at("STOCK.DIR"), expectedDir);
    const auto alternate = loadDirectory(files, "B:\\");
    ASSERT_TRUE(alternate.has_value());
    ASSERT_EQ(alternate->entries.size(), 2u);
    EXPECT_EQ(alternate->entries[0], current->entries[findEntry(*current, "AA", "W").value()]);
    EXPECT_EQ(alternate->entries[1], current->entries[findEntry(*current, "IBM", "D").value()]);
    ASSERT_TRUE(onB.count("IBMD.DAT"));
    ASSERT_TRUE(onB.count("AAW.DAT"));
    EXPECT_EQ(onB.at("IBMD.DAT"), before.at("IBMD.DAT"));
    EXPECT_EQ(onB.at("AAW.DAT"), before.at("AAW.DAT"));
    EXPECT_EQ(onB.size(), 3u);

    // The current database is as it was.
    EXPECT_TRUE(sameFiles(filesIn(disk.stocks()), before));
}

}  // namespace
}  // namespace bvl::e2e
