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

// Prints the recorded history of one database or of every one. The arguments settle which
// directory is wanted, then the whole history is read from the state directory, and one pass
// filters and prints it in stored order. Printing starts only after the read has succeeded, so a
// failed read leaves a message on `err` and no partial listing on `out`.
const CommandSyntax kLog{
    "log",
    "Usage: bvl log [DATABASE-DIR]\n"
    "       bvl log --all\n",
    "The history of changes of the database in DATABASE-DIR (by default the one\n"
    "CONFIG.DAT in the working directory names), newest last: every run of\n"
    "BVLQT with each record's outcome, every BVLXFER copy, every save of the\n"
    "defaults editor, every DIF export and every undo. The history is kept in\n"
    "$XDG_STATE_HOME/brandoval/ (~/.local/state/brandoval/ by default).\n"
    "\n"
    "Options:\n"
    "      --all   the history of every database\n"
    "  -h, --help  shows this help\n",
    {"--all"},
    0,
    1,
};

}  // namespace

int logCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Parsed parsed = parseArguments(args, kLog, out, err);
    if (!parsed.arguments) return parsed.status;
    const Arguments& split = *parsed.arguments;
    const bool all = split.has("--all");
    if (all && !split.operands.empty())
        return refuseArguments(kLog, "--all shows every database: give it no DATABASE-DIR", err);
    std::string directory;
    // With --all `directory` stays empty and is not compared, so no database has to be found.
    if (!all) {
        int status = kDone;
        // The history of a database that is gone is still shown by --all.
        const auto named =
            split.operands.empty() ? std::nullopt : std::optional<std::string>(split.operands[0]);
        const auto found = databaseDirectory(named, "log", err, status);
        if (!found) return status;
        directory = found->string();
    }
    const auto state = stateDirectory();
    if (!state) {
        err << "bvl log: no home directory (neither XDG_STATE_HOME nor HOME is set)\n";
        return kFailed;
    }
    std::vector<HistoryLine> lines;
    try {
        lines = readHistory(*state);
    } catch (const FileError& error) {
        err << "bvl log: " << error.what() << "\n";
        return kFailed;
    }
    // Points into `lines`, so the loop must go by reference and leave the vector unchanged.
    const HistoryLine* previous = nullptr;
    for (const auto& line : lines) {
        // Skipped before `previous` is set: one run's lines for this database stay under one
        // heading even when another database's line stands between them. The paths are compared as
        // exact text.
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
    // A history with no matching line prints nothing and still counts as done.
    return kDone;
}

}  // namespace bvl::cli
