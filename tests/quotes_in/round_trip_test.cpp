// The quotes come back in: bvl csv of a database, then bvl prn and bvl
// update, give exactly the database that BVLQT's update of the same day
// gives; and the sample's CSV files load the week after the database's last
// day, one day after the other, with nothing but bvl.
#include "conversion.h"
#include "state_fixture.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using test::bvlRun;
using test::filesIn;
using test::putSample;
using test::StateHome;
using test::TestMachine;

// The sample after BVLQT's Friday update of its own QUOTES.PRN.
std::map<std::string, std::string> bvlqtFriday() {
    TestMachine m;
    putSample(m);
    m.run(bvlQtMain, {"1", " "});
    auto files = filesIn(m.driveC / "STOCKS");
    files.erase("QUOTES.PRN");
    return files;
}

std::vector<std::string> csvFilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& name : host::fileNames(dir)) names.push_back((dir / name).string());
    return names;
}

TEST(RoundTrip, CsvOutThenPrnAndUpdateGiveBvlqtsFridayUpdate) {
    StateHome state;
    const auto expected = bvlqtFriday();
    // The CSV of the database after BVLQT's update holds the Friday's quotes.
    TestMachine updated;
    putSample(updated);
    updated.run(bvlQtMain, {"1", " "});
    const fs::path csv = updated.root / "csv";
    ASSERT_EQ(bvlRun({"csv", (updated.driveC / "STOCKS").string(), csv.string()}).status, 0);

    TestMachine fresh;
    putSample(fresh);
    const fs::path stocks = fresh.driveC / "STOCKS";
    std::vector<std::string> args = {"prn", "--date", "1987-07-10", "-o",
                                     (stocks / "QUOTES.PRN").string()};
    for (const auto& file : csvFilesIn(csv)) args.push_back(file);
    const auto prn = bvlRun(args);
    // UK's datablock has never had a quote: it is named as left out.
    EXPECT_EQ(prn.status, 1);
    EXPECT_EQ(prn.err, "bvl prn: UK: no readable row for 1987-07-10; left out\n");
    const auto update = bvlRun({"update", "--date", "870710", stocks.string()});
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(update.err, "");
    auto got = filesIn(stocks);
    got.erase("QUOTES.PRN");
    EXPECT_EQ(test::differing(got, expected), "");
}

TEST(RoundTrip, TheSamplesCsvFilesLoadTheWeekAfterTheDatabasesLastDay) {
    StateHome state;
    TestMachine m;
    putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    const auto csv = csvFilesIn(fs::path(BVL_SOURCE_DIR) / "sample" / "csv");
    ASSERT_EQ(csv.size(), 11u);
    const char* days[] = {"1987-07-10", "1987-07-13", "1987-07-14",
                          "1987-07-15", "1987-07-16", "1987-07-17"};
    for (const char* day : days) {
        std::vector<std::string> args = {"prn", "--date", day, "-o",
                                         (stocks / "QUOTES.PRN").string()};
        args.insert(args.end(), csv.begin(), csv.end());
        const auto prn = bvlRun(args);
        ASSERT_EQ(prn.status, 0) << day << "\n" << prn.err;
        const auto update = bvlRun({"update", "--date", day, "--yes", stocks.string()});
        ASSERT_EQ(update.status, 0) << day << "\n" << update.err;
        EXPECT_EQ(update.out.substr(0, 15), "UPDATING AA, D\n") << day;
        EXPECT_NE(update.out.find("\nUPDATE COMPLETED\n"), std::string::npos) << update.out;
        if (std::string(day) == "1987-07-10") {
            // The Friday's CSV quotes are QUOTES.PRN's: the same database as BVLQT's.
            auto got = filesIn(stocks);
            got.erase("QUOTES.PRN");
            EXPECT_EQ(test::differing(got, bvlqtFriday()), "");
        }
    }
    const auto directory = parseDirectory(m.read(stocks, "STOCK.DIR")).value();
    int daily = 0, weekly = 0;
    for (const auto& entry : directory.entries) {
        if (entry.lastDate != "870717") continue;
        daily += entry.period == "D";
        weekly += entry.period == "W";
    }
    // Every datablock that held quotes; UK's empty ones get none.
    EXPECT_EQ(daily, 20);
    EXPECT_EQ(weekly, 20);
}

}  // namespace
}  // namespace bvl
