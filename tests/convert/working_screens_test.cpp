// The screens BVLQT shows while it works, with no key wait after them: they
// are shown as the work they announce begins.
#include <gtest/gtest.h>

#include "bvlqt.h"
#include "qt_database.h"
#include "update_screen_texts.h"

namespace bvl {
namespace {

using qt_test::QtDatabase;
using qt_test::quotes;
using qt_test::rows;
using qt_test::transferLine;
using test::kUpdateHeading;
using test::TestMachine;
using Rows = std::vector<std::string>;

TEST(QtWorkingScreens, ProcessingThenEachDatablocksMessageAsItsWorkBegins) {
    TestMachine m;
    m.clock.dateText = "07-07-1987";  // Tuesday: daily quotes only
    m.writeConfig();
    QtDatabase(m)
        .add("IBM", "D", quotes({"870706"}))
        .add("XON", "D", quotes({"870706"}))
        .add("GM", "D", quotes({"870706"}))
        .save();
    m.write(m.driveC, "QUOTES.PRN",
            transferLine("IBM", 12, 10, 11, 500) + transferLine("XON", 12, 10, 11, 500) +
                transferLine("GM", 12, 10, 11, 500));
    const auto run = m.run(bvlQtMain, {"1", " "});
    ASSERT_EQ(run.frames.size(), 2u);  // the menu and the completion prompt
    const auto working = run.presentedAfter(0);
    ASSERT_FALSE(working.empty());

    Rows processing(25);
    processing[9] = std::string(26, ' ') + "PROCESSING MARKET LINK FILE";
    EXPECT_EQ(rows(working[0], 1, 25), processing);
    EXPECT_FALSE(working[0].cursorVisible);

    // Each message is shown as its datablock's file work begins, before the
    // messages after it are written: a frame for each, in order.
    Rows expected = {kUpdateHeading, ""};
    size_t next = 1;
    for (const char* ticker : {"IBM", "XON", "GM"}) {
        expected.push_back("");
        expected.push_back(std::string("UPDATING ") + ticker + ", D");
        Rows screen = expected;
        screen.resize(25);
        while (next < working.size() && rows(working[next], 1, 25) != screen) ++next;
        ASSERT_LT(next, working.size()) << "no frame ends with the message of " << ticker;
        EXPECT_FALSE(working[next].cursorVisible);
    }
}

// The transfer file that cannot be read: "PROCESSING" was shown before its
// reading, the error follows with its key wait.
TEST(QtWorkingScreens, ProcessingIsShownBeforeAFailedReadOfTheTransferFile) {
    TestMachine m;
    m.clock.dateText = "07-07-1987";
    m.writeConfig();
    QtDatabase(m).add("IBM", "D", quotes({"870706"})).save();
    const auto run = m.run(bvlQtMain, {"1", " "});
    const auto working = run.presentedAfter(0);
    ASSERT_EQ(working.size(), 1u);
    EXPECT_EQ(working[0].text(10, 27, 27), "PROCESSING MARKET LINK FILE");
    EXPECT_EQ(run.frames.at(1).screen.text(10, 12, 29), "MARKET LINK FILE ACCESS ERROR");
}

}  // namespace
}  // namespace bvl
