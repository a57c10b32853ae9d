// bvl log: the history of changes of a database, newest last, each run's
// lines together under a heading with its time, program and directory.
#include "bvl_command.h"
#include "command_line.h"
#include "escaped_text.h"
#include "history.h"
#include "state_files.h"
#include "state_home.h"

namespace bvl::cli {

namespace {

constexpr const char* kLogHelp =
    "usage: bvl log [--all] [DATABASE-DIR]\n"
    "\n"
    "The history of changes of the database in DATABASE-DIR (by default the one\n"
    "CONFIG.DAT in the working directory names), newest last: every run of\n"
    "BVLQT with each record's outcome, every BVLXFER copy, every save of the\n"
    "defaults editor, every DIF export and every undo. --all shows the history\n"
    "of every database. The history is kept in $XDG_STATE_HOME/brandoval/\n"
    "(~/.local/state/brandoval/ by default).\n";

}  // namespace

int logCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto split = splitArguments(args, {"--help", "--all"}, "log", err);
    if (!split) return kBadArguments;
    if (split->options.count("--help")) {
        out << kLogHelp;
        return kDone;
    }
    const bool all = split->options.count("--all") > 0;
    if (split->operands.size() > (all ? 0u : 1u)) {
        err << "bvl log: too many arguments\nTry 'bvl log --help'.\n";
        return kBadArguments;
    }
    std::string directory;
    if (!all) {
        int status = kDone;
        // A directory that is gone still has its history.
        std::optional<std::filesystem::path> found;
        if (!split->operands.empty()) found = host::canonicalDirectory(split->operands[0]);
        if (!found && !split->operands.empty()) found = host::absolutePath(split->operands[0]);
        if (!found) found = databaseDirectory(std::nullopt, "log", err, status);
        if (!found) return status;
        directory = found->string();
    }
    const auto state = stateDirectory();
    if (!state) {
        err << "bvl log: no home directory (neither XDG_STATE_HOME nor HOME is set)\n";
        return kFailed;
    }
    std::optional<std::string> bytes;
    try {
        bytes = host::readFile(*state / kHistoryFile);
    } catch (const FileError& error) {
        err << "bvl log: " << error.what() << "\n";
        return kFailed;
    }
    if (!bytes) return kDone;  // no change recorded yet
    const HistoryLine* previous = nullptr;
    const auto lines = parseHistory(*bytes);
    for (const auto& line : lines) {
        if (!all && line.directory != directory) continue;
        const bool sameRun = previous && previous->run == line.run &&
                             previous->program == line.program &&
                             previous->directory == line.directory;
        if (!sameRun) {
            if (previous) out << "\n";
            out << escapeField(line.time) << "  " << escapeField(line.program) << "  "
                << escapeField(line.directory) << "\n";
        }
        // Escaped as in the file: no control character reaches the terminal.
        out << "    " << escapeField(line.text) << "\n";
        previous = &line;
    }
    return kDone;
}

}  // namespace bvl::cli
