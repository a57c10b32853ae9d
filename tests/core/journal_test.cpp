// A change of a database as a whole: a kill at any of its file operations, a
// failure at any of them, or leaving it without commit gives the database as
// it was before or as the whole change leaves it, never a mix; and only one
// program at a time changes it.
#include "journal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_run.h"
#include "database.h"
#include "database_check.h"
#include "fault_support.h"

namespace bvl {
namespace {

using check::Snapshot;
using faults::datesEndingOn;
using faults::quotesOn;

constexpr const char* kPrefix = "C:";

// Three datablocks: AAA full (its append rewrites it), BBB with room, and a
// new CCC that the change writes.
void prepare(test::TestMachine& m) {
    StockDirectory d{"JOURNAL TEST", {}};
    auto add = [&](const std::string& ticker, int count, int capacity) {
        const auto quotes = quotesOn(datesEndingOn("870709", count));
        d.entries.push_back(
            {ticker + " CORP", ticker, "D", count, quotes.front().date, quotes.back().date, 0, ""});
        ASSERT_TRUE(writeDatablock(m.files, kPrefix, ticker, "D",
                                   {{capacity, 10, 0, "", 0, "", 0, 0}, quotes}));
    };
    add("AAA", 60, 60);
    add("BBB", 20, 265);
    ASSERT_TRUE(saveDirectory(m.files, kPrefix, d));
}

// The change: a quote for AAA and BBB, a new datablock CCC, then the commit.
bool change(Files& files, const ChangeContext& context = {}) {
    auto c = DatabaseChange::begin(files, kPrefix, "TEST", context);
    if (!c) return false;
    const std::vector<QuoteRecord> quote = quotesOn({"870710"}, 40);
    bool ok = c->appendQuotes(0, quote) && c->appendQuotes(1, quote);
    const DirectoryEntry ccc{"CCC CORP", "CCC", "D", 1, "870710", "870710", 0, ""};
    ok = ok && insertEntry(c->directory(), ccc) &&
         c->writeDatablock(ccc, {{265, 20, 0, "", 0, "", 0, 0}, quote});
    return ok && c->commit();
}

// The database's files, without temporaries a kill left (a later replace
// takes those away).
Snapshot databaseFiles(const std::filesystem::path& dir) {
    Snapshot files = check::snapshotOf(dir);
    std::erase_if(files, [](const auto& f) {
        return f.first[0] == '.' || (f.first == "STOCK.JNL" && f.second.empty());
    });
    return files;
}

struct Outcomes {
    Snapshot before, after;
    int operations = 0;
    int journalRemoved = 0;  // the number of the operation that removes the journal
};

Outcomes cleanRun() {
    Outcomes o;
    test::TestMachine m;
    prepare(m);
    o.before = databaseFiles(m.driveC);
    m.files.failOperation(0);
    EXPECT_TRUE(change(m.files));
    o.operations = m.files.operationCount();
    o.journalRemoved = test::operationNumber(m.files, FileOp::Remove, "C:STOCK.JNL");
    o.after = databaseFiles(m.driveC);
    EXPECT_NE(o.before, o.after);
    EXPECT_EQ(o.after.count("STOCK.JNL"), 0u);
    return o;
}

TEST(DatabaseChange, AKillAtAnyFileOperationLeavesTheDatabaseBeforeOrAfterTheChange) {
    const Outcomes clean = cleanRun();
    int before = 0, after = 0;
    for (int k = 1; k <= clean.operations; ++k) {
        test::TestMachine m;
        prepare(m);
        const int status = test::runInChild([&] {
            m.files.crashAtOperation(k);
            change(m.files);
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "operation " << k;
        // The next program that opens the database sees it whole.
        const auto state = check::checkDatabase(m.files, kPrefix);
        EXPECT_TRUE(state.sound()) << "operation " << k << ": " << state.describe();
        const Snapshot now = databaseFiles(m.driveC);
        if (now == clean.before)
            ++before;
        else if (now == clean.after)
            ++after;
        else
            ADD_FAILURE() << "operation " << k << ": "
                          << testing::PrintToString(check::differences(now, clean.before));
    }
    // The journal's removal ends the change: a kill up to it is rolled back,
    // one after it (the second names of replaced files going) leaves the
    // change done.
    EXPECT_EQ(before, clean.journalRemoved);
    EXPECT_EQ(after, clean.operations - clean.journalRemoved);
}

TEST(DatabaseChange, AFailureAtAnyFileOperationPutsEveryFileBack) {
    const Outcomes clean = cleanRun();
    for (int k = 1; k <= clean.operations; ++k) {
        test::TestMachine m;
        prepare(m);
        m.files.failOperation(k, faults::faultFor(k));
        const bool done = change(m.files);
        m.files.failOperation(0);
        const Snapshot now = databaseFiles(m.driveC);
        EXPECT_EQ(now, done ? clean.after : clean.before)
            << "operation " << k << ": "
            << testing::PrintToString(check::differences(now, done ? clean.after : clean.before));
    }
}

// Each flush of the database's directory made to fail in turn (the journal's
// creation, a second name for old bytes, the renames before the journal
// goes): the change stops and puts every file back, as for any failed write.
// Only the flush of the journal's own removal comes after the change is on
// the disk, where an emptied journal keeps the change.
TEST(DatabaseChange, AFailedFlushOfTheDirectoryPutsEveryFileBack) {
    test::TestMachine counted;
    prepare(counted);
    counted.files.failOperation(0);
    ASSERT_TRUE(change(counted.files));
    const std::vector<Files::Operation> operations = counted.files.operations();
    const Outcomes clean = cleanRun();
    int flushes = 0;
    for (size_t k = 1; k <= operations.size(); ++k) {
        if (operations[k - 1].op != FileOp::FlushDirectory) continue;
        ++flushes;
        const bool journalRemoval = k >= 2 && operations[k - 2].op == FileOp::Remove &&
                                    operations[k - 2].name == "C:STOCK.JNL";
        test::TestMachine m;
        prepare(m);
        m.files.failOperation(static_cast<int>(k), FileFault::IoError);
        const bool done = change(m.files);
        m.files.failOperation(0);
        const Snapshot now = databaseFiles(m.driveC);
        EXPECT_EQ(done, journalRemoval) << "directory flush at operation " << k;
        EXPECT_EQ(now, done ? clean.after : clean.before)
            << "directory flush at operation " << k << ": "
            << testing::PrintToString(check::differences(now, done ? clean.after : clean.before));
    }
    EXPECT_GE(flushes, 2);
}

// Appends are written unflushed and reach the disk together: the commit
// flushes each before it saves the STOCK.DIR that counts its quotes.
TEST(DatabaseChange, TheCommitFlushesEveryAppendBeforeTheDirectoryThatCountsIt) {
    test::TestMachine m;
    prepare(m);
    m.files.failOperation(0);
    ASSERT_TRUE(change(m.files));
    // Each happens once in the change.
    const int written = test::operationNumber(m.files, FileOp::Write, "C:BBBD.DAT");
    const int flushed = test::operationNumber(m.files, FileOp::Flush, "C:BBBD.DAT");
    ASSERT_GT(written, 0);
    EXPECT_GT(flushed, written);
    EXPECT_LT(flushed, test::operationNumber(m.files, FileOp::Rename, "C:STOCK.DIR"));
}

// Whether a file stands as the last touch of a change left it: whole, and
// that touch's, not an earlier one's.
TEST(Journal, AFileStandsAsItsLastTouchLeftItOnlyWhole) {
    const std::string old = "old bytes\r\n";
    const JournalRecord stamped{JournalRecord::Stamped, "AAD.DAT", old.size(), contentDigest(old)};
    const JournalRecord appended{JournalRecord::Appended, "AAD.DAT", old.size(),
                                 contentDigest(old) + "new line\r\n"};
    const JournalRecord replaced{JournalRecord::Replaced, "AAD.DAT", 5, contentDigest("fresh")};
    struct Case {
        const char* what;
        std::vector<JournalRecord> touches;
        std::optional<std::string> now;
        bool lastLeft;
    };
    const Case cases[] = {
        {"untouched, as before", {}, old, true},
        {"untouched, changed", {}, "other", false},
        {"appended whole", {appended}, old + "new line\r\n", true},
        {"appended, cut short", {appended}, old + "new li", false},
        {"appended, not yet", {appended}, old, false},
        {"appended, then gone", {appended}, std::nullopt, false},
        {"replaced", {replaced}, "fresh", true},
        {"replaced, then appended: as replaced", {replaced, appended}, "fresh", false},
        {"appended, then replaced", {appended, replaced}, "fresh", true},
        {"removed", {{JournalRecord::Removed, "AAD.DAT", 0, ""}}, std::nullopt, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standsAsLastLeft({stamped, c.touches}, c.now), c.lastLeft) << c.what;
}

TEST(DatabaseChange, LeftWithoutCommitItIsRolledBack) {
    test::TestMachine m;
    prepare(m);
    const Snapshot before = databaseFiles(m.driveC);
    {
        auto c = DatabaseChange::begin(m.files, kPrefix, "TEST");
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->appendQuotes(1, quotesOn({"870710"})));
        ASSERT_TRUE(c->saveDirectory());
        EXPECT_NE(databaseFiles(m.driveC), before);
    }
    EXPECT_EQ(databaseFiles(m.driveC), before);
}

TEST(DatabaseChange, OldBytesThatACrashLeftUnderSecondNamesGoWithTheNextCommit) {
    test::TestMachine m;
    prepare(m);
    // As a kill just after a journal's removal leaves them: the old bytes of
    // a rewritten file, and of a file this change does not touch.
    m.write(m.driveC, journalLinkName("AAAD.DAT"), "old bytes");
    m.write(m.driveC, journalLinkName("ZZZD.DAT"), "old bytes");
    m.write(m.driveC, ".notes.txt", "a hidden file of the user");
    ASSERT_TRUE(change(m.files));
    const Snapshot after = check::snapshotOf(m.driveC);
    EXPECT_EQ(after.count(journalLinkName("AAAD.DAT")), 0u);
    EXPECT_EQ(after.count(journalLinkName("ZZZD.DAT")), 0u);
    EXPECT_EQ(after.count(".notes.txt"), 1u);
    EXPECT_EQ(after.count("STOCK.JNL"), 0u);
}

TEST(DatabaseChange, OneProgramAtATime) {
    test::TestMachine m;
    prepare(m);
    m.files.setLockWait(std::chrono::milliseconds(0));
    auto first = DatabaseChange::begin(m.files, kPrefix, "FIRST");
    ASSERT_TRUE(first);
    // The same directory by another name is the same database.
    test::TestMachine other;
    Files sameDirectory(
        std::map<char, std::filesystem::path>{{'C', other.driveC}, {'D', m.driveC}});
    sameDirectory.setLockWait(std::chrono::milliseconds(0));
    for (Files* files : {static_cast<Files*>(&m.files), &sameDirectory}) {
        const std::string prefix = files == &m.files ? "C:" : "D:\\";
        auto second = DatabaseChange::begin(*files, prefix, "SECOND");
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error(), DatabaseFault::InUse);
        EXPECT_FALSE(DatabaseReading::open(*files, prefix));
    }
    ASSERT_TRUE(first->commit());
    EXPECT_TRUE(DatabaseChange::begin(m.files, kPrefix, "SECOND"));
}

TEST(DatabaseChange, ReadersShareTheLockAndKeepChangesOut) {
    test::TestMachine m;
    prepare(m);
    m.files.setLockWait(std::chrono::milliseconds(0));
    auto one = DatabaseReading::open(m.files, kPrefix);
    auto two = DatabaseReading::open(m.files, kPrefix);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->directory()->entries.size(), 2u);
    const auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
    ASSERT_FALSE(change);
    EXPECT_EQ(change.error(), DatabaseFault::InUse);
}

TEST(DatabaseChange, TheObserverGetsEveryFileAsItWasBefore) {
    test::TestMachine m;
    prepare(m);
    const Snapshot before = databaseFiles(m.driveC);
    std::vector<FileImage> seen;
    const ChangeContext observed{{},
                                 [&](Files&, const CommittedChange& done) { seen = done.files; }};
    ASSERT_TRUE(change(m.files, observed));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].name, "STOCK.DIR");
    EXPECT_EQ(seen[1].name, "AAAD.DAT");
    EXPECT_EQ(seen[2].name, "BBBD.DAT");
    EXPECT_EQ(seen[3].name, "CCCD.DAT");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seen[i].before, before.at(seen[i].name)) << i;
    EXPECT_FALSE(seen[3].before);
}

