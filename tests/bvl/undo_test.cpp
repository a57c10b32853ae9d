// bvl undo over what the programs changed: after an update, after a copy
// into either database, after an undo (further back), refused after a
// change it does not know, and the last ten changes of a database kept.
#include <set>

#include "bvlqt.h"
#include "bvlxfer.h"
#include "copy_fixture.h"
#include "copy_write.h"
#include "state_fixture.h"
#include "undo_store.h"

namespace bvl {
namespace {

using test::bvlRun;
using test::differing;
using test::filesIn;
using test::StateHome;
using test::TestMachine;

// The sample on C: with a small alternate database at the root of B:.
class SampleUndo : public ::testing::Test {
  protected:
    void SetUp() override {
        test::putSample(m);
        test::putDatabase(m, "B:\\", test::alternateDirectory(), 50);
        stocks = m.driveC / "STOCKS";
    }
    // A program run with the history and undo store installed, as hostMain does.
    void run(ProgramMain program, const std::vector<Key>& keys) {
        m.changes = changeRecords();
        m.run(program, keys);
    }
    void update() { run(bvlQtMain, {"1", " "}); }
    // BVLXFER's option 2: XRX, W of B:\ into the current database, a new
    // datablock there.
    void copyIn() { run(bvlXferMain, test::copyKeys("2", "XRX\r", "B", "0")); }
    test::Command undo(const std::filesystem::path& dir, bool dryRun = false) {
        std::vector<std::string> args{"undo"};
        if (dryRun) args.push_back("--dry-run");
        args.push_back(dir.string());
        return bvlRun(args);
    }

    TestMachine m;
    StateHome state;
    std::filesystem::path stocks;
};

TEST_F(SampleUndo, UndoAfterAnUpdateGivesTheFilesBackByteForByte) {
    const auto before = filesIn(stocks);
    update();
    ASSERT_NE(differing(filesIn(stocks), before), "");
    // A datablock appended to is kept by its length, one rewritten by a link:
    // no datablock's bytes are copied.
    const auto kept = UndoStore(state.dir()).changes(std::filesystem::canonical(stocks).string());
    ASSERT_EQ(kept.size(), 1u);
    std::set<char> kinds;
    for (const auto& file : kept[0].files) {
        if (file.name != "STOCK.DIR") {
            EXPECT_NE(file.kind, KeptFile::Copy) << file.name;
        }
        kinds.insert(file.kind);
    }
    EXPECT_TRUE(kinds.count(KeptFile::Prefix) && kinds.count(KeptFile::Linked));
    const auto done = undo(stocks);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(differing(filesIn(stocks), before), "");
    EXPECT_NE(done.out.find("as before BVLQT's change of "), std::string::npos) << done.out;
    // The undo is in the history, as bvl's.
    const auto lines = state.history();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().program, "bvl");
    EXPECT_EQ(lines.back().text.rfind("undo of BVLQT's change of ", 0), 0u) << lines.back().text;
    // Nothing further back.
    const auto again = undo(stocks);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("no change of " + stocks.string() + " is kept"), std::string::npos)
        << again.err;
}

TEST_F(SampleUndo, UndoOfAnUndoGoesFurtherBack) {
    const auto original = filesIn(stocks);
    update();
    const auto updated = filesIn(stocks);
    copyIn();
    ASSERT_TRUE(filesIn(stocks).count("XRXW.DAT"));
    const auto first = undo(stocks);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(differing(filesIn(stocks), updated), "");  // XRXW.DAT removed again
    EXPECT_NE(first.out.find("XRXW.DAT  removed (the change created it)"), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("1 earlier change can still be undone."), std::string::npos)
        << first.out;
    const auto second = undo(stocks);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(differing(filesIn(stocks), original), "");
}

