// What the subcommands of bvl share: their arguments split into options and
// operands, and the database directory they work on.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace bvl::cli {

struct Arguments {
    std::set<std::string> options;              // as given: "--dry-run", "--help", ...
    std::map<std::string, std::string> values;  // of the options that take one
    std::vector<std::string> operands;          // the rest, in order
};

// Splits the arguments; "--" ends the options. An option of `valued` takes
// the next argument as its value ("--date 870710"), or the text after "="
// ("--date=870710"); given twice, the last one counts. Nothing, after a
// message on `err`, for an option that is not one of `known` or `valued`,
// or one without its value.
std::optional<Arguments> splitArguments(const std::vector<std::string>& args,
                                        const std::set<std::string>& known,
                                        const std::string& command, std::ostream& err,
                                        const std::set<std::string>& valued = {});

// The database directory, links resolved: the one named, or else the one
// that CONFIG.DAT in the working directory names, found as the suite's
// programs find it (its drive through BVL_DRIVE_A .. BVL_DRIVE_Z). Nothing,
// after a message on `err`, when there is none; `status` then says why.
std::optional<std::filesystem::path> databaseDirectory(const std::optional<std::string>& named,
                                                       const std::string& command,
                                                       std::ostream& err, int& status);

// The DOS prefix under which bvl's files see a database directory: the
// directory is the root of drive C:.
inline constexpr const char* kDatabasePrefix = "C:\\";

}  // namespace bvl::cli