// A journal whose last record was cut short: the files of the whole records
// are put back, the one whose record is torn was never touched.
TEST(DatabaseChange, ATornJournalRecordIsNotApplied) {
    test::TestMachine m;
    m.write(m.driveC, "A.DAT", "new a");
    m.write(m.driveC, "B.DAT", "b as it is");
    // The checksum of a record is worked out by the journal itself: take a
    // journal that a change wrote, then cut its last record.
    {
        test::TestMachine w;
        w.write(w.driveC, "STOCK.DIR", "L, 0 \r\n");
        w.write(w.driveC, "A.DAT", "old a");
        w.write(w.driveC, "B.DAT", "old b");
        auto c = DatabaseChange::begin(w.files, kPrefix, "TEST");
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->putFile("A.DAT", "new a"));
        ASSERT_TRUE(c->putFile("B.DAT", "new b"));
        std::string journal = w.read(w.driveC, "STOCK.JNL");
        const size_t torn = journal.find("P B.DAT");
        ASSERT_NE(torn, std::string::npos);
        journal.resize(torn + 12);
        m.write(m.driveC, "STOCK.JNL", journal);
        m.write(m.driveC, "STOCK.DIR", "L, 0 \r\n");
    }
    EXPECT_TRUE(rollBackLeftJournal(m.files, kPrefix));
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), "L, 0 \r\n");
    EXPECT_EQ(m.read(m.driveC, "A.DAT"), "old a");
    EXPECT_EQ(m.read(m.driveC, "B.DAT"), "b as it is");
    EXPECT_FALSE(m.exists(m.driveC, "STOCK.JNL"));
}