TEST_F(SampleUndo, DryRunSaysWhatItWouldPutBackAndChangesNothing) {
    update();
    const auto updated = filesIn(stocks);
    const auto dry = undo(stocks, true);
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(differing(filesIn(stocks), updated), "");
    EXPECT_EQ(dry.out.rfind("bvl undo would put " + stocks.string() + " back as before BVLQT's", 0),
              0u)
        << dry.out;
    const std::string dir = test::sampleStocks() / "STOCK.DIR";
    EXPECT_NE(dry.out.find("  STOCK.DIR  would be put back (" +
                           std::to_string(host::readFile(dir)->size()) + " bytes)"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("  IBMD.DAT  would be put back ("), std::string::npos) << dry.out;
    EXPECT_EQ(undo(stocks).status, 0);  // still there to be undone
}

TEST_F(SampleUndo, RefusedAfterAChangeItDoesNotKnowNamingTheFirstFileThatDiffers) {
    update();
    const auto updated = filesIn(stocks);
    // A datablock changed by another program of the suite (one that keeps
    // no history) since the update.
    host::replaceFile(stocks / "IBMD.DAT", *host::readFile(stocks / "IBMD.DAT") + " \r\n");
    const auto changed = filesIn(stocks);
    auto refused = undo(stocks);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("bvl undo: IBMD.DAT is not as BVLQT's change of "),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("nothing put back"), std::string::npos);
    EXPECT_EQ(differing(filesIn(stocks), changed), "");
    // A dry run is refused the same way, before it says what it would do.
    const auto dry = undo(stocks, true);
    EXPECT_EQ(dry.status, 1);
    EXPECT_NE(dry.err.find("bvl undo: IBMD.DAT is not as BVLQT's change of "), std::string::npos)
        << dry.err;
    EXPECT_EQ(dry.out.find("would"), std::string::npos) << dry.out;
    EXPECT_EQ(differing(filesIn(stocks), changed), "");

    // A later copy whose undo could not be kept: STOCK.DIR, the first file
    // of the update, is then the one named.
    host::replaceFile(stocks / "IBMD.DAT", updated.at("IBMD.DAT"));
    m.changes = changeRecords();
    m.changes.observer = nullptr;
    m.run(bvlXferMain, test::copyKeys("2", "GM\r", "B", "0"));
    const auto copied = filesIn(stocks);
    refused = undo(stocks);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("bvl undo: STOCK.DIR is not as BVLQT's"), std::string::npos)
        << refused.err;
    EXPECT_EQ(differing(filesIn(stocks), copied), "");
}

// An undo cut short after it put the files back, before it let go of the
// change: the next undo passes that change over and goes on to the one
// before.
TEST_F(SampleUndo, AnUndoCutShortIsPassedOver) {
    const auto original = filesIn(stocks);
    update();
    const auto updated = filesIn(stocks);
    copyIn();
    host::removeFile(stocks / "XRXW.DAT");
    host::replaceFile(stocks / "STOCK.DIR", updated.at("STOCK.DIR"));
    const auto done = undo(stocks);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(differing(filesIn(stocks), original), "");
}

// A change that leaves every file as it was is not kept: the undo goes to
// the change before it.
// A copy that renamed a file DOS stored under its short name (it would
// have been hidden by the new entry) is undone whole: the short name is back.
TEST_F(SampleUndo, UndoOfACopyThatRenamedAShortNamePutsTheShortNameBack) {
    const DirectoryEntry monthly = test::entryOf("ABC CORP", "ABCDEFGH", "M", 3);
    const Datablock quotes = test::quotesOf(3, 5);
    std::string bytes = headerLine(quotes.header);
    for (const auto& q : quotes.quotes) bytes += quoteLine(q);
    m.write(m.driveC, "STOCKS/ABCDEFGH.DAT", bytes);
    StockDirectory d = *loadDirectory(m.files, "C:");
    insertEntry(d, monthly);
    ASSERT_TRUE(saveDirectory(m.files, "C:", d));
    const auto before = filesIn(stocks);
    const ChangeContext changes = changeRecords();
    const DirectoryEntry daily = test::entryOf("ABC CORP", "ABCDEFGH", "D", 4);
    ASSERT_EQ(writeCopy(m.files, "C:", CopyInHand{daily, test::quotesOf(4, 9)}, nullptr, changes),
              CopyOutcome::Copied);
    EXPECT_TRUE(filesIn(stocks).count("ABCDEFGHM.DAT"));
    const auto done = undo(stocks);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(differing(filesIn(stocks), before), "");
}

