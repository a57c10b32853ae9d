// The shell's own screen around the suite: the suite draws on the terminal's
// alternate screen from its first program to its last, and every end gives
// the shell its screen back, the lines it had before and, after an end to
// DOS, the last screen's messages in the terminal's own colours; every end by
// an error has a status other than 0. BVL_KEEP_SCREEN=1, and a terminal
// without an alternate screen, keep the last screen painted as on DOS.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace bvl::e2e {
namespace {

constexpr const char* kEnterAlternate = "\x1b[?1049h";
constexpr const char* kLeaveAlternate = "\x1b[?1049l";

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool mainMenuShown(const PtySession& s) {
    for (int r = 1; r <= s.rows(); ++r)
        if (s.row(r).find("TYPE NUMBER OF YOUR SELECTION =>") != std::string::npos) return true;
    return false;
}

// Every cell of the terminal in its default colours: nothing of the
// suite's blue is left.
::testing::AssertionResult inDefaultColours(const PtySession& s) {
    for (int r = 1; r <= s.rows(); ++r)
        for (int c = 1; c <= s.cols(); ++c)
            if (s.colors(r, c).bg != -1 || s.colors(r, c).fg != -1)
                return ::testing::AssertionFailure() << "cell " << r << "," << c << "\n"
                                                     << s.dump();
    return ::testing::AssertionSuccess();
}

class ShellScreenE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLTITLE");
        BVL_REQUIRE_INSTALLED("BVLHOME");
        BVL_REQUIRE_INSTALLED("BVLXFER");
        dir.write("CONFIG.DAT", configBytes());
        dir.write("b/STOCK.DIR", "EMPTY, 0 \r\n");
    }

    // A shell that prints two lines and then starts the suite, as a user's
    // shell would: the lines stand on the terminal's own screen before it.
    SessionOptions fromAShell(const std::string& program, int rows = 25, int cols = 80) {
        const auto script = dir.path() / "shell.sh";
        dir.write("shell.sh", "#!/bin/sh\nprintf 'shell line one\\nshell line two\\n'\nexec '" +
                                  (installDir() / program).string() + "'\n");
        ::chmod(script.c_str(), 0755);
        SessionOptions options;
        options.program = script;
        options.workDir = dir.path();
        options.rows = rows;
        options.cols = cols;
        options.env.push_back("BVL_DRIVE_B=" + (dir.path() / "b").string());
        return options;
    }

    TempDir dir;
};

// From the title through a hand-over to the copy program and back to the
// main menu, then 9: the terminal's screen as the shell left it, with the
// message below its lines; the alternate screen entered once, left once.
TEST_F(ShellScreenE2e, AfterTheEndTheShellsLinesAndTheMessageStandOnItsOwnScreen) {
    for (const auto& [rows, cols] : {std::pair{25, 80}, {40, 132}}) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        PtySession s(fromAShell("BVLTITLE", rows, cols));
        ASSERT_TRUE(s.waitUntil([&] {
            return s.altScreen() && !s.row(1 + (rows - 25) / 2 + 4).empty();
        })) << s.dump();
        s.send("x");
        ASSERT_TRUE(s.waitUntil([&] { return mainMenuShown(s); })) << s.dump();
        // The copy program finds no database here, says so and hands back.
        s.send("7");
        ASSERT_TRUE(s.waitForTextAnywhere("CANNOT ACCESS DATABASE ON DRIVE"));
        EXPECT_TRUE(s.altScreen());
        s.send("x");
        ASSERT_TRUE(s.waitUntil([&] { return mainMenuShown(s); })) << s.dump();
        s.send("9");
        const auto status = s.waitForExit();
        ASSERT_TRUE(status.has_value()) << s.dump();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

        EXPECT_FALSE(s.altScreen());
        EXPECT_EQ(s.row(1), "shell line one") << s.dump();
        EXPECT_EQ(s.row(2), "shell line two");
        EXPECT_EQ(s.row(3), "BVL TERMINATED");
        // Below it, what the copy program looked for and where.
        const std::string here = std::filesystem::canonical(dir.path()).string();
        EXPECT_EQ(s.row(4).rfind("BVLXFER: STOCK.DIR not found in " + here.substr(0, 40), 0), 0u)
            << s.dump();
        int end = 4;
        while (end <= rows && !s.row(end).empty()) ++end;
        for (int r = end; r <= rows; ++r) EXPECT_EQ(s.row(r), "") << r;
        EXPECT_EQ(s.cursorRow(), end);
        EXPECT_EQ(s.cursorCol(), 1);
        EXPECT_TRUE(s.cursorVisible());
        EXPECT_TRUE(inDefaultColours(s));
        EXPECT_TRUE(s.modes().c_lflag & ICANON);
        // One entry into the alternate screen for three programs, one exit.
        EXPECT_EQ(occurrences(s.output(), kEnterAlternate), 1u);
        EXPECT_EQ(occurrences(s.output(), kLeaveAlternate), 1u);
    }
}