// What a power cut can leave of a journal's last record: cut short, or of
// its full length with wrong bytes (its payload or its checksum). Either way
// the whole records before it are rolled back. A bad record with more behind
// it is no such thing: the journal is refused, and nothing is put back.
TEST(DatabaseChange, ALastRecordOfFullLengthButWrongBytesIsRolledBackLikeOneCutShort) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;  // of the journal of A's and B's change
        bool rolledBack;
    };
    // The record that keeps B's old bytes, and where it ends.
    auto bRecord = [](const std::string& journal) { return journal.find("P B.DAT"); };
    auto bEnd = [](const std::string& journal) { return journal.find("R B.DAT"); };
    const Case cases[] = {
        {"the last record cut short", [&](std::string& j) { j.resize(bRecord(j) + 12); }, true},
        {"the last record whole in length, a byte of its payload wrong",
         [&](std::string& j) {
             j.resize(bEnd(j));
             j[j.rfind("old b")] ^= 1;
         },
         true},
        {"the last record whole in length, its checksum wrong",
         [&](std::string& j) {
             j.resize(bEnd(j));
             j[j.find('\n', bRecord(j)) - 1] ^= 1;
         },
         true},
        {"a record with more behind it, a byte of its payload wrong",
         [&](std::string& j) {
             j.resize(bEnd(j));
             j[j.find("old a")] ^= 1;
         },
         false},
    };
    for (const Case& c : cases) {
        test::TestMachine m;
        m.write(m.driveC, "A.DAT", "new a");
        m.write(m.driveC, "B.DAT", "b as it is");
        {
            test::TestMachine w;
            w.write(w.driveC, "STOCK.DIR", "L, 0 \r\n");
            w.write(w.driveC, "A.DAT", "old a");
            w.write(w.driveC, "B.DAT", "old b");
            auto change = DatabaseChange::begin(w.files, kPrefix, "TEST");
            ASSERT_TRUE(change);
            ASSERT_TRUE(change->putFile("A.DAT", "new a"));
            ASSERT_TRUE(change->putFile("B.DAT", "new b"));
            std::string journal = w.read(w.driveC, "STOCK.JNL");
            ASSERT_NE(bEnd(journal), std::string::npos);
            c.damage(journal);
            m.write(m.driveC, "STOCK.JNL", journal);
            m.write(m.driveC, "STOCK.DIR", "L, 0 \r\n");
        }
        if (c.rolledBack) {
            EXPECT_TRUE(rollBackLeftJournal(m.files, kPrefix)) << c.what;
            EXPECT_EQ(m.read(m.driveC, "A.DAT"), "old a") << c.what;
            EXPECT_FALSE(m.exists(m.driveC, "STOCK.JNL")) << c.what;
        } else {
            try {
                rollBackLeftJournal(m.files, kPrefix);
                ADD_FAILURE() << c.what << ": rolled back";
            } catch (const JournalConflict& conflict) {
                EXPECT_EQ(conflict.file(), "STOCK.JNL") << c.what;
            }
            EXPECT_EQ(m.read(m.driveC, "A.DAT"), "new a") << c.what;
            EXPECT_TRUE(m.exists(m.driveC, "STOCK.JNL")) << c.what;
        }
        EXPECT_EQ(m.read(m.driveC, "B.DAT"), "b as it is") << c.what;
        EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), "L, 0 \r\n") << c.what;
    }
}

