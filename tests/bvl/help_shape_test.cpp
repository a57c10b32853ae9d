// bvl's help in the one shape the programs' help has and that bvl's bash
// completion reads: "Usage:" first, the commands below "Commands:" as
// "  NAME  text", each command's options as "  -o, --output FILE  text" or
// "      --dry-run  text", lines within 79 columns, the manual named last.
// Every option a command's help names is one its parser takes, with a value
// exactly when the help gives it one.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bvl_command.h"
#include "state_fixture.h"

namespace bvl::cli {
namespace {

using test::bvlRun;
using test::Command;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The commands of `bvl --help`, as the completion reads them.
std::vector<std::string> commandsOf(const std::string& help) {
    std::vector<std::string> commands;
    bool section = false;
    const std::regex command("^  ([a-z][a-z0-9-]*)( |$).*");
    for (const auto& line : linesOf(help)) {
        std::smatch m;
        if (line == "Commands:")
            section = true;
        else if (line.empty())
            section = false;
        else if (section && std::regex_match(line, m, command))
            commands.push_back(m[1]);
    }
    return commands;
}

struct OptionLine {
    std::vector<std::string> names;  // "-o", "--output"
    std::string value;               // "FILE", or empty
};

// The option lines of a command's help, as the completion reads them.
std::vector<OptionLine> optionsOf(const std::string& help) {
    std::vector<OptionLine> options;
    const std::regex optionLine("^ {2,6}(-[^ ].*)$");
    for (const auto& line : linesOf(help)) {
        std::smatch m;
        if (!std::regex_match(line, m, optionLine)) continue;
        std::string optionText = m[1].str().substr(0, m[1].str().find("  "));
        for (char& c : optionText)
            if (c == ',' || c == '=') c = ' ';
        OptionLine option;
        std::istringstream words(optionText);
        for (std::string word; words >> word;)
            (word[0] == '-' ? option.names.push_back(word) : void(option.value = word));
        options.push_back(option);
    }
    return options;
}

void expectWithin79Columns(const std::string& text, const std::string& what) {
    for (const auto& line : linesOf(text)) EXPECT_LE(line.size(), 79u) << what << ": " << line;
}

TEST(BvlHelpShape, TheCommandsHelpComesUsageFirstAndListsEveryCommand) {
    test::StateHome state;
    const Command help = bvlRun({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: bvl ", 0), 0u) << help.out;
    expectWithin79Columns(help.out, "bvl --help");
    const auto commands = commandsOf(help.out);
    const std::set<std::string> listed(commands.begin(), commands.end());
    for (const char* command : {"log", "undo", "csv", "journal", "prn", "update"})
        EXPECT_TRUE(listed.count(command)) << command << " is not below Commands:\n" << help.out;
    // The synopsis names every command listed.
    for (const auto& command : commands)
        EXPECT_NE(help.out.find("bvl " + command + " "), std::string::npos) << command;
    const auto options = optionsOf(help.out);
    ASSERT_EQ(options.size(), 2u) << help.out;
    EXPECT_EQ(options[0].names, (std::vector<std::string>{"-h", "--help"}));
    EXPECT_EQ(options[1].names, (std::vector<std::string>{"--version"}));
    EXPECT_EQ(bvlRun({"--version"}).status, 0);
}

TEST(BvlHelpShape, EachCommandsOptionsAreTheOnesItsParserTakes) {
    test::StateHome state;
    for (const auto& command : commandsOf(bvlRun({"--help"}).out)) {
        SCOPED_TRACE(command);
        const Command help = bvlRun({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("Usage: bvl " + command, 0), 0u) << help.out;
        EXPECT_NE(help.out.find("\nOptions:\n"), std::string::npos) << help.out;
        expectWithin79Columns(help.out, command);
        bool helpListed = false;
        for (const auto& option : optionsOf(help.out)) {
            ASSERT_FALSE(option.names.empty());
            for (const auto& name : option.names) {
                if (name == "--help" || name == "-h") {
                    helpListed = true;
                    continue;
                }
                // The parser names the first option it does not take: with
                // the option's value (if any) given, that must be the one
                // after it, which no command takes.
                std::vector<std::string> args{command, name};
                if (!option.value.empty()) args.push_back("X");
                args.push_back("--no-such-option");
                const Command got = bvlRun(args);
                EXPECT_EQ(got.status, 2) << name;
                EXPECT_NE(got.err.find("unknown option '--no-such-option'"), std::string::npos)
                    << name << (option.value.empty() ? "" : " " + option.value) << ": " << got.err;
                EXPECT_EQ(got.out, "");
            }
        }
        EXPECT_TRUE(helpListed) << "no '-h, --help' line:\n" << help.out;
        EXPECT_EQ(help.out.substr(help.out.size() - std::min<size_t>(help.out.size(), 18)),
                  "\n\nManual: man bvl\n")
            << help.out;
        // A refusal shows the same usage as the help.
        const Command refused = bvlRun({command, "--no-such-option"});
        EXPECT_EQ(refused.err.find("Usage: bvl " + command), refused.err.find('\n') + 1)
            << refused.err;
    }
}

}  // namespace
}  // namespace bvl::cli
