// The installed programs as Linux programs, before any screen: -h, --help and
// --version without a terminal, write errors said, any other argument
// refused in the GNU manner, and no screen
// when standard input or output is not a terminal or the terminal cannot
// address the cursor.
#include <sys/wait.h>

#include <string>
#include <vector>

#include "plain_run.h"

namespace bvl::e2e {
namespace {

const char* const kPrograms[] = {"BVLTITLE", "BVLHOME", "BVLQT", "BVLXPT", "BVLXFER"};

std::string program(const std::string& name) {
    return (installDir() / name).string();
}

int exitStatus(const PlainRun& run) {
    return run.status && WIFEXITED(*run.status) ? WEXITSTATUS(*run.status) : -1;
}

class CommandLineE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kPrograms) BVL_REQUIRE_INSTALLED(name);
        dir.write("CONFIG.DAT", configBytes());
    }
    TempDir dir;
};

// Without any terminal at all: the texts come on standard output, and no
// screen is started.
TEST_F(CommandLineE2e, HelpAndVersionAreWrittenWithoutAScreen) {
    for (const std::string name : kPrograms) {
        SCOPED_TRACE(name);
        const PlainRun help = runPlain(program(name), {"--help"}, Stream::Null, Stream::File, dir);
        EXPECT_EQ(exitStatus(help), 0);
        EXPECT_EQ(
            help.out.rfind("Usage: " + name + " [-h | --help | --version]\n\n" + name + " is ", 0),
            0u)
            << help.out;
        for (const char* part :
             {"BVL_DRIVE_A ... BVL_DRIVE_Z", "BVL_PRINTER", "BVL_KEEP_SCREEN=1", "ESCDELAY"})
            EXPECT_NE(help.out.find(part), std::string::npos) << part;
        // The page installed beside the programs.
        const std::string page =
            (installDir().parent_path() / "share/man/man1" / (name + ".1.gz")).lexically_normal();
        EXPECT_NE(help.out.find("Manual: man " + name + " (" + page + ")\n"), std::string::npos)
            << help.out;
        EXPECT_EQ(help.err, "");

        const PlainRun version =
            runPlain(program(name), {"--version"}, Stream::Null, Stream::File, dir);
        EXPECT_EQ(exitStatus(version), 0);
        EXPECT_EQ(version.out, name + " (Brandoval utilities) " BVL_EXPECTED_VERSION "\n");
        EXPECT_EQ(version.err, "");

        const PlainRun shortHelp =
            runPlain(program(name), {"--", "-h"}, Stream::Null, Stream::File, dir);
        EXPECT_EQ(exitStatus(shortHelp), 2) << "'--' ends the options";
        EXPECT_EQ(runPlain(program(name), {"-h"}, Stream::Null, Stream::File, dir).out, help.out);
    }
}

// A text that cannot be written (a full disk) is said, with status 1; so for bvl.
TEST_F(CommandLineE2e, AWriteErrorIsSaid) {
    for (const std::string name : {"BVLHOME", "bvl"}) {
        SCOPED_TRACE(name);
        const PlainRun run = runPlain("/bin/sh", {"-c", "\"$0\" --help >/dev/full", program(name)},
                                      Stream::Null, Stream::File, dir);
        EXPECT_EQ(exitStatus(run), 1);
        EXPECT_EQ(run.err, name + ": write error on standard output: No space left on device\n");
    }
}

// On a terminal, so that nothing else stops the program: the usage on
// standard error, status 2, and nothing drawn.
TEST_F(CommandLineE2e, AnyOtherArgumentIsRefusedWithTheUsage) {
    const struct {
        std::vector<std::string> args;
        std::string why;
    } refused[] = {
        {{"--verbose"}, "unrecognized option '--verbose'"},
        {{"BVLHOME"}, "extra operand 'BVLHOME'"},
        {{""}, "extra operand ''"},
        {{"--help", "now"}, "extra operand 'now'"},
        {{"--version", "x"}, "extra operand 'x'"},
        {{"--", "--version"}, "extra operand '--version'"},
    };
    for (const std::string name : kPrograms) {
        for (const auto& c : refused) {
            SCOPED_TRACE(name + " " + c.args[0]);
            const PlainRun run =
                runPlain(program(name), c.args, Stream::Terminal, Stream::Terminal, dir);
            EXPECT_EQ(exitStatus(run), 2);
            EXPECT_EQ(run.err, name + ": " + c.why + "\nUsage: " + name +
                                   " [-h | --help | --version]\nTry '" + name + " --help'.\n");
            EXPECT_EQ(run.terminal, "");
        }
    }
}

// `PROGRAM </dev/null` and `PROGRAM >file`: one line on standard error, a
// status other than 0 at once, nothing written anywhere else.
TEST_F(CommandLineE2e, WithoutATerminalOneLineAndAnErrorStatus) {
    const struct {
        Stream in, out;
        const char* says;
    } cases[] = {
        {Stream::Null, Stream::Terminal, "standard input is not a terminal"},
        {Stream::Terminal, Stream::File, "standard output is not a terminal"},
        {Stream::Null, Stream::File, "standard input is not a terminal"},
    };
    for (const std::string name : kPrograms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(name + ": " + c.says);
            const PlainRun run = runPlain(program(name), {}, c.in, c.out, dir);
            EXPECT_EQ(exitStatus(run), 1);
            EXPECT_EQ(run.err.rfind(name + ": " + c.says, 0), 0u) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.terminal, "");
        }
    }
}

// A terminal that cannot address the cursor, or none named: the line on the
// terminal itself (standard error), and not one escape sequence.
TEST_F(CommandLineE2e, ATerminalWithoutCursorAddressingGetsOneLine) {
    const struct {
        const char* term;
        const char* says;
    } cases[] = {
        {"TERM=dumb", "BVLHOME: TERM=dumb cannot move the cursor"},
        {"TERM=", "BVLHOME: TERM is not set"},
        {"TERM=no-such-terminal", "BVLHOME: TERM=no-such-terminal is not known to terminfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        SessionOptions options = programIn("BVLHOME", dir);
        options.env.push_back(c.term);
        PtySession s(options);
        const auto status = s.waitForExit();
        ASSERT_TRUE(status.has_value()) << s.dump();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_EQ(s.row(1).rfind(c.says, 0), 0u) << s.dump();
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos);
        EXPECT_EQ(s.output().back(), '\n');
        EXPECT_EQ(s.output().find('\n'), s.output().size() - 1);
    }
}

}  // namespace
}  // namespace bvl::e2e
