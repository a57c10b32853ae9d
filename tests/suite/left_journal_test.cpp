// A change cut short by a kill leaves its journal; then a program that knows
// no journal adds AA's quote and updates AA's entry. Each program of this
// system, and bvl, leaves that change as it stands: it says so naming the
// file, and puts nothing back. bvl journal then settles it.

#include "bvlhome.h"
#include "bvlqt.h"
#include "bvlxfer.h"
#include "bvlxpt.h"
#include "child_run.h"
#include "config.h"
#include "database.h"
#include "state_fixture.h"

namespace bvl {
namespace {

using test::bvlRun;
using test::differing;
using test::filesIn;

constexpr const char* kNamed = "FILE AAD.DAT CHANGED SINCE AN INTERRUPTED CHANGE - NOT ROLLED BACK";

bool shows(const test::RunResult& run, const std::string& text) {
    for (size_t i = 0; i <= run.frames.size(); ++i)
        for (int row = 1; row <= 25; ++row)
            if (run.screenAt(i).text(row, 1, 80).find(text) != std::string::npos) return true;
    return false;
}

class LeftJournal : public ::testing::Test {
  protected:
    void SetUp() override {
        test::putSample(m);
        stocks = m.driveC / "STOCKS";
        before = filesIn(stocks);
        // An update killed after AA's append and AXP's rewrite at capacity.
        test::leaveAnUpdateCutShort(m.files);
        ASSERT_TRUE(std::filesystem::exists(stocks / "STOCK.JNL"));
        // The other program: its own quote of 870710 after AA's counted ones,
        // and AA's entry.
        StockDirectory d = parseDirectory(before.at("STOCK.DIR")).value();
        DirectoryEntry& aa = d.entries[*findEntry(d, "AA", "D")];
        host::replaceFile(stocks / "AAD.DAT",
                          before.at("AAD.DAT") + quoteLine({"870710", 2222, 32, 30, 31}));
        aa.quoteCount += 1;
        aa.lastDate = "870710";
        host::replaceFile(stocks / "STOCK.DIR", directoryText(d));
        outside = filesIn(stocks);
    }

    test::TestMachine m;
    test::StateHome state;
    std::filesystem::path stocks;
    std::map<std::string, std::string> before, outside;
};

TEST_F(LeftJournal, EveryProgramLeavesTheOtherProgramsChangeAndSaysSo) {
    const struct {
        const char* program;
        ProgramMain main;
        std::vector<Key> keys;
    } cases[] = {
        {"BVLQT", bvlQtMain, {" "}},
        {"BVLXPT", bvlXptMain, {" "}},
        {"BVLXFER", bvlXferMain, {" "}},
        {"BVLHOME", bvlHomeMain, {" ", "9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const auto run = m.run(c.main, c.keys);
        EXPECT_TRUE(shows(run, kNamed));
        EXPECT_TRUE(shows(run, "DATABASE LEFT AS IT IS - RUN bvl journal TO SETTLE IT"));
        EXPECT_EQ(differing(filesIn(stocks), outside), "");
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"undo", stocks.string()},
          std::vector<std::string>{"undo", "--dry-run", stocks.string()},
          std::vector<std::string>{"csv", stocks.string(), (state.root / "csv").string()}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const auto done = bvlRun(args);
        EXPECT_EQ(done.status, 1);
        EXPECT_NE(done.err.find("AAD.DAT"), std::string::npos) << done.err;
        EXPECT_EQ(done.out.find("would"), std::string::npos) << done.out;
        EXPECT_EQ(differing(filesIn(stocks), outside), "");
    }
}

TEST_F(LeftJournal, BvlJournalShowsEachFileAndRollsBackTheRest) {
    const auto shown = bvlRun({"journal", stocks.string()});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("  STOCK.DIR  changed since\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("  AAD.DAT  changed since\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("  AXPD.DAT  as the change left it\n"), std::string::npos)
        << shown.out;
    EXPECT_EQ(differing(filesIn(stocks), outside), "");

    const auto settled = bvlRun({"journal", "--roll-back", stocks.string()});
    EXPECT_EQ(settled.status, 0) << settled.err;
    auto expected = outside;
    expected.erase("STOCK.JNL");
    expected.erase(".AXPD.DAT.bvl-jnl");  // AXP's old bytes, kept while the journal was there
    expected["AXPD.DAT"] = before.at("AXPD.DAT");
    EXPECT_EQ(differing(filesIn(stocks), expected), "");
    // The database is the other program's now, and opens as any other.
    const auto run = m.run(bvlQtMain, {"3"});
    EXPECT_FALSE(shows(run, "CHANGED SINCE"));
    EXPECT_EQ(run.startedProgram, "BVLHOME");
}

TEST_F(LeftJournal, KeepingEveryFileLetsGoOfTheJournalOnly) {
    const auto settled = bvlRun({"journal", "--keep", stocks.string()});
    EXPECT_EQ(settled.status, 0) << settled.err;
    auto expected = outside;
    expected.erase("STOCK.JNL");
    expected.erase(".AXPD.DAT.bvl-jnl");  // AXP's old bytes, kept while the journal was there
    EXPECT_EQ(differing(filesIn(stocks), expected), "");
    EXPECT_EQ(bvlRun({"journal", "--keep", "--roll-back", stocks.string()}).status, 2);
}

// CONFIG.DAT names another path of drive C: than the working directory,
// where BVLQT works and a change was cut short: BVLHOME rolls that change
// back at its start, before its menu can start a program that knows no
// journal; the database that CONFIG.DAT names is left as it is.
TEST(LeftJournalElsewhere, BvlHomeRollsBackTheWorkingDirectorysDatabaseAtItsStart) {
    test::TestMachine m;
    test::StateHome state;
    test::putSample(m);
    const auto stocks = m.driveC / "STOCKS";
    std::filesystem::copy(stocks, m.driveC / "OTHER", std::filesystem::copy_options::recursive);
    ConfigRecord config;
    ASSERT_TRUE(loadConfig(m.files, config, true));
    config.pathName = "\\OTHER";
    ASSERT_TRUE(saveConfig(m.files, config));
    const auto before = filesIn(stocks);
    const auto other = filesIn(m.driveC / "OTHER");
    // A change in the working directory's database, cut short.
    test::leaveAnUpdateCutShort(m.files);
    ASSERT_TRUE(std::filesystem::exists(stocks / "STOCK.JNL"));
    ASSERT_NE(differing(filesIn(stocks), before), "");

    const auto run = m.run(bvlHomeMain, {"9"});
    EXPECT_TRUE(shows(run, "MAIN MENU"));
    EXPECT_EQ(differing(filesIn(stocks), before), "");
    EXPECT_EQ(differing(filesIn(m.driveC / "OTHER"), other), "");
}

}  // namespace
}  // namespace bvl