// The steps of the change one by one, each going on after a step that
// failed, as an update goes on with its next record.
void changeGoingOn(DatabaseChange& c) {
    const std::vector<QuoteRecord> quote = quotesOn({"870710"}, 40);
    (void)c.appendQuotes(0, quote);
    (void)c.appendQuotes(1, quote);
    const DirectoryEntry ccc{"CCC CORP", "CCC", "D", 1, "870710", "870710", 0, ""};
    const auto at = insertEntry(c.directory(), ccc);
    if (at && !c.writeDatablock(ccc, {{265, 20, 0, "", 0, "", 0, 0}, quote}))
        c.directory().entries.erase(c.directory().entries.begin() +
                                    static_cast<std::ptrdiff_t>(*at));
}

// A change going on, cut off as a kill cuts it off (after a disk full at file
// operation `fullAt`, when given): its journal stays.
void leaveJournal(test::TestMachine& m, int fullAt = 0) {
    (void)test::runInChild([&] {
        if (fullAt > 0) m.files.failOperation(fullAt, FileFault::DiskFull);
        auto c = DatabaseChange::begin(m.files, kPrefix, "TEST");
        if (c) changeGoingOn(*c);
        _exit(0);  // with the change alive, so that its journal stays
    });
}

// The journal holds whole records only, none cut short at its end.
::testing::AssertionResult wholeRecordsOnly(const std::string& journal) {
    const JournalRead read = readJournal(journal);
    if (read.damaged) return ::testing::AssertionFailure() << "damaged";
    size_t size = journal.empty() ? 0 : kJournalHeading.size();
    for (const auto& record : read.records) size += journalRecordBytes(record).size();
    if (size != journal.size())
        return ::testing::AssertionFailure()
               << (journal.size() - size) << " bytes of a record cut short";
    return ::testing::AssertionSuccess();
}

