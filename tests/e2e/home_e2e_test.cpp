// BVLHOME as installed, in an 80 x 25 terminal.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "e2e_support.h"

namespace bvl::e2e {
namespace {

class HomeE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLHOME");
        dir.write("CONFIG.DAT", configBytes());
    }

    std::unique_ptr<PtySession> start() {
        return std::make_unique<PtySession>(programIn("BVLHOME", dir));
    }

    // Started, with the main menu up and waiting for a key.
    std::unique_ptr<PtySession> atMainMenu() {
        auto s = start();
        EXPECT_TRUE(s->waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));
        EXPECT_TRUE(s->waitUntil([&] { return s->cursorRow() == 22 && s->cursorCol() == 52; }))
            << s->dump();
        return s;
    }

    static bool mainMenuShown(const PtySession& s) { return s.text(7, 35, 9) == "MAIN MENU"; }

    TempDir dir;
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string executableOf(pid_t pid) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename();
}

TEST_F(HomeE2e, MainMenuAtItsRowsAndColumnsInTheConfiguredColours) {
    auto s = atMainMenu();
    const struct {
        int row, col;
        const char* text;
    } menu[] = {
        {4, 29, "Brandoval"},
        {5, 32, "SERIAL #   3600"},
        {7, 35, "MAIN MENU"},
        {10, 20, "1...Data Base Manager"},
        {11, 20, "2...Automatic Database Update"},
        {12, 20, "3...Security Charting"},
        {13, 20, "4...Technical Indicators (Momentum Analysis)"},
        {14, 20, "5...Change BVL Defaults"},
        {15, 20, "6...DIF File Utility"},
        {16, 20, "7...Datablock Copy Utility"},
        {18, 20, "9...Return to DOS"},
        {22, 20, "TYPE NUMBER OF YOUR SELECTION =>"},
    };
    // Each row holds its text and nothing else.
    for (const auto& line : menu)
        EXPECT_EQ(s->row(line.row), std::string(static_cast<size_t>(line.col - 1), ' ') + line.text)
            << "row " << line.row << "\n"
            << s->dump();
    EXPECT_EQ(s->row(1), "");
    EXPECT_EQ(s->row(3), "");
    EXPECT_EQ(s->row(25), "");
    EXPECT_TRUE(s->cursorVisible());
    EXPECT_TRUE(s->altScreen());

    // White (7) on blue (4 in the terminal's palette), the blanks too.
    const CellColors whiteOnBlue{7, 4, false, false};
    EXPECT_EQ(s->colors(4, 29), whiteOnBlue);
    EXPECT_EQ(s->colors(22, 20), whiteOnBlue);
    EXPECT_EQ(s->colors(1, 1), whiteOnBlue);
    EXPECT_EQ(s->colors(25, 80), whiteOnBlue);
}

TEST_F(HomeE2e, ProgramThatIsNotThereIsReportedAndTheMenuStays) {
    auto s = atMainMenu();
    const int bellsBefore = s->bells();
    s->send("1");
    ASSERT_TRUE(s->waitForText(24, 10, "FILE BVLSTOK.EXE IS NOT ON THE PROGRAM DRIVE"));
    ASSERT_TRUE(s->waitForText(25, 10, "PRESS ANY KEY TO CONTINUE"));
    EXPECT_EQ(s->text(22, 52, 1), "1");
    EXPECT_TRUE(s->waitUntil([&] { return s->bells() == bellsBefore + 1; })) << s->bells();

    s->send("x");
    ASSERT_TRUE(s->waitUntil([&] { return s->row(24).empty() && s->row(25).empty(); }))
        << s->dump();
    EXPECT_TRUE(mainMenuShown(*s)) << s->dump();
    EXPECT_TRUE(s->running());
}

TEST_F(HomeE2e, UpdateMenuAndEscBackToTheMainMenu) {
    auto s = atMainMenu();
    s->send("2");
    ASSERT_TRUE(s->waitForText(8, 16, "1...Automatic Update from DJNS Historical Quotes"));
    EXPECT_TRUE(s->waitForText(10, 16, "2...Convert MARKET LINK Transfer File"));
    EXPECT_TRUE(s->waitForText(14, 10, "TYPE NUMBER OF YOUR SELECTION"));
    s->send("\x1b");
    ASSERT_TRUE(s->waitForText(7, 35, "MAIN MENU"));
    EXPECT_TRUE(s->waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));
    EXPECT_EQ(s->row(8), "");
}

// With BVL_KEEP_SCREEN=1 the last screen stays in the terminal, as on DOS:
// no alternate screen, the terminal's modes and cursor given back, the shell
// going on right below the last message.
TEST_F(HomeE2e, ReturnToDosLeavesTheLastScreenInTheTerminal) {
    SessionOptions options = programIn("BVLHOME", dir);
    options.env.push_back("BVL_KEEP_SCREEN=1");
    auto s = std::make_unique<PtySession>(options);
    ASSERT_TRUE(s->waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));
    EXPECT_FALSE(s->altScreen());
    s->send("9");
    const auto status = s->waitForExit();
    ASSERT_TRUE(status.has_value()) << s->dump();
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(s->row(1), "BVL TERMINATED") << s->dump();
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(s->row(r), "") << r << "\n" << s->dump();
    EXPECT_FALSE(s->altScreen());
    EXPECT_TRUE(s->cursorVisible());
    EXPECT_EQ(s->cursorRow(), 2);
    EXPECT_EQ(s->cursorCol(), 1);
    const termios modes = s->modes();
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
}