// Ended from outside or by Ctrl+C: the shell's screen back, and nothing of
// the menu written on it.
TEST_F(ShellScreenE2e, SignalsGiveTheShellItsScreenBack) {
    const struct {
        int signal;
        bool typed;
    } cases[] = {{SIGINT, true}, {SIGTERM, false}, {SIGHUP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        PtySession s(fromAShell("BVLHOME"));
        ASSERT_TRUE(s.waitUntil([&] { return mainMenuShown(s); })) << s.dump();
        if (c.typed)
            s.send("\x03");
        else
            ::kill(s.pid(), c.signal);
        const auto status = s.waitForExit();
        ASSERT_TRUE(status.has_value()) << s.dump();
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << *status;
        EXPECT_FALSE(s.altScreen());
        EXPECT_EQ(s.row(1), "shell line one") << s.dump();
        EXPECT_EQ(s.row(2), "shell line two");
        EXPECT_EQ(s.row(3), "");
        EXPECT_EQ(s.cursorRow(), 3);
        EXPECT_TRUE(inDefaultColours(s));
        EXPECT_TRUE(s.modes().c_lflag & ECHO);
    }
}

// Every end by an error: its message readable on the shell's screen, in the
// terminal's colours, and a status other than 0.
TEST_F(ShellScreenE2e, EveryEndByAnErrorSaysWhyAndHasAnErrorStatus) {
    BVL_REQUIRE_INSTALLED("BVLQT");
    BVL_REQUIRE_INSTALLED("BVLXPT");
    struct Step {
        const char* shown;  // waited for
        const char* keys;   // then typed
    };
    const struct {
        const char* program;
        bool config;  // CONFIG.DAT in the working directory
        std::vector<Step> steps;
        std::vector<std::string> message;  // the lines after the shell's
        const char* note = "";             // then: what was looked for and where
    } cases[] = {
        {"BVLHOME",
         false,
         {},
         {"CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS"},
         "CONFIG.DAT not found in "},
        {"BVLQT",
         false,
         {},
         {"CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS"},
         "CONFIG.DAT not found in "},
        {"BVLXPT",
         false,
         {},
         {"CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS"},
         "CONFIG.DAT not found in "},
        {"BVLXFER",
         false,
         {},
         {std::string(11, ' ') + "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS"},
         "CONFIG.DAT not found in "},
        // Alone in their folder, without a database: the main menu cannot be
        // started.
        {"BVLTITLE",
         true,
         {{"PRESS ANY KEY", "x"}},
         {"PROGRAM BVLHOME IS NOT ON THE DEFAULT PROGRAM DRIVE"},
         "BVLHOME not found in "},
        {"BVLQT",
         true,
         {{"PRESS ANY KEY", "x"}},
         {"CANNOT ACCESS PROGRAM BVLHOME - RETURNING TO DOS"},
         "STOCK.DIR not found in "},
        {"BVLXPT",
         true,
         {{"PRESS ANY KEY", "x"}},
         {"CANNOT RUN BVL MENU PROGRAM - EXITING TO DOS"},
         "STOCK.DIR not found in "},
        {"BVLXFER",
         true,
         {{"PRESS ANY KEY", "x"}, {"PRESS ENTER TO CONTINUE", "ok\r"}},
         {"MENU PROGRAM (BVLHOME.EXE) IS NOT ON THE DEFAULT DRIVE", "PRESS ENTER TO CONTINUEok"},
         "STOCK.DIR not found in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.config ? " alone" : " without CONFIG.DAT"));
        TempDir here;
        if (c.config) here.write("CONFIG.DAT", configBytes());
        // A folder of its own, so that BVLHOME is not beside it.
        std::filesystem::create_directories(here.path() / "bin");
        std::filesystem::copy_file(installDir() / c.program, here.path() / "bin" / c.program);
        here.write("shell.sh", std::string("#!/bin/sh\nprintf 'shell line one\\n'\nexec bin/") +
                                   c.program + "\n");
        ::chmod((here.path() / "shell.sh").c_str(), 0755);
        SessionOptions options;
        options.program = here.path() / "shell.sh";
        options.workDir = here.path();
        PtySession s(options);
        for (const auto& step : c.steps) {
            ASSERT_TRUE(s.waitForTextAnywhere(step.shown));
            s.send(step.keys);
        }
        const auto status = s.waitForExit();
        ASSERT_TRUE(status.has_value()) << s.dump();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_FALSE(s.altScreen());
        EXPECT_EQ(s.row(1), "shell line one") << s.dump();
        for (size_t i = 0; i < c.message.size(); ++i)
            EXPECT_EQ(s.row(2 + static_cast<int>(i)), c.message[i]) << s.dump();
        const int after = 2 + static_cast<int>(c.message.size());
        if (*c.note) {
            const std::string note = std::string(c.program) + ": " + c.note +
                                     std::filesystem::canonical(here.path()).string() +
                                     (std::string(c.note).rfind("BVLHOME", 0) == 0 ? "/bin" : "");
            EXPECT_EQ(s.row(after).rfind(note.substr(0, 80), 0), 0u) << s.dump();
            // The variable that set the directory, or what to do.
            EXPECT_NE(s.output().find(std::string(c.note).rfind("BVLHOME", 0) == 0
                                          ? "keep the suite's programs together"
                                          : "BVL_DRIVE_C"),
                      std::string::npos)
                << s.output();
        } else {
            EXPECT_EQ(s.row(after), "") << s.dump();
        }
        EXPECT_TRUE(inDefaultColours(s));
    }
}

// The DOS way: BVL_KEEP_SCREEN=1, or a terminal without an alternate screen
// (the Linux console's TERM=linux): never the alternate screen, and the
// last screen stays painted, the shell going on right below its last text.
TEST_F(ShellScreenE2e, TheLastScreenStaysPaintedWhenAskedOrWithoutAnAlternateScreen) {
    for (const char* setting : {"BVL_KEEP_SCREEN=1", "TERM=linux"}) {
        SCOPED_TRACE(setting);
        SessionOptions options = fromAShell("BVLHOME");
        options.env.push_back(setting);
        PtySession s(options);
        ASSERT_TRUE(s.waitUntil([&] { return mainMenuShown(s); })) << s.dump();
        EXPECT_FALSE(s.altScreen());
        s.send("7");
        ASSERT_TRUE(s.waitForText(1, 1, "CANNOT ACCESS DATABASE ON DRIVE"));
        EXPECT_FALSE(s.altScreen());
        s.send("x");
        ASSERT_TRUE(s.waitUntil([&] { return mainMenuShown(s); })) << s.dump();
        s.send("9");
        const auto status = s.waitForExit();
        ASSERT_TRUE(status.has_value()) << s.dump();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        EXPECT_EQ(s.row(1), "BVL TERMINATED") << s.dump();
        // The note below the last message, and the shell right below them.
        EXPECT_EQ(s.row(2).rfind("BVLXFER: STOCK.DIR not found in ", 0), 0u) << s.dump();
        int end = 2;
        while (end <= 25 && !s.row(end).empty()) ++end;
        EXPECT_EQ(s.colors(1, 1).bg, 4);  // the configured blue
        EXPECT_EQ(s.cursorRow(), end) << s.dump();
        EXPECT_FALSE(s.altScreen());
        EXPECT_TRUE(s.modes().c_lflag & ICANON);
    }
}

}  // namespace
}  // namespace bvl::e2e
