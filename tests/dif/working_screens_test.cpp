// The screens BVLXPT shows while it works, with no key wait after them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dif_fixture.h"

namespace bvl::test {
namespace {

// The screens presented before work, in order, with no key wait after them.
std::vector<Screen> presented(const RunResult& run) {
    std::vector<Screen> screens;
    for (const auto& frame : run.shown)
        if (!frame.keyWait) screens.push_back(frame.screen);
    return screens;
}

// The first of them whose row `row` reads `text` from `col` on.
const Screen* firstWith(const std::vector<Screen>& screens, int row, int col,
                        const std::string& text) {
    for (const auto& s : screens)
        if (s.text(row, col, static_cast<int>(text.size())) == text) return &s;
    return nullptr;
}

// Every row blank but these, each trimmed.
void expectOnly(const Screen& s, const std::map<int, std::string>& rowsShown) {
    for (int row = 1; row <= 25; ++row) {
        const auto it = rowsShown.find(row);
        EXPECT_EQ(s.trimmedRow(row), it == rowsShown.end() ? "" : it->second) << "row " << row;
    }
}

TEST(DifWorkingScreens, SearchingCollectingAndCreatingAreShownAtTheirPlaces) {
    TestMachine m;
    DifDatabase().add("ABC", "D", makeQuotes(5, 45)).add("DEF", "D", makeQuotes(5, 7)).install(m);
    const auto run = m.run(bvlXptMain, countMode(2) + typed("1") + toDestination("C", "0"));
    ASSERT_TRUE(m.exists(m.driveC, "QUOTES.DIF"));
    const auto screens = presented(run);

    const Screen* searching = firstWith(screens, 25, 23, "SEARCHING DIRECTORY - PLEASE WAIT");
    ASSERT_NE(searching, nullptr);
    expectOnly(*searching, {{25, std::string(22, ' ') + "SEARCHING DIRECTORY - PLEASE WAIT"}});
    EXPECT_EQ(searching->cursorRow, 1);
    EXPECT_EQ(searching->cursorCol, 1);
    EXPECT_TRUE(searching->cursorVisible);

    const Screen* collecting =
        firstWith(screens, 25, 19, "COLLECTING DATA FOR DIF FILE - PLEASE WAIT");
    ASSERT_NE(collecting, nullptr);
    expectOnly(*collecting,
               {{25, std::string(18, ' ') + "COLLECTING DATA FOR DIF FILE - PLEASE WAIT"}});
    EXPECT_EQ(collecting->cursorRow, 1);
    EXPECT_EQ(collecting->cursorCol, 1);

    const Screen* creating = firstWith(screens, 10, 15, "CREATING FILE QUOTES.DIF");
    ASSERT_NE(creating, nullptr);
    expectOnly(*creating,
               {{10, std::string(14, ' ') + "CREATING FILE QUOTES.DIF ON DRIVE C: - PLEASE WAIT"}});
}

// A folder on another drive names the whole destination.
TEST(DifWorkingScreens, CreatingNamesTheDriveAndFolder) {
    TestMachine m;
    DifDatabase().add("ABC", "D", makeQuotes(5, 45)).install(m);
    std::filesystem::create_directories(m.driveB / "DATA");
    const auto run = m.run(bvlXptMain, countMode(2) + typed("1") + toDestination("B", "\\DATA"));
    ASSERT_TRUE(m.exists(m.driveB, "DATA/QUOTES.DIF"));
    const auto screens = presented(run);
    const Screen* creating = firstWith(screens, 10, 15, "CREATING FILE QUOTES.DIF");
    ASSERT_NE(creating, nullptr);
    EXPECT_EQ(creating->trimmedRow(10),
              std::string(14, ' ') + "CREATING FILE QUOTES.DIF ON DRIVE B:\\DATA\\ - PLEASE WAIT");
}

}  // namespace
}  // namespace bvl::test
