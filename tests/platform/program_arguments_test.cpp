// The command line in the GNU manner: -h, --help and --version (help first),
// "--" that ends the options; an unknown option or any operand is refused.
#include "platform/program_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bvl {
namespace {

// Puts a program name in front, as argument 0 of a real command line, so the cases list only what
// a user would type. No null pointer follows the last argument, so checkArguments() has to go by
// the count.
ArgumentCheck check(std::vector<const char*> args) {
    args.insert(args.begin(), "BVLHOME");
    return checkArguments(static_cast<int>(args.size()), args.data());
}

// A refusal wins over help and version wherever it stands: "--version x" is refused for the x.
// Otherwise help beats version in either order. Names must match exactly, so "--HELP" and
// "--help=" are unknown options, while a lone "-", an empty argument and whatever follows "--" are
// operands.
TEST(ProgramArguments, HelpVersionAndTheEndOfOptionsAreTakenNoOperand) {
    const struct {
        std::vector<const char*> args;
        ArgumentAction action;
        const char* why;
    } cases[] = {
        {{}, ArgumentAction::Run, ""},
        {{"--"}, ArgumentAction::Run, ""},
        {{"--help"}, ArgumentAction::Help, ""},
        {{"-h"}, ArgumentAction::Help, ""},
        {{"--version"}, ArgumentAction::Version, ""},
        {{"--help", "--version"}, ArgumentAction::Help, ""},
        {{"--version", "-h"}, ArgumentAction::Help, ""},
        {{"--version", "--"}, ArgumentAction::Version, ""},
        {{"--HELP"}, ArgumentAction::Refuse, "unrecognized option '--HELP'"},
        {{"--help="}, ArgumentAction::Refuse, "unrecognized option '--help='"},
        {{"-x", "--help"}, ArgumentAction::Refuse, "unrecognized option '-x'"},
        {{""}, ArgumentAction::Refuse, "extra operand ''"},
        {{"-"}, ArgumentAction::Refuse, "extra operand '-'"},
        {{"BVLQT"}, ArgumentAction::Refuse, "extra operand 'BVLQT'"},
        {{"--version", "x"}, ArgumentAction::Refuse, "extra operand 'x'"},
        {{"--", "--help"}, ArgumentAction::Refuse, "extra operand '--help'"},
    };
    for (const auto& c : cases) {
        const ArgumentCheck got = check(c.args);
        // An empty list has no first element to print, hence the substitute.
        EXPECT_EQ(got.action, c.action) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(got.why, c.why);
    }
}

// The text must begin with the usage line, a blank line and a sentence made of the program's name,
// "is" and its description.
TEST(ProgramArguments, HelpNamesTheSettingsTheStatusesAndTheManual) {
    const ProgramInfo info{"BVLXPT", "the DIF export: it writes QUOTES.DIF."};
    const std::string help = helpText(info, "/opt/bvl/share/man/man1/BVLXPT.1");
    EXPECT_EQ(help.rfind("Usage: BVLXPT [-h | --help | --version]\n\nBVLXPT is the DIF export", 0),
              0u)
        << help;
    for (const char* part :
         {"BVL_DRIVE_A ... BVL_DRIVE_Z", "BVL_PRINTER", "BVL_KEEP_SCREEN=1", "ESCDELAY", "TERM",
          "80 x 24", "XDG_STATE_HOME", "bvl(1)", "NO_COLOR", "faketime", "Exit status: 0",
          "man BVLXPT (/opt/bvl/share/man/man1/BVLXPT.1)\n"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    // Measures each line up to its newline, so that the help fits a screen of 80 columns. With
    // newlines at 10 and 30, the second line starts at 11 and is 19 long.
    for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    // Without a path to the manual the parentheses are left out too.
    EXPECT_NE(helpText(info, "").find("Manual: man BVLXPT\n"), std::string::npos);
    EXPECT_EQ(versionText(info),
              std::string("BVLXPT (Brandoval utilities) ") + suiteVersion() + "\n");
}

}  // namespace
}  // namespace bvl