// The newest kept change cut short, binary or edited by hand: nothing is put
// back (an older change is never undone in its place), and the file is named.
TEST_F(SampleUndo, ADamagedNewestKeptChangeIsRefused) {
    update();
    copyIn();
    const UndoStore store(state.dir());
    const auto folder = store.folderOf(host::canonicalDirectory(stocks)->string());
    const auto newest = store.newestName(host::canonicalDirectory(stocks)->string()).value();
    const std::string kept = host::readFile(folder / newest).value();
    std::string edited = kept;
    edited[edited.size() / 2] ^= 1;
    const struct {
        const char* what;
        std::string bytes;
    } damages[] = {
        {"cut short", kept.substr(0, kept.size() / 2)},
        {"binary", std::string(4000, '\xfe')},
        {"a byte edited", edited},
        {"empty", ""},
    };
    const auto now = filesIn(stocks);
    for (const auto& d : damages) {
        host::replaceFile(folder / newest, d.bytes);
        for (const bool dryRun : {true, false}) {
            const auto done = undo(stocks, dryRun);
            EXPECT_EQ(done.status, 1) << d.what;
            EXPECT_NE(done.err.find(newest + ") is damaged; nothing put back"), std::string::npos)
                << d.what << ": " << done.err;
            EXPECT_EQ(done.out, "") << d.what;
            EXPECT_EQ(differing(filesIn(stocks), now), "") << d.what;
        }
    }
    host::replaceFile(folder / newest, kept);
    EXPECT_EQ(undo(stocks).status, 0);
}

TEST_F(SampleUndo, AChangeThatChangedNothingIsNotKept) {
    const auto original = filesIn(stocks);
    update();
    {
        auto change = DatabaseChange::begin(m.files, "C:", "BVLQT");
        ASSERT_TRUE(change);
        ASSERT_TRUE(change->putFile("IBMD.DAT", host::readFile(stocks / "IBMD.DAT")));
        ASSERT_TRUE(change->commit());
    }
    EXPECT_EQ(UndoStore(state.dir()).changes(host::canonicalDirectory(stocks)->string()).size(),
              1u);
    EXPECT_EQ(undo(stocks).status, 0);
    EXPECT_EQ(differing(filesIn(stocks), original), "");
}

TEST(CopyUndo, UndoAfterACopyIntoEachOfTheTwoDatabases) {
    struct Case {
        const char* option;
        const char* symbol;
        const char* created;  // the datablock file the copy makes
    };
    for (const Case c : {Case{"1", "HOU\r", "b/STOCKS/HOUD.DAT"}, Case{"2", "GM\r", "c/GMD.DAT"}}) {
        SCOPED_TRACE(c.option);
        TestMachine m;
        test::standardMachine(m);
        StateHome state;
        const auto current = filesIn(m.driveC), alternate = filesIn(m.driveB / "STOCKS");
        m.changes = changeRecords();
        m.run(bvlXferMain, test::copyKeys(c.option, c.symbol, "B", "STOCKS"));
        ASSERT_TRUE(std::filesystem::exists(m.root / c.created));
        const bool intoAlternate = std::string(c.option) == "1";
        const auto done =
            bvlRun({"undo", (intoAlternate ? m.driveB / "STOCKS" : m.driveC).string()});
        EXPECT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(differing(filesIn(m.driveC), current), "");
        EXPECT_EQ(differing(filesIn(m.driveB / "STOCKS"), alternate), "");
    }
}

// Eleven copies into one database: the last ten can be undone, one after
// the other, and the database is then as after the first.
TEST(CopyUndo, TheLastTenChangesOfADatabaseAreKept) {
    TestMachine m;
    test::standardMachine(m);
    StateHome state;
    const ChangeContext changes = changeRecords();
    std::vector<std::map<std::string, std::string>> after;
    for (int i = 0; i < 11; ++i) {
        CopyInHand copy{test::entryOf("INTL BUSINESS MACHINES", "IBM", "D", 3 + i),
                        test::quotesOf(3 + i, 10)};
        ASSERT_EQ(writeCopy(m.files, test::kAlternate, copy, nullptr, changes),
                  CopyOutcome::Copied);
        after.push_back(filesIn(m.driveB / "STOCKS"));
    }
    const std::string dir = (m.driveB / "STOCKS").string();
    for (int i = 10; i >= 1; --i) {
        const auto done = bvlRun({"undo", dir});
        ASSERT_EQ(done.status, 0) << i << " " << done.err;
        EXPECT_EQ(differing(filesIn(m.driveB / "STOCKS"), after[static_cast<size_t>(i - 1)]), "")
            << i;
    }
    const auto none = bvlRun({"undo", dir});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(differing(filesIn(m.driveB / "STOCKS"), after[0]), "");
}

}  // namespace
}  // namespace bvl
