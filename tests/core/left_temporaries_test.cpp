// A replace cut short by a crash leaves its temporary file; a later replace
// in that folder takes such files away: only files with this system's mark
// whose writing process is gone, never a user's file of a similar name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "test_machine.h"

namespace bvl {
namespace {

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

}  // namespace
}  // namespace bvl
