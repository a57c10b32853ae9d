// bvl: the suite's companion command, outside the screen. Subcommands in the
// manner of git: log (the history of changes), undo (a database put back as
// before the last change of a program of the suite), csv (the quotes out as
// CSV), journal (a change cut short that was not rolled back, settled).
// Status 0 when done, 1 when the work fails, 2 for bad arguments.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bvl::cli {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kBadArguments = 2;

// The whole command; `args` are the arguments after "bvl".
int bvlCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int logCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int undoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int journalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int csvCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bvl::cli
