// The command line: --help and --version alone are taken, anything else is
// refused, and no argument at all runs the program.
#include "program_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bvl {
namespace {

// Checks how the command line is judged and what the help and version texts say. The helper puts a
// program name in front, as argv has it, so the tables list only what a user would type, and an
// empty list stands for a bare call. The array has no null pointer at its end, so checkArguments
// must go by the count alone.
ArgumentCheck check(std::vector<const char*> args) {
    args.insert(args.begin(), "BVLHOME");
    return checkArguments(static_cast<int>(args.size()), args.data());
}

TEST(ProgramArguments, OnlyHelpAndVersionAloneAreTaken) {
    const struct {
        std::vector<const char*> args;
        ArgumentAction action;
        const char* refused;
    } cases[] = {
        {{}, ArgumentAction::Run, ""},
        {{"--help"}, ArgumentAction::Help, ""},
        {{"--version"}, ArgumentAction::Version, ""},
        {{"-h"}, ArgumentAction::Refuse, "-h"},
        {{"--HELP"}, ArgumentAction::Refuse, "--HELP"},
        {{"--help="}, ArgumentAction::Refuse, "--help="},
        {{""}, ArgumentAction::Refuse, ""},
        {{"BVLQT"}, ArgumentAction::Refuse, "BVLQT"},
        {{"--help", "--version"}, ArgumentAction::Refuse, "--version"},
        {{"--version", "x"}, ArgumentAction::Refuse, "x"},
        {{"x", "--help"}, ArgumentAction::Refuse, "x"},
    };
    // The argument reported is the first that cannot stand: for --help --version it is the second,
    // for x --help the first. An empty argument is reported as an empty string, just as a plain
    // run is, so only the action tells them apart.
    for (const auto& c : cases) {
        const ArgumentCheck got = check(c.args);
        EXPECT_EQ(got.action, c.action) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(got.refused, c.refused);
    }
}

TEST(ProgramArguments, HelpNamesTheSettingsTheStatusesAndTheManual) {
    const ProgramInfo info{"BVLXPT", "the DIF export: it writes QUOTES.DIF."};
    const std::string help = helpText(info, "/opt/bvl/share/man/man1/BVLXPT.1");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins so.
    EXPECT_EQ(help.rfind("Usage: BVLXPT [--help | --version]\n\nBVLXPT is the DIF export", 0), 0u)
        << help;
    for (const char* part : {"BVL_DRIVE_A ... BVL_DRIVE_Z", "BVL_PRINTER", "BVL_KEEP_SCREEN=1",
                             "ESCDELAY", "TERM", "80 x 25", "faketime", "Exit status: 0",
                             "man BVLXPT (/opt/bvl/share/man/man1/BVLXPT.1)\n"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    // Each line may have 79 characters before its newline, one less than an 80-column screen.
    for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    // With no path for the manual page, the parentheses are left out too.
    EXPECT_NE(helpText(info, "").find("Manual: man BVLXPT\n"), std::string::npos);
    EXPECT_EQ(versionText(info),
              std::string("BVLXPT (Brandoval utilities) ") + suiteVersion() + "\n");
}

}  // namespace
}  // namespace bvl
