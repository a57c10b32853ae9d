// The argument convention every subcommand of bvl follows, the GNU one, and
// the database directory they work on.
//
//   bvl COMMAND [OPTION]... [OPERAND]...
//
// - `-h` and `--help` print the command's help on standard output (status
//   0), whatever else is given; `--version` is bvl's own (`bvl --version`).
// - Options are long (`--dry-run`), and may stand anywhere before `--`;
//   `--` ends them: what follows is an operand even when it starts with
//   '-'. A lone `-` is an operand.
// - An unknown option, too few or too many operands: a line that says so,
//   the command's usage, "Try 'bvl COMMAND --help'." on standard error,
//   status 2.
// - A DATABASE-DIR that does not exist or holds no STOCK.DIR, and a
//   CONFIG.DAT that names none: a line that says what was looked for and
//   where, status 2.
// - A write error on standard output is reported by main (status 1).
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace bvl::cli {

// What a subcommand takes.
struct CommandSyntax {
    const char* name;                   // "log"
    const char* usage;                  // "usage: bvl log [DATABASE-DIR]\n" (one line or more)
    const char* help;                   // printed after the usage for --help
    std::set<std::string> options;      // the long options besides --help
    std::size_t minOperands = 0;        // fewer: refused
    std::size_t maxOperands = 0;        // more: refused
    const char* missingOperand = "";    // "no OUT-DIR given"
    std::set<std::string> valued = {};  // options with a value: "--date 870710", "--date=870710"
};

struct Arguments {
    std::set<std::string> options;              // as given: "--dry-run", ...
    std::map<std::string, std::string> values;  // of the valued options; given twice, the last
    std::vector<std::string> operands;          // the rest, in order

    bool has(const std::string& option) const { return options.count(option) > 0; }
    // The value of a valued option; nothing when it is not given.
    std::optional<std::string> value(const std::string& option) const {
        const auto found = values.find(option);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
};

// The outcome of reading a subcommand's arguments: the arguments to run
// with, or the status to end with (after --help, or a refusal).
struct Parsed {
    std::optional<Arguments> arguments;
    int status = 0;
};

Parsed parseArguments(const std::vector<std::string>& args, const CommandSyntax& syntax,
                      std::ostream& out, std::ostream& err);

// A refusal of the arguments after they were read (operands that exclude
// each other, say): the line, the usage and the hint; the status to end with.
int refuseArguments(const CommandSyntax& syntax, const std::string& why, std::ostream& err);

// The database directory, links resolved: the one named, or else the one
// that CONFIG.DAT in the working directory names, found as the suite's
// programs find it (its drive through BVL_DRIVE_A .. BVL_DRIVE_Z). It must
// hold STOCK.DIR. Nothing, after a message on `err`, when there is none;
// `status` then says why (2).
std::optional<std::filesystem::path> databaseDirectory(const std::optional<std::string>& named,
                                                       const std::string& command,
                                                       std::ostream& err, int& status);

// The DOS prefix under which bvl's files see a database directory: the
// directory is the root of drive C:.
inline constexpr const char* kDatabasePrefix = "C:\\";

}  // namespace bvl::cli
