// The fault a change gives is the one that happened: a directory that would
// not read back is Unwritable at commit, a position or name that is no file
// of the database is BadName; and the files are then as before.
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

}  // namespace
}  // namespace bvl