// A disk full at each write of a journal append, the writes after it going
// through: that step's file is not touched and its fault is given; the
// journal goes on with whole records only; a commit gives a sound database,
// and a kill before it leaves a journal that rolls every touch back.
TEST(DatabaseChange, AJournalAppendThatFailsIsCutBackAndItsFileNotTouched) {
    const Outcomes clean = cleanRun();
    test::TestMachine probe;
    prepare(probe);
    probe.files.failOperation(0);
    ASSERT_TRUE(change(probe.files));
    std::vector<int> journalWrites;
    for (size_t i = 0; i < probe.files.operations().size(); ++i) {
        const auto& op = probe.files.operations()[i];
        if (op.op == FileOp::Write && op.name == "C:STOCK.JNL")
            journalWrites.push_back(static_cast<int>(i) + 1);
    }
    ASSERT_GE(journalWrites.size(), 3u);
    for (const int k : journalWrites) {
        SCOPED_TRACE("journal write at operation " + std::to_string(k));
        {
            test::TestMachine m;
            prepare(m);
            m.files.failOperation(k, FileFault::DiskFull);
            auto c = DatabaseChange::begin(m.files, kPrefix, "TEST");
            ASSERT_TRUE(c);
            changeGoingOn(*c);
            if (m.files.operationCount() >= k) {
                EXPECT_TRUE(wholeRecordsOnly(m.read(m.driveC, "STOCK.JNL")));
                // Exactly one step failed, and its file is as before.
                const Snapshot during = databaseFiles(m.driveC);
                int asBefore = 0;
                for (const auto& [name, bytes] : clean.before)
                    if (name != "STOCK.DIR" && during.count(name) && during.at(name) == bytes)
                        ++asBefore;
                EXPECT_EQ(asBefore + (during.count("CCCD.DAT") ? 0 : 1), 1);
                ASSERT_TRUE(c->commit());
                EXPECT_TRUE(check::checkDatabase(m.files, kPrefix).sound());
            } else {
                // The commit's own record: the change is put back whole.
                EXPECT_FALSE(c->commit());
                EXPECT_EQ(databaseFiles(m.driveC), clean.before);
            }
        }
        test::TestMachine m;
        prepare(m);
        leaveJournal(m, k);
        ASSERT_TRUE(m.exists(m.driveC, "STOCK.JNL"));
        EXPECT_TRUE(wholeRecordsOnly(m.read(m.driveC, "STOCK.JNL")));
        EXPECT_TRUE(rollBackLeftJournal(m.files, kPrefix));
        EXPECT_EQ(databaseFiles(m.driveC), clean.before)
            << testing::PrintToString(check::differences(databaseFiles(m.driveC), clean.before));
    }
}

