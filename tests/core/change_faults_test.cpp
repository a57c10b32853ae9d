// The fault a change gives is the one that happened: a directory that would
// not read back is Unwritable at commit, a position or name that is no file
// of the database is BadName; and the files are then as before. A fault of
// a file error keeps it, for the message that names the file and the reason.
#include <gtest/gtest.h>

#include "database.h"
#include "database_fixture.h"

namespace bvl {
namespace {

using test::TestMachine;

constexpr const char* kPrefix = "C:";

// A database of one daily datablock with three quotes.
void putDatabase(TestMachine& m) {
    StockDirectory directory;
    directory.entries.push_back(test::entryOf("ALPHA", "AA", kDaily, 0, 3));
    m.write(m.driveC, "STOCK.DIR", directoryText(directory));
    m.write(m.driveC, "AAD.DAT", test::datablockBytes(test::headerOf(10, 2), test::quotesOf(0, 3)));
}

TEST(ChangeFaults, EachStepAndTheCommitGiveTheFaultThatHappened) {
    struct Case {
        const char* what;
        std::function<Result<Done, DatabaseFault>(DatabaseChange&)> step;
        DatabaseFault fault;
    };
    const Case cases[] = {
        {"a directory whose text would split, at commit",
         [](DatabaseChange& c) {
             c.directory().entries[0].name = "AL,PHA";
             return c.commit();
         },
         DatabaseFault::Unwritable},
        {"quotes appended at a position past the directory",
         [](DatabaseChange& c) { return c.appendQuotes(5, test::quotesOf(3, 1)); },
         DatabaseFault::BadName},
        {"a file put back under a name with a path in it",
         [](DatabaseChange& c) { return c.putFile("..\\CONFIG.DAT", std::string("x")); },
         DatabaseFault::BadName},
        {"a file put back under no name",
         [](DatabaseChange& c) { return c.putFile("", std::nullopt); }, DatabaseFault::BadName},
    };
    for (const auto& c : cases) {
        TestMachine m;
        putDatabase(m);
        const std::string directoryBefore = m.read(m.driveC, "STOCK.DIR");
        const std::string datablockBefore = m.read(m.driveC, "AAD.DAT");
        {
            auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
            ASSERT_TRUE(change) << c.what;
            const auto done = c.step(*change);
            ASSERT_FALSE(done) << c.what;
            EXPECT_EQ(done.error(), c.fault) << c.what;
        }
        EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), directoryBefore) << c.what;
        EXPECT_EQ(m.read(m.driveC, "AAD.DAT"), datablockBefore) << c.what;
        EXPECT_FALSE(m.exists(m.driveC, kJournalFile)) << c.what;
    }
}

// A fault that a file error gave carries it up (its kind, the file and the
// reason), whatever the step; one of the format carries none.
TEST(ChangeFaults, AFaultKeepsTheFileErrorBehindIt) {
    struct Case {
        const char* what;
        FileOp op;
        const char* file;
        FileFault kind;
        std::function<Result<Done, DatabaseFault>(DatabaseChange&)> step;
    };
    const Case cases[] = {
        {"the datablock's append, a full disk", FileOp::Write, "C:AAD.DAT", FileFault::DiskFull,
         [](DatabaseChange& c) { return c.appendQuotes(0, test::quotesOf(3, 1)); }},
        {"the journal's first write, a file that may not be written", FileOp::Write, "C:STOCK.JNL",
         FileFault::ReadOnly,
         [](DatabaseChange& c) { return c.appendQuotes(0, test::quotesOf(3, 1)); }},
        {"the save of STOCK.DIR, a full disk", FileOp::Rename, "C:STOCK.DIR", FileFault::DiskFull,
         [](DatabaseChange& c) { return c.saveDirectory(); }},
    };
    for (const auto& c : cases) {
        TestMachine counted;
        putDatabase(counted);
        int at = 0;  // the step's own operation, before the rollback's
        {
            auto change = DatabaseChange::begin(counted.files, kPrefix, "TEST");
            ASSERT_TRUE(change) << c.what;
            static_cast<void>(c.step(*change));
            at = test::operationNumber(counted.files, c.op, c.file);
        }
        ASSERT_GT(at, 0) << c.what;
        TestMachine m;
        putDatabase(m);
        m.files.failOperation(at, c.kind);
        auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
        ASSERT_TRUE(change) << c.what;
        const auto done = c.step(*change);
        ASSERT_FALSE(done) << c.what;
        EXPECT_EQ(done.error(), DatabaseFault::DiskError) << c.what;
        ASSERT_TRUE(done.error().cause().has_value()) << c.what;
        EXPECT_EQ(done.error().cause()->fault(), c.kind) << c.what;
        EXPECT_NE(std::string(done.error().cause()->what()).find(c.file), std::string::npos)
            << c.what << ": " << done.error().cause()->what();
    }
    TestMachine m;
    putDatabase(m);
    auto change = DatabaseChange::begin(m.files, kPrefix, "TEST");
    ASSERT_TRUE(change);
    const auto bad = change->appendQuotes(5, test::quotesOf(3, 1));
    ASSERT_FALSE(bad);
    EXPECT_FALSE(bad.error().cause().has_value());
}

// The core works the same with or without a context: the same files, and
// the observer, when there is one, told what each touch left.
TEST(ChangeFaults, AChangeIsTheSameWithOrWithoutAnObserver) {
    auto run = [](TestMachine& m, const ChangeContext& context) {
        putDatabase(m);
        auto change = DatabaseChange::begin(m.files, kPrefix, "TEST", context);
        ASSERT_TRUE(change);
        ASSERT_TRUE(change->appendQuotes(0, test::quotesOf(3, 1)));
        ASSERT_TRUE(change->commit());
    };
    TestMachine bare, observed;
    run(bare, {});
    std::vector<FileImage> told;
    run(observed, {{}, [&](Files&, const CommittedChange& done) { told = done.files; }});
    EXPECT_EQ(bare.read(bare.driveC, "AAD.DAT"), observed.read(observed.driveC, "AAD.DAT"));
    EXPECT_EQ(bare.read(bare.driveC, "STOCK.DIR"), observed.read(observed.driveC, "STOCK.DIR"));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].name, "AAD.DAT");
    EXPECT_EQ(told[1].after, fileStamp(observed.read(observed.driveC, "AAD.DAT")));
    EXPECT_TRUE(told[1].appendedOnly);
}

}  // namespace
}  // namespace bvl
