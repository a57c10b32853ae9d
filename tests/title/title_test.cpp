/*
 * Runs the title program on a scripted test machine and checks its screens, its logo wait and how
 * it ends. A test first sets up drive C, the clock or the installed programs, then runs the
 * program with a list of keys. Screens, pictures and beeps come back in the run's result, while
 * the waiting is read from the fixture's own clock. Machine and clock outlive a single run, so a
 * test that runs the program repeatedly resets the sleep count itself.
 */
#include <gtest/gtest.h>

#include "bvltitle.h"
#include "logo_image.h"
#include "test_machine.h"

namespace bvl {
namespace {

using test::RunEnd;
using test::RunResult;
using test::TestMachine;

// The test clock, with a limit, so that a wait that never ends fails the
// test instead of hanging it. `coarse`: time() lags just after the sleep's
// second boundary and still gives the second before, as time() can.
class LimitedClock : public test::TestClock {
  public:
    bool coarse = false;
    std::string sleepToNextSecond() override {
        const std::string woke = TestClock::sleepToNextSecond();
        justSlept_ = true;
        // The count must stay within 100 between resets; the 101st sleep throws and so ends the
        // run.
        if (sleeps > 100) throw ScriptEnded{};
        return woke;
    }
    // Steps the clock back for one reading and then restores it, so only the first reading after a
    // sleep lags and the time itself is not lost.
    std::string time() override {
        if (!coarse || !justSlept_) return TestClock::time();
        justSlept_ = false;
        --secondsOfDay;
        const std::string lagging = TestClock::time();
        ++secondsOfDay;
        return lagging;
    }

  private:
    bool justSlept_ = false;
};

class Title : public ::testing::Test {
  protected:
    TestMachine m;
    LimitedClock clock;

    RunResult title(const std::vector<Key>& keys) {
        return m.run(
            [this](Services& s) {
                // Everything is the machine's own except the clock, which is swapped for the
                // limited one; without this the sleep counts would stay at 0.
                Services services{s.console, s.files, clock, s.printer, s.programs, s.changes};
                bvlTitleMain(services);
            },
            keys);
    }

    // Blocks of 8 by 8 pixels that run through all four colours: x 8, y 16 gives (1 + 2) % 4 = 3,
    // and x 16, y 16 wraps to 0.
    static Picture checkerboard() {
        Picture p;
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                p.pixels[static_cast<size_t>(y * kPictureWidth + x)] =
                    static_cast<std::uint8_t>((x / 8 + y / 8) % 4);
        return p;
    }
};

// The prompt fills columns 27 to 51 (26 blanks, then 25 characters), so the cursor rests in column
// 52.
void expectTitleScreen(const Screen& s) {
    EXPECT_EQ(s.trimmedRow(5), std::string(28, ' ') + "Brandoval");
    EXPECT_EQ(s.trimmedRow(24), std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE");
    for (int row : {1, 4, 6, 23, 25}) EXPECT_EQ(s.trimmedRow(row), "") << row;
    EXPECT_EQ(s.at(5, 29).fg, 7);
    EXPECT_EQ(s.at(5, 29).bg, 0);
    EXPECT_EQ(s.border, 0);
    EXPECT_EQ(s.cursorRow, 24);
    EXPECT_EQ(s.cursorCol, 52);
}

TEST_F(Title, WithoutALogoTheTitleComesAtOnce) {
    const auto run = title({});
    ASSERT_EQ(run.frames.size(), 1u);
    expectTitleScreen(run.frames[0].screen);
    EXPECT_TRUE(run.pictures.empty());
    EXPECT_EQ(clock.sleeps, 0);
}

// The file name is in small letters here and in capitals in the other tests; both must be found.
TEST_F(Title, TheLogoIsShownForFiveSecondsBeforeTheTitle) {
    // Without CONFIG.DAT too: the title reads no configuration.
    m.write(m.driveC, "logo.dat", encodeLogo(checkerboard()));
    const auto run = title({});
    ASSERT_EQ(run.pictures.size(), 1u);
    EXPECT_EQ(run.pictures[0], checkerboard());
    EXPECT_EQ(clock.sleeps, 5);
    ASSERT_EQ(run.frames.size(), 1u);
    expectTitleScreen(run.frames[0].screen);
}

// The wait goes by the reading of the sleep itself: a time of day read just
// after it that still gives the second before costs no sixth second.
TEST_F(Title, TheWaitGoesByTheClockReadingOfItsSleep) {
    m.write(m.driveC, "LOGO.DAT", encodeLogo(checkerboard()));
    clock.coarse = true;
    title({});
    EXPECT_EQ(clock.sleeps, 5);
}

TEST_F(Title, TheWaitOverMidnightLastsFiveSecondsToo) {
    m.write(m.driveC, "LOGO.DAT", encodeLogo(checkerboard()));
    // The five seconds end at 3, 4 and exactly 0 seconds after midnight.
    for (long start : {86398L, 86399L, 86395L}) {
        clock.secondsOfDay = start;
        clock.sleeps = 0;
        const auto run = title({});
        EXPECT_EQ(clock.sleeps, 5) << start;
        EXPECT_EQ(clock.secondsOfDay, (start + 5) % 86400) << start;
        ASSERT_EQ(run.frames.size(), 1u);
        expectTitleScreen(run.frames[0].screen);
    }
}

TEST_F(Title, ALogoThatCannotBeReadGivesTheTitleAtOnce) {
    const std::string good = encodeLogo(checkerboard());
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"wrong marker", "\xFE" + good.substr(1)},
        {"short", good.substr(0, 5000)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        m.write(m.driveC, "LOGO.DAT", c.bytes);
        clock.sleeps = 0;
        const auto run = title({});
        EXPECT_TRUE(run.pictures.empty()) << c.what;
        EXPECT_EQ(clock.sleeps, 0) << c.what;
        ASSERT_EQ(run.frames.size(), 1u) << c.what;
        expectTitleScreen(run.frames[0].screen);
    }
}

TEST_F(Title, AnyKeyStartsTheMainMenu) {
    for (const Key& key :
         {Key("x"), kEnter, kEsc, Key(" "), extendedKey(kScanF1), extendedKey(kScanLeft)}) {
        const auto run = title({key});
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(run.startedProgram, "BVLHOME");
        EXPECT_EQ(run.frames.size(), 1u);
        EXPECT_EQ(run.totalBeeps(), 0);
    }
}

TEST_F(Title, WithoutTheMainMenuOnlyTheMessageIsShownAndTheProgramEnds) {
    m.programs.installed.erase("BVLHOME");
    const auto run = title({"x"});
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    EXPECT_EQ(run.last.trimmedRow(1), "PROGRAM BVLHOME IS NOT ON THE DEFAULT PROGRAM DRIVE");
    // The blank rows show that nothing of the title screen is left under the message.
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(run.last.trimmedRow(row), "") << row;
    EXPECT_EQ(run.last.cursorRow, 2);
    EXPECT_EQ(run.last.cursorCol, 1);
    EXPECT_EQ(run.trailingBeeps, 1);
}

}  // namespace
}  // namespace bvl
