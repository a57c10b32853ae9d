// The host's printer: lines piped to a command, or appended to a file. What
// the command says on its standard output and error never reaches the
// program's own (the terminal); a command that fails is a printer that is
// not ready.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "errors.h"
#include "printer.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;

class HostPrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bvl-printer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Prints through `target` with this process's standard output and error
    // sent to a file; gives what arrived there, and whether it printed.
    std::pair<bool, std::string> printCatchingOutput(const std::string& target,
                                                     const std::vector<std::string>& lines) {
        const fs::path caught = dir / "terminal.txt";
        const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::fflush(stdout);
        std::fflush(stderr);
        const int savedOut = ::dup(STDOUT_FILENO);
        const int savedErr = ::dup(STDERR_FILENO);
        ::dup2(file, STDOUT_FILENO);
        ::dup2(file, STDERR_FILENO);
        bool printed = true;
        try {
            HostPrinter(target).printLines(lines);
        } catch (const PrinterError&) {
            printed = false;
        }
        ::dup2(savedOut, STDOUT_FILENO);
        ::dup2(savedErr, STDERR_FILENO);
        ::close(savedOut);
        ::close(savedErr);
        ::close(file);
        return {printed, read(caught)};
    }

    fs::path dir;
};

TEST_F(HostPrinterTest, ACommandGetsTheLinesAndWhatItSaysNeverReachesTheTerminal) {
    const fs::path paper = dir / "paper.txt";
    const auto [printed, terminal] = printCatchingOutput(
        "|cat > '" + paper.string() + "'; echo request id is lp-7 \\(1 file\\); echo queued >&2",
        {"  TICKER", "", "IBM"});
    EXPECT_TRUE(printed);
    EXPECT_EQ(read(paper), "  TICKER\r\n\r\nIBM\r\n");
    EXPECT_EQ(terminal, "");
}

TEST_F(HostPrinterTest, ACommandThatFailsOrIsMissingIsAPrinterNotReady) {
    const char* commands[] = {
        "|cat > /dev/null; echo lp: error - no default destination >&2; exit 1",
        "|sh -c 'exit 3'",
        "|kill -9 $$",  // ended by a signal
        "|true",        // takes nothing of what is sent
        "|no-such-printer-command",
    };
    for (const char* command : commands) {
        // Enough lines that a command that reads nothing cannot take them all.
        const std::vector<std::string> lines(std::string(command) == "|true" ? 20000 : 3,
                                             std::string(70, 'X'));
        const auto [printed, terminal] = printCatchingOutput(command, lines);
        EXPECT_FALSE(printed) << command;
        EXPECT_EQ(terminal, "") << command;
    }
}

// The command's first word is looked for as the shell would: a path as it
// stands, a bare name in each directory of PATH in turn, an empty directory
// being the working one.
TEST_F(HostPrinterTest, TheCommandsProgramIsLookedForAlongPath) {
    const fs::path program = dir / "myprinter";
    const fs::path paper = dir / "paper.txt";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\n/bin/cat > '" << paper.string() << "'\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    const char* savedPath = std::getenv("PATH");
    const std::string oldPath = savedPath ? savedPath : "";
    const fs::path oldDir = fs::current_path();
    fs::current_path(dir);
    const struct {
        std::string path;
        std::string command;
        bool printed;
    } cases[] = {
        {"/no/such/dir:" + dir.string(), "| \t myprinter", true},
        {dir.string() + "::/no/such/dir", "|myprinter --any words", true},
        {"/no/such/dir::", "|myprinter", true},  // the working directory
        {":/no/such/dir", "|myprinter", true},
        {"/no/such/dir", "|" + program.string(), true},
        {"/no/such/dir", "|myprinter", false},
        {"/no/such/dir:" + dir.string() + "x:", "|myprint", false},
        {dir.string(), "|   ", false},
        {dir.string(), "|", false},
    };
    for (const auto& c : cases) {
        ::setenv("PATH", c.path.c_str(), 1);
        fs::remove(paper);
        const auto [printed, terminal] = printCatchingOutput(c.command, {"IBM"});
        EXPECT_EQ(printed, c.printed) << c.path << " " << c.command;
        if (c.printed) {
            EXPECT_EQ(read(paper), "IBM\r\n") << c.path << " " << c.command;
        }
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::current_path(oldDir);
}

TEST_F(HostPrinterTest, AFileTargetHasTheLinesAppended) {
    const fs::path paper = dir / "printer.txt";
    HostPrinter(paper.string()).printLines({"ONE"});
    HostPrinter(paper.string()).printLines({"TWO", "THREE"});
    EXPECT_EQ(read(paper), "ONE\r\nTWO\r\nTHREE\r\n");
    EXPECT_THROW(HostPrinter(dir.string()).printLines({"X"}), PrinterError);
    EXPECT_THROW(HostPrinter((dir / "no" / "such.txt").string()).printLines({"X"}), PrinterError);
}

}  // namespace
}  // namespace bvl
