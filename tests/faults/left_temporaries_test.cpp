// A replace cut short by a crash leaves its temporary file; the next replace
// in that folder takes such files away, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_machine.h"

namespace bvl {
namespace {

TEST(LeftTemporaries, TheNextReplaceInTheFolderRemovesThemAndNothingElse) {
    test::TestMachine m;
    const char* kept[] = {"AXPD.DAT",         ".NOFILE.DAT.a1B2c3", ".AXPD.DAT.a1b2",
                          ".AXPD.DAT.a1b2c_", "AXPD.DAT.a1b2c3",    ".profile"};
    for (const char* name : kept) m.write(m.driveC, name, "x");
    m.write(m.driveC, ".AXPD.DAT.a1B2c3", "half a file");
    m.write(m.driveC, "STOCKS/.AXPD.DAT.zzzzzz", "another folder");
    m.write(m.driveC, "STOCKS/AXPD.DAT", "x");
    m.files.replace("C:STOCK.DIR", "LABEL, 0 \r\n");
    EXPECT_FALSE(m.exists(m.driveC, ".AXPD.DAT.a1B2c3"));
    for (const char* name : kept) EXPECT_TRUE(m.exists(m.driveC, name)) << name;
    EXPECT_TRUE(m.exists(m.driveC, "STOCKS/.AXPD.DAT.zzzzzz"));
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), "LABEL, 0 \r\n");
}

}  // namespace
}  // namespace bvl