// The journal's first append fails and cannot even be taken away again: no
// record is written any more, so every later step fails without touching its
// file, and a commit that has to save STOCK.DIR fails too (its save would
// need a record); the database stays as it was.
TEST(DatabaseChange, AJournalThatCannotBeCutBackTakesNoMoreRecords) {
    const Outcomes clean = cleanRun();
    test::TestMachine probe;
    prepare(probe);
    probe.files.failOperation(0);
    ASSERT_TRUE(change(probe.files));
    int firstWrite = 0;
    for (size_t i = 0; i < probe.files.operations().size() && firstWrite == 0; ++i) {
        const auto& op = probe.files.operations()[i];
        if (op.op == FileOp::Write && op.name == "C:STOCK.JNL")
            firstWrite = static_cast<int>(i) + 1;
    }
    ASSERT_GT(firstWrite, 0);

    test::TestMachine m;
    prepare(m);
    // The journal's first write, and its removal that follows the failure.
    m.files.failOperations({firstWrite, firstWrite + 1}, FileFault::DiskFull);
    auto c = DatabaseChange::begin(m.files, kPrefix, "TEST");
    ASSERT_TRUE(c);
    const std::vector<QuoteRecord> quote = quotesOn({"870710"}, 40);
    EXPECT_FALSE(c->appendQuotes(0, quote));
    ASSERT_EQ(m.files.operations().back().op, FileOp::Remove);  // the removal that failed
    EXPECT_FALSE(c->appendQuotes(1, quote));                    // no failure of its own: no record
    c->directory().entries[1].name = "BBB RENAMED";
    EXPECT_FALSE(c->commit());
    auto withoutJournal = [](Snapshot files) {
        files.erase("STOCK.JNL");
        return files;
    };
    EXPECT_EQ(withoutJournal(databaseFiles(m.driveC)), withoutJournal(clean.before));
    // What is left rolls back to the same.
    test::TestMachine after;
    after.files = Files({{'C', m.driveC}});
    (void)rollBackLeftJournal(after.files, kPrefix);
    EXPECT_EQ(databaseFiles(m.driveC), clean.before);
}

// A damaged record that whole records follow is not a record cut short: the
// journal is not trusted, and nothing is put back.
TEST(DatabaseChange, AJournalDamagedBeforeItsEndPutsNothingBack) {
    test::TestMachine m;
    prepare(m);
    leaveJournal(m);
    std::string journal = m.read(m.driveC, "STOCK.JNL");
    const size_t second = journal.find("AAAD.DAT");
    ASSERT_NE(second, std::string::npos);
    journal[journal.find('\n', second) + 3] ^= 1;
    m.write(m.driveC, "STOCK.JNL", journal);
    const Snapshot left = databaseFiles(m.driveC);
    try {
        rollBackLeftJournal(m.files, kPrefix);
        ADD_FAILURE() << "rolled back";
    } catch (const JournalConflict& conflict) {
        EXPECT_EQ(conflict.file(), "STOCK.JNL");
    }
    EXPECT_EQ(databaseFiles(m.driveC), left);
}

