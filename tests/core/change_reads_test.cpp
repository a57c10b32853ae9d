// A change reads each datablock once and works from those bytes while the
// file stands as it was read; one that another program has changed since is
// read again. A rehearsed change journals its touches with its first records,
// and a touch that comes otherwise than rehearsed is journaled as it comes:
// a change cut short is rolled back whole either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "database.h"
#include "database_files.h"
#include "database_fixture.h"

namespace bvl {
namespace {

using test::TestMachine;
namespace fs = std::filesystem;

constexpr const char* kPrefix = "C:";

// One daily datablock, AA, of `count` quotes and the given capacity.
void putDatabase(TestMachine& m, int count, int capacity) {
    StockDirectory directory;
    directory.entries.push_back(test::entryOf("ALPHA", "AA", kDaily, 0, count));
    m.write(m.driveC, "STOCK.DIR", directoryText(directory));
    m.write(m.driveC, "AAD.DAT",
            test::datablockBytes(test::headerOf(capacity, 2), test::quotesOf(0, count)));
}

// Another program's change of AA's file: the close of its second quote made
// longer (the file grows), or the same bytes' length kept (the file's time
// set back, as a program that keeps times would leave it).
void longerClose(TestMachine& m) {
    std::string bytes = m.read(m.driveC, "AAD.DAT");
    const std::string line = quoteLine(test::quoteOf(1));
    const size_t at = bytes.find(line);
    bytes.replace(at, line.size(), quoteLine({test::dateOf(1), 1001, 11.125f, 9.125f, 10.0625f}));
    m.write(m.driveC, "AAD.DAT", bytes);
}

// Another program changes the close of AA's newest quote (of 50), a line
// that a rewrite at capacity keeps.
void newestCloseChanged(TestMachine& m) {
    std::string bytes = m.read(m.driveC, "AAD.DAT");
    const std::string line = quoteLine(test::quoteOf(49));
    const size_t at = bytes.find(line);
    QuoteRecord changed = test::quoteOf(49);
    changed.close += 0.5f;
    bytes.replace(at, line.size(), quoteLine(changed));
    m.write(m.driveC, "AAD.DAT", bytes);
}

void sameLengthEarlierTime(TestMachine& m) {
    const fs::path file = m.driveC / "AAD.DAT";
    const auto time = fs::last_write_time(file);
    std::string bytes = m.read(m.driveC, "AAD.DAT");
    const size_t at = bytes.find(" 1001 ");
    bytes.replace(at, 6, " 2002 ");
    m.write(m.driveC, "AAD.DAT", bytes);
    fs::last_write_time(file, time - std::chrono::hours(24));
}

struct Outside {
    const char* what;
    int count;
    int capacity;
    std::function<void(TestMachine&)> change;
};

const Outside kOutside[] = {
    {"a counted line made longer, then an append", 3, 10, longerClose},
    {"a line of the same length, then an append", 3, 10, sameLengthEarlierTime},
    {"a line of the same length, then a rewrite at capacity", 50, 50, sameLengthEarlierTime},
    {"a counted line made longer, then a rewrite at capacity", 50, 50, longerClose},
};

// AA's file once quote 60 is added by a change begun after `outside`.
std::string addedAfter(const Outside& outside) {
    TestMachine m;
    putDatabase(m, outside.count, outside.capacity);
    outside.change(m);
    auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
    EXPECT_TRUE(change && change->appendQuotes(0, {test::quoteOf(60)}) && change->commit());
    return m.read(m.driveC, "AAD.DAT");
}

TEST(ChangeReads, ADatablockChangedByAnotherProgramSinceItWasReadIsReadAgain) {
    for (const auto& outside : kOutside) {
        TestMachine m;
        putDatabase(m, outside.count, outside.capacity);
        auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
        ASSERT_TRUE(change) << outside.what;
        ASSERT_TRUE(change->datablockHeader(0)) << outside.what;  // read now
        outside.change(m);
        ASSERT_TRUE(change->appendQuotes(0, {test::quoteOf(60)})) << outside.what;
        ASSERT_TRUE(change->commit()) << outside.what;
        EXPECT_EQ(m.read(m.driveC, "AAD.DAT"), addedAfter(outside)) << outside.what;
    }
}

TEST(ChangeReads, AFileOnlyReadIsCheckedAgainWhenTheWorkBeginsAfterARehearsal) {
    for (const auto& outside : kOutside) {
        TestMachine m;
        putDatabase(m, outside.count, outside.capacity);
        const auto count = static_cast<size_t>(outside.count);  // every quote, the changed one too
        auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
        ASSERT_TRUE(change) << outside.what;
        change->rehearse([&] { ASSERT_TRUE(change->newestQuotes(0, count)); });
        outside.change(m);
        const auto newest = change->newestQuotes(0, count);
        const auto expected = newestQuotesOf(m.read(m.driveC, "AAD.DAT"), outside.count, count);
        ASSERT_TRUE(newest && expected) << outside.what;
        EXPECT_EQ(*newest, *expected) << outside.what;
        EXPECT_NE(*newest, test::quotesOf(0, outside.count)) << outside.what;
    }
}

TEST(ChangeReads, TheNewestQuotesAreAsManyAsAskedFor) {
    TestMachine m;
    putDatabase(m, 8, 265);
    auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
    ASSERT_TRUE(change);
    const auto all = test::quotesOf(0, 8);
    for (const size_t count : {6, 2, 8, 20, 1}) {
        const auto newest = change->newestQuotes(0, count);
        ASSERT_TRUE(newest) << count;
        EXPECT_EQ(*newest,
                  std::vector<QuoteRecord>(all.end() - std::min<size_t>(count, 8), all.end()))
            << count;
    }
}

// The database directory as a crash would leave it now, in a machine of its own.
void copyDriveC(const TestMachine& from, TestMachine& into) {
    for (const auto& entry : fs::directory_iterator(from.driveC))
        fs::copy(entry.path(), into.driveC / entry.path().filename(),
                 fs::copy_options::overwrite_existing);
}

// A datablock that another program changes after the change's first records
// named it, before the change comes to it: cut short after its touch, the
// change puts it back as it stood right before that touch.
TEST(ChangeReads, ADatablockChangedAfterTheFirstRecordsIsPutBackAsItWasBeforeItsTouch) {
    for (const auto& outside : kOutside) {
        TestMachine m;
        StockDirectory directory;
        directory.entries.push_back(test::entryOf("ALPHA", "AA", kDaily, 0, outside.count));
        directory.entries.push_back(test::entryOf("BETA", "BB", kDaily, 0, 3));
        m.write(m.driveC, "STOCK.DIR", directoryText(directory));
        m.write(m.driveC, "AAD.DAT",
                test::datablockBytes(test::headerOf(outside.capacity, 2),
                                     test::quotesOf(0, outside.count)));
        m.write(m.driveC, "BBD.DAT",
                test::datablockBytes(test::headerOf(10, 2), test::quotesOf(0, 3)));
        auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
        ASSERT_TRUE(change) << outside.what;
        ASSERT_TRUE(change->appendQuotes(1, {test::quoteOf(60)})) << outside.what;  // BB first
        outside.change(m);
        const std::string before = m.read(m.driveC, "AAD.DAT");
        ASSERT_TRUE(change->appendQuotes(0, {test::quoteOf(60)})) << outside.what;
        ASSERT_NE(m.read(m.driveC, "AAD.DAT"), before) << outside.what;

        TestMachine crashed;
        copyDriveC(m, crashed);
        ASSERT_NO_THROW(rollBackLeftJournal(crashed.files, kPrefix)) << outside.what;
        EXPECT_EQ(crashed.read(crashed.driveC, "AAD.DAT"), before) << outside.what;
        EXPECT_FALSE(crashed.exists(crashed.driveC, kJournalFile)) << outside.what;
        ASSERT_TRUE(change->commit()) << outside.what;
    }
}

// Cut short once its touches and the directory's save are done: a change
// that did them as rehearsed is done (its journal names the whole change);
// one whose touches came otherwise is rolled back.
TEST(ChangeRehearsal, AChangeCutShortAfterItsTouchesIsDoneAsRehearsedAndRolledBackOtherwise) {
    struct Case {
        const char* what;
        int count;
        int capacity;
        std::function<void(TestMachine&)> between;  // after the rehearsal
        bool done;
    };
    const Case cases[] = {
        {"appends as rehearsed", 3, 10, [](TestMachine&) {}, true},
        {"a rewrite at capacity as rehearsed", 50, 50, [](TestMachine&) {}, true},
        {"an append after another program's change", 3, 10, longerClose, false},
        {"a rewrite after another program's change", 50, 50, newestCloseChanged, false},
    };
    for (const auto& c : cases) {
        TestMachine m;
        putDatabase(m, c.count, c.capacity);
        const std::string directoryBefore = m.read(m.driveC, "STOCK.DIR");
        auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
        ASSERT_TRUE(change) << c.what;
        change->rehearse([&] {
            ASSERT_TRUE(change->appendQuotes(0, {test::quoteOf(60)}));
            ASSERT_TRUE(change->saveDirectory());
        });
        // The rehearsal wrote nothing.
        EXPECT_FALSE(m.exists(m.driveC, kJournalFile)) << c.what;
        EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), directoryBefore) << c.what;
        c.between(m);
        const std::string datablockBefore = m.read(m.driveC, "AAD.DAT");
        ASSERT_TRUE(change->appendQuotes(0, {test::quoteOf(60)})) << c.what;
        ASSERT_TRUE(change->saveDirectory()) << c.what;
        const std::string datablockAfter = m.read(m.driveC, "AAD.DAT");
        const std::string directoryAfter = m.read(m.driveC, "STOCK.DIR");
        ASSERT_NE(datablockAfter, datablockBefore) << c.what;