TEST_F(HomeE2e, WithoutConfigurationFileItSaysSoAndEnds) {
    std::filesystem::remove(dir.path() / "CONFIG.DAT");
    auto s = start();
    ASSERT_TRUE(s->waitForText(1, 1, "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS"));
    const auto status = s->waitForExit();
    ASSERT_TRUE(status.has_value()) << s->dump();
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(s->text(1, 1, 51), "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS");
    EXPECT_FALSE(s->altScreen());
    EXPECT_EQ(WEXITSTATUS(*status), 1);
}

// A check that the key wait blocks (a polling loop would use a whole core),
// not a measure of speed: about a second of waiting costs at most one tick.
TEST_F(HomeE2e, WaitingForAKeyUsesNoProcessorTime) {
    auto s = atMainMenu();
    const long before = s->cpuTicks();
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const long used = s->cpuTicks() - before;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    EXPECT_LE(used, 1) << "used " << used << " ticks of " << ticksPerSecond << " a second";
    EXPECT_TRUE(s->running());
}

// Ended from outside, it gives the terminal back and ends by the signal.
TEST_F(HomeE2e, SignalsGiveTheTerminalBack) {
    const struct {
        int signal;
        bool fromKeyboard;  // Ctrl+C typed, not sent
    } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, true}, {SIGINT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        auto s = atMainMenu();
        EXPECT_FALSE(s->modes().c_lflag & ICANON);  // curses has the terminal
        if (c.fromKeyboard) {
            s->send("\x03");
        } else {
            ::kill(s->pid(), c.signal);
        }
        const auto status = s->waitForExit();
        ASSERT_TRUE(status.has_value()) << s->dump();
        ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
        EXPECT_EQ(WTERMSIG(*status), c.signal);
        const termios modes = s->modes();
        EXPECT_TRUE(modes.c_lflag & ICANON);
        EXPECT_TRUE(modes.c_lflag & ECHO);
        EXPECT_TRUE(s->cursorVisible());
        EXPECT_FALSE(s->altScreen());
    }
}

// Key 7 replaces BVLHOME by BVLXFER in the same terminal and process; BVLXFER
// hands back to BVLHOME on Esc, whatever it shows.
TEST_F(HomeE2e, HandsOverToTheCopyProgramAndBack) {
    BVL_REQUIRE_INSTALLED("BVLXFER");
    auto s = atMainMenu();
    s->send("7");
    ASSERT_TRUE(s->waitUntil([&] {
        return executableOf(s->pid()) == "BVLXFER" && s->altScreen() && !mainMenuShown(*s);
    })) << executableOf(s->pid())
        << "\n"
        << s->dump();
    EXPECT_EQ(s->text(24, 10, 44), std::string(44, ' '));

    s->send("\x1b");
    ASSERT_TRUE(s->waitUntil([&] {
        return executableOf(s->pid()) == "BVLHOME" && mainMenuShown(*s) &&
               s->text(22, 20, 32) == "TYPE NUMBER OF YOUR SELECTION =>";
    })) << executableOf(s->pid())
        << "\n"
        << s->dump();
    EXPECT_TRUE(s->running());
    // The alternate screen was entered once and never left: no flash of the
    // shell's screen between the programs.
    EXPECT_EQ(occurrences(s->output(), "\x1b[?1049h"), 1u);
    EXPECT_EQ(occurrences(s->output(), "\x1b[?1049l"), 0u);
}

// A hand-over whose exec fails (a BVLXFER that is no program) takes the
// terminal back: the failure message, a key, the menu, and a normal end.
TEST_F(HomeE2e, FailedHandOverTakesTheTerminalBack) {
    const auto bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(installDir() / "BVLHOME", bin / "BVLHOME");
    dir.write("bin/BVLXFER", "not a program\n");
    std::filesystem::permissions(bin / "BVLXFER", std::filesystem::perms::owner_all);
    SessionOptions options = programIn("BVLHOME", dir);
    options.program = bin / "BVLHOME";
    PtySession s(options);
    ASSERT_TRUE(s.waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));

    s.send("7");
    ASSERT_TRUE(s.waitForText(24, 10, "FILE BVLXFER.EXE IS NOT ON THE PROGRAM DRIVE"));
    EXPECT_TRUE(s.waitForText(25, 10, "PRESS ANY KEY TO CONTINUE"));
    EXPECT_FALSE(s.modes().c_lflag & ICANON);
    EXPECT_TRUE(s.waitForText(7, 35, "MAIN MENU"));
    s.send("\x1b[D");
    ASSERT_TRUE(s.waitUntil([&] { return s.row(24).empty(); })) << s.dump();
    EXPECT_TRUE(mainMenuShown(s));
    s.send("9");
    const auto status = s.waitForExit();
    ASSERT_TRUE(status.has_value()) << s.dump();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(s.row(1), "BVL TERMINATED");
    // Taken again without entering the alternate screen a second time.
    EXPECT_EQ(occurrences(s.output(), "\x1b[?1049h"), 1u);
}

}  // namespace
}  // namespace bvl::e2e