// The reading for a program's screens gives the fault of a rollback that
// failed, never STOCK.DIR of the change cut short.
TEST(DatabaseChange, AReadingWhoseRollBackFailsGivesItsFault) {
    auto leaveJournal = [](test::TestMachine& m) {
        prepare(m);
        const pid_t child = fork();
        if (child == 0) {
            auto c = DatabaseChange::begin(m.files, kPrefix, "TEST");
            if (c) changeGoingOn(*c);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(m.exists(m.driveC, kJournalFile));
    };
    test::TestMachine counted;
    leaveJournal(counted);
    counted.files.failOperation(0);  // counted from here on, as below
    ASSERT_TRUE(rollBackAndReadDirectory(counted.files, kPrefix));
    const int removal = test::operationNumber(counted.files, FileOp::Remove, "C:STOCK.JNL");
    ASSERT_GT(removal, 0);

    test::TestMachine m;
    leaveJournal(m);
    m.files.failOperation(removal);
    const auto read = rollBackAndReadDirectory(m.files, kPrefix);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), DatabaseFault::DiskError);
    ASSERT_TRUE(read.error().cause().has_value());
    EXPECT_NE(std::string(read.error().cause()->what()).find("STOCK.JNL"), std::string::npos);
    // Once the journal can go, the database reads as before the change.
    EXPECT_EQ(rollBackAndReadDirectory(m.files, kPrefix),
              loadDirectory(counted.files, kPrefix).value());
}

// A change killed part-way, then a program that knows no journal changes a
// datablock the change touched and its entry: no way of opening the database
// puts anything back; the file is named; the journal stays. Settled, the rest
// is rolled back or everything kept.
TEST(DatabaseChange, AFileChangedSinceAChangeCutShortIsNeverPutBack) {
    for (const bool rollBackTheRest : {true, false}) {
        test::TestMachine m;
        prepare(m);
        const Snapshot before = databaseFiles(m.driveC);
        leaveJournal(m);
        const Snapshot killed = databaseFiles(m.driveC);
        // The outside change: BBB's quote of 870713 and its entry.
        StockDirectory d = loadDirectory(m.files, kPrefix).value();
        m.write(m.driveC, "BBBD.DAT",
                before.at("BBBD.DAT") + quoteLine(quotesOn({"870713"}, 50).front()));
        d.entries[1].quoteCount += 1;
        d.entries[1].lastDate = "870713";
        m.write(m.driveC, "STOCK.DIR", directoryText(d));
        const Snapshot outside = databaseFiles(m.driveC);

        EXPECT_EQ(journalConflict(m.files, kPrefix), "BBBD.DAT");
        EXPECT_THROW(rollBackLeftJournal(m.files, kPrefix), JournalConflict);
        EXPECT_EQ(rollBackAndReadDirectory(m.files, kPrefix).error(), DatabaseFault::ChangedSince);
        EXPECT_EQ(DatabaseReading::open(m.files, kPrefix).error(), DatabaseFault::ChangedSince);
        EXPECT_EQ(DatabaseChange::begin(m.files, kPrefix, "TEST").error(),
                  DatabaseFault::ChangedSince);
        EXPECT_EQ(databaseFiles(m.driveC), outside);

        const auto left = leftJournal(m.files, kPrefix);
        ASSERT_TRUE(left);
        std::map<std::string, Standing> standing;
        for (const auto& file : left->files) standing[file.name] = file.standing;
        EXPECT_EQ(standing["STOCK.DIR"], Standing::ChangedSince);
        EXPECT_EQ(standing["AAAD.DAT"], Standing::AsTheChangeLeftIt);
        EXPECT_EQ(standing["BBBD.DAT"], Standing::ChangedSince);
        EXPECT_EQ(standing["CCCD.DAT"], Standing::AsTheChangeLeftIt);

        settleJournal(m.files, kPrefix, rollBackTheRest);
        Snapshot expected = outside;
        expected.erase("STOCK.JNL");
        if (rollBackTheRest) {
            expected["AAAD.DAT"] = before.at("AAAD.DAT");
            expected.erase("CCCD.DAT");
        }
        EXPECT_EQ(databaseFiles(m.driveC), expected)
            << testing::PrintToString(check::differences(databaseFiles(m.driveC), expected));
        EXPECT_NE(killed, before);
        EXPECT_TRUE(DatabaseChange::begin(m.files, kPrefix, "TEST"));
    }
}

}  // namespace
}  // namespace bvl
