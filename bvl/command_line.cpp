#include "command_line.h"

#include "bvl_command.h"
#include "config.h"
#include "files.h"
#include "state_files.h"
#include "stock_database.h"

namespace bvl::cli {

std::optional<Arguments> splitArguments(const std::vector<std::string>& args,
                                        const std::set<std::string>& known,
                                        const std::string& command, std::ostream& err) {
    Arguments split;
    bool operandsOnly = false;
    for (const auto& arg : args) {
        if (!operandsOnly && arg == "--") {
            operandsOnly = true;
        } else if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
            const std::string option = arg == "-h" ? "--help" : arg;
            if (!known.count(option)) {
                err << "bvl " << command << ": unknown option '" << arg << "'\n"
                    << "Try 'bvl " << command << " --help'.\n";
                return std::nullopt;
            }
            split.options.insert(option);
        } else {
            split.operands.push_back(arg);
        }
    }
    return split;
}

std::optional<std::filesystem::path> databaseDirectory(const std::optional<std::string>& named,
                                                       const std::string& command,
                                                       std::ostream& err, int& status) {
    if (named) {
        if (auto found = host::canonicalDirectory(*named)) return found;
        err << "bvl " << command << ": " << *named << ": no such directory\n";
        status = kBadArguments;
        return std::nullopt;
    }
    Files files = Files::fromEnvironment();
    ConfigRecord config;
    if (!loadConfig(files, config)) {
        err << "bvl " << command
            << ": no CONFIG.DAT in the working directory; name the database directory\n";
        status = kBadArguments;
        return std::nullopt;
    }
    const std::string prefix = databasePrefix(config.databaseDrive, config.pathName);
    try {
        if (auto found = host::canonicalDirectory(files.directoryOf(prefix))) return found;
        err << "bvl " << command << ": the database of CONFIG.DAT (" << prefix
            << ") is not a directory\n";
    } catch (const FileError& error) {
        err << "bvl " << command << ": the database of CONFIG.DAT (" << prefix
            << ") cannot be found: " << error.what() << "\n";
    }
    status = kFailed;
    return std::nullopt;
}

}  // namespace bvl::cli
