// The history of the other programs' changes: a BVLXFER copy in either
// direction, a save of the defaults editor, a DIF export.
#include "bvlhome.h"
#include "bvlxfer.h"
#include "bvlxpt.h"
#include "copy_fixture.h"
#include "dif_fixture.h"
#include "state_fixture.h"

namespace bvl {
namespace {

using test::StateHome;
using test::TestMachine;
using test::operator+;

// Gives the expected directory in the form canonicalDirectory produces, because the history's
// directory is compared with it as an exact string.
std::string hostDir(const std::filesystem::path& dir) {
    return host::canonicalDirectory(dir).value().string();
}

TEST(ProgramHistory, ACopyIsRecordedForTheDatabaseItChanges) {
    struct Case {
        std::vector<Key> keys;
        std::filesystem::path changed;  // relative to the machine's root
        std::string text;
    };
    // The record belongs to the database copied into: the first case copies C: to B:\STOCKS and
    // expects b/STOCKS, the second goes the other way and expects c.
    const Case cases[] = {
        {test::copyKeys("1", "IBM\rD", "B", "STOCKS"), "b/STOCKS",
         "copy of IBM, D (INTL BUSINESS MACHINES, 6 quotes) from C: (@c) into B:\\STOCKS\\: "
         "copied"},
        {test::copyKeys("2", "GM\r", "B", "STOCKS"), "c",
         "copy of GM, D (GENERAL MOTORS, 7 quotes) from B:\\STOCKS\\ (@b/STOCKS) into C:: "
         "copied"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        test::standardMachine(m);
        StateHome state;
        m.changes = changeRecords();
        m.run(bvlXferMain, c.keys);
        const auto lines = state.history();
        // Must stop the test on failure, since lines[0] of an empty history would be undefined.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].program, "BVLXFER");
        EXPECT_EQ(lines[0].directory, hostDir(m.root / c.changed));
        std::string text = c.text;
        const std::string root = hostDir(m.root) + "/";
        // The root is known only once the machine exists, so each text marks its place with one @:
        // "(@c)" becomes "(", the root, "/c)". Without an @, replace would throw.
        text.replace(text.find('@'), 1, root);
        EXPECT_EQ(lines[0].text, text);
    }
}

TEST(ProgramHistory, ADefaultsSaveNamesTheValuesItChanged) {
    TestMachine m;
    m.writeConfig();
    StateHome state;
    m.changes = changeRecords();
    // 5 opens the defaults editor, 3 changes the printer type and 7 saves. The whole text is
    // compared below, so listing an unchanged value would fail.
    m.run(bvlHomeMain, {"5", "3", "7"});
    const auto lines = state.history();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].program, "BVLHOME");
    EXPECT_EQ(lines[0].directory, hostDir(m.driveC));
    EXPECT_EQ(lines[0].text, "defaults saved in CONFIG.DAT (" + (m.driveC / "CONFIG.DAT").string() +
                                 "): printer type 1 -> 2");
}

TEST(ProgramHistory, ADifExportNamesItsFileOrItsFailure) {
    for (const std::string drive : {"C", "D"}) {
        TestMachine m;
        test::DifDatabase().addDaily(3, 10).install(m);
        StateHome state;
        m.changes = changeRecords();
        // countMode(2) accounts for the "2 dates per stock" expected below.
        m.run(bvlXptMain, test::countMode(2) + std::vector<Key>{"1"} + test::toDestination(drive));
        const auto lines = state.history();
        ASSERT_EQ(lines.size(), 1u) << drive;
        EXPECT_EQ(lines[0].program, "BVLXPT");
        EXPECT_EQ(lines[0].directory, hostDir(m.driveC));  // the database exported from
        if (drive == "C") {
            // rfind from position 0 can match only at the start, so 0 means the text begins with
            // this prefix; the part between it and the tickers is not checked.
            EXPECT_EQ(lines[0].text.rfind("DIF export written to C:QUOTES.DIF (" +
                                              (m.driveC / "QUOTES.DIF").string() +
                                              "): 3 stocks and 2 dates per stock, ",
                                          0),
                      0u)
                << lines[0].text;
            EXPECT_NE(lines[0].text.find("; T01 T02 T03"), std::string::npos) << lines[0].text;
        } else {
            // Only the prefix is compared, which leaves the reason for the failure open.
            EXPECT_EQ(lines[0].text.rfind("DIF export to D:QUOTES.DIF failed: ", 0), 0u)
                << lines[0].text;
        }
    }
}

}  // namespace
}  // namespace bvl
