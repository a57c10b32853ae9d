// A replace cut short by a crash leaves its temporary file; a later replace
// in that folder takes such files away: only files with this system's mark
// whose writing process is gone, never a user's file of a similar name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "child_run.h"
#include "database.h"
#include "test_machine.h"

namespace bvl {
namespace {

// The entry and datablock the changes below add.
const DirectoryEntry kAdded{"NEW CORP", "NEW", "D", 1, "870710", "870710", 0, ""};
const Datablock kAddedDatablock{{}, {{"870710", 100, 11, 9, 10}}};

// The number of a process that has ended.
pid_t goneProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(LeftTemporaries, OnlyMarkedFilesOfEndedProcessesAreRemoved) {
    test::TestMachine m;
    const std::string gone = std::to_string(goneProcess());
    const std::string alive = std::to_string(getppid());
    const std::string removed[] = {".AXPD.DAT.bvl-tmp-" + gone + "-a1B2c3",
                                   ".STOCK.DIR.bvl-tmp-" + gone + "-zz9ZZ9"};
    const std::string kept[] = {
        "AXPD.DAT",
        ".notes.txt.backup",
        ".STOCK.DIR.backup",
        ".QUOTES.DIF.old123",
        ".AXPD.DAT.a1B2c3",                        // looks like a temporary file, but has no mark
        ".AXPD.DAT.bvl-tmp-" + alive + "-a1B2c3",  // its writer is still at work
        ".AXPD.DAT.bvl-tmp-" + gone + "-a1B2c",    // not the marked form
        ".AXPD.DAT.bvl-tmp-x" + gone + "-a1B2c3",
        ".profile"};
    for (const auto& name : removed) m.write(m.driveC, name, "half a file");
    for (const auto& name : kept) m.write(m.driveC, name, "x");
    m.write(m.driveC, "STOCKS/.AXPD.DAT.bvl-tmp-" + gone + "-zzzzzz", "another folder");
    // A link with the mark is not this system's file either.
    std::filesystem::create_symlink("AXPD.DAT",
                                    m.driveC / (".LINK.DAT.bvl-tmp-" + gone + "-q1w2e3"));
    m.files.replace("C:STOCK.DIR", "LABEL, 0 \r\n");
    for (const auto& name : removed) EXPECT_FALSE(m.exists(m.driveC, name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(m.exists(m.driveC, name)) << name;
    EXPECT_TRUE(m.exists(m.driveC, "STOCKS/.AXPD.DAT.bvl-tmp-" + gone + "-zzzzzz"));
    EXPECT_TRUE(std::filesystem::is_symlink(m.driveC / (".LINK.DAT.bvl-tmp-" + gone + "-q1w2e3")));
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), "LABEL, 0 \r\n");
}

// A change killed at any of its file operations: the next program that
// opens the database rolls it back, and with it goes the temporary file the
// change was writing, before any other write in that folder.
TEST(LeftTemporaries, TheRollbackOfAKilledChangeRemovesItsTemporaryFile) {
    auto change = [&](Files& files) {
        auto c = DatabaseChange::begin(files, "C:", "TEST");
        if (!c) return false;
        insertEntry(c->directory(), kAdded);
        return c->writeDatablock(kAdded, kAddedDatablock) && c->commit();
    };
    auto temporaries = [](const std::filesystem::path& dir) {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().find(".bvl-tmp-") != std::string::npos) ++n;
        return n;
    };
    int operations = 0;
    {
        test::TestMachine m;
        m.write(m.driveC, "STOCK.DIR", "LABEL, 0 \r\n");
        m.files.failOperation(0);
        ASSERT_TRUE(change(m.files));
        operations = m.files.operationCount();
    }
    int left = 0;
    for (int k = 1; k <= operations; ++k) {
        test::TestMachine m;
        m.write(m.driveC, "STOCK.DIR", "LABEL, 0 \r\n");
        (void)test::runInChild([&] {
            m.files.crashAtOperation(k);
            change(m.files);
        });
        left += temporaries(m.driveC);
        ASSERT_TRUE(rollBackAndReadDirectory(m.files, "C:")) << k;
        EXPECT_EQ(temporaries(m.driveC), 0) << "kill at operation " << k;
    }
    // The kills did leave temporary files for the rollback to remove.
    EXPECT_GT(left, 0);
}

// A change that replaces its files and flushes their directory once, at
// its commit, takes away there what an earlier crash left, and nothing else.
TEST(LeftTemporaries, AChangesCommitRemovesThoseAnEarlierCrashLeft) {
    test::TestMachine m;
    m.write(m.driveC, "STOCK.DIR", "LABEL, 0 \r\n");
    const std::string gone = std::to_string(goneProcess());
    const std::string left = ".NEWD.DAT.bvl-tmp-" + gone + "-a1B2c3";
    const std::string alive = ".NEWD.DAT.bvl-tmp-" + std::to_string(getppid()) + "-a1B2c3";
    m.write(m.driveC, left, "half a file");
    m.write(m.driveC, alive, "being written");
    auto c = DatabaseChange::begin(m.files, "C:", "TEST");
    ASSERT_TRUE(c);
    insertEntry(c->directory(), kAdded);
    ASSERT_TRUE(c->writeDatablock(kAdded, kAddedDatablock));
    EXPECT_TRUE(m.exists(m.driveC, left));
    ASSERT_TRUE(c->commit());
    EXPECT_FALSE(m.exists(m.driveC, left));
    EXPECT_TRUE(m.exists(m.driveC, alive));
    EXPECT_TRUE(m.exists(m.driveC, "NEWD.DAT"));
}

}  // namespace
}  // namespace bvl