        TestMachine crashed;
        copyDriveC(m, crashed);
        ASSERT_TRUE(crashed.exists(crashed.driveC, kJournalFile)) << c.what;
        // What bvl journal tells of it beforehand.
        const auto left = leftJournal(crashed.files, kPrefix);
        ASSERT_TRUE(left) << c.what;
        EXPECT_EQ(left->done, c.done) << c.what;
        ASSERT_NO_THROW(rollBackLeftJournal(crashed.files, kPrefix)) << c.what;
        EXPECT_EQ(crashed.read(crashed.driveC, "AAD.DAT"),
                  c.done ? datablockAfter : datablockBefore)
            << c.what;
        EXPECT_EQ(crashed.read(crashed.driveC, "STOCK.DIR"),
                  c.done ? directoryAfter : directoryBefore)
            << c.what;
        EXPECT_FALSE(crashed.exists(crashed.driveC, kJournalFile)) << c.what;
        EXPECT_EQ(crashed.exists(crashed.driveC, journalLinkName("AAD.DAT")), false) << c.what;
        if (c.done) {
            // The second name of the old bytes gone before the journal (as a
            // power cut may leave the commit's removals): done all the same.
            TestMachine cut;
            copyDriveC(m, cut);
            fs::remove(cut.driveC / journalLinkName("AAD.DAT"));
            ASSERT_NO_THROW(rollBackLeftJournal(cut.files, kPrefix)) << c.what;
            EXPECT_EQ(cut.read(cut.driveC, "AAD.DAT"), datablockAfter) << c.what;
            EXPECT_EQ(cut.read(cut.driveC, "STOCK.DIR"), directoryAfter) << c.what;
            EXPECT_FALSE(cut.exists(cut.driveC, kJournalFile)) << c.what;
        }
        ASSERT_TRUE(change->commit()) << c.what;
        // A replace written ahead for bytes the change did not write in the
        // end leaves nothing behind.
        for (const auto& name : test::fileNames(m.driveC))
            EXPECT_EQ(name.find(".bvl-tmp"), std::string::npos) << c.what << ": " << name;
    }
}

// A change that its program puts back is put back, even once every touch it
// rehearsed is done.
TEST(ChangeRehearsal, AChangeItsProgramPutsBackGoesBackWithEveryTouchDone) {
    for (const int capacity : {10, 50}) {  // an append; a rewrite at capacity
        TestMachine m;
        putDatabase(m, capacity == 50 ? 50 : 3, capacity);
        const std::string directoryBefore = m.read(m.driveC, "STOCK.DIR");
        const std::string datablockBefore = m.read(m.driveC, "AAD.DAT");
        auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
        ASSERT_TRUE(change);
        auto work = [&] {
            ASSERT_TRUE(change->appendQuotes(0, {test::quoteOf(60)}));
            ASSERT_TRUE(change->saveDirectory());
        };
        change->rehearse(work);
        work();
        ASSERT_NE(m.read(m.driveC, "AAD.DAT"), datablockBefore);
        change->rollBack();
        EXPECT_EQ(m.read(m.driveC, "AAD.DAT"), datablockBefore) << "capacity " << capacity;
        EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), directoryBefore) << "capacity " << capacity;
        EXPECT_FALSE(m.exists(m.driveC, kJournalFile)) << "capacity " << capacity;
    }
}

}  // namespace
}  // namespace bvl
