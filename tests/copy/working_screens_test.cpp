// The screens BVLXFER shows while it works, with no key wait after them.
#include <gtest/gtest.h>

#include "bvlxfer.h"
#include "copy_fixture.h"

namespace bvl {
namespace {

using namespace test;

// The screens presented before work that show "COPYING DATABLOCK".
std::vector<Screen> copyingScreens(const RunResult& run) {
    std::vector<Screen> screens;
    for (const auto& frame : run.shown)
        if (!frame.keyWait && frame.screen.text(12, 31, 17) == "COPYING DATABLOCK")
            screens.push_back(frame.screen);
    return screens;
}

// Each option runs on a fresh machine with the standard files, so the second copy cannot depend on
// the first.
TEST(CopyWorkingScreens, CopyingDatablockIsShownWhileASuccessfulCopyWrites) {
    const struct {
        const char* option;
        const char* symbol;
    } cases[] = {{"1", "AXP\r"}, {"2", "GM\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        TestMachine m;
        standardMachine(m);
        const auto run = m.run(bvlXferMain, copyKeys(c.option, c.symbol, "B", "STOCKS"));
        EXPECT_TRUE(isMainScreen(run.last));
        // Copied frames keep the order they were shown in, so front() below is the first screen
        // that carries the text.
        const auto screens = copyingScreens(run);
        ASSERT_FALSE(screens.empty());
        const Screen& s = screens.front();
        // The whole screen is compared, so anything left over from the questions fails the test.
        // Row 12 holds 30 blanks and then the text, which puts its first letter at column 31,
        // where copyingScreens looks for it.
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(s.trimmedRow(row),
                      row == 12 ? std::string(30, ' ') + "COPYING DATABLOCK" : "")
                << "row " << row;
        EXPECT_EQ(s.cursorRow, 13);
        EXPECT_EQ(s.cursorCol, 1);
    }
}

TEST(CopyWorkingScreens, ThePrinterListingIsPrintedUnderItsPromptAnswered) {
    TestMachine m;
    standardMachine(m);
    const auto run = m.run(bvlXferMain, typed("32\r"));
    ASSERT_FALSE(m.printer.lines.empty());
    // The count starts two from the end of the frames. One screen must follow, still with the
    // prompt on row 13 but with the cursor already down on row 14.
    const auto working = run.presentedAfter(static_cast<int>(run.frames.size()) - 2);
    ASSERT_EQ(working.size(), 1u);
    EXPECT_EQ(working[0].trimmedRow(13), "PREPARE PRINTER - PRESS ENTER WHEN READY");
    EXPECT_EQ(working[0].cursorRow, 14);
}

}  // namespace
}  // namespace bvl
