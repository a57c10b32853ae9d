/*
 * Takes the words after "bvl", answers help and version itself, and hands the rest to the
 * subcommand that the first word names. Help, version and unknown options return early, before any
 * history is set up. The subcommands that change a database share one ChangeContext, built here
 * and passed down to them. After the subcommand returns, the context is flushed and its note is
 * read, in that order, and the subcommand's status becomes the result of the whole command.
 */
#include "bvl_command.h"

#include <memory>

#include "bvl_version.h"
#include "history.h"
#include "state_home.h"

namespace bvl::cli {

namespace {

// Goes to `err` with a hint to try --help when the arguments are refused, and to `out` ahead of
// kHelp when help was asked for.
constexpr const char* kUsage =
    "Usage: bvl log [DATABASE-DIR]\n"
    "       bvl log --all\n"
    "       bvl undo [--dry-run] [DATABASE-DIR]\n"
    "       bvl csv [DATABASE-DIR] OUT-DIR\n"
    "       bvl prn --date DATE [-o FILE] [--ticker NAME] [--suffix TEXT]\n"
    "               [--date-format M/D/YYYY|D/M/YYYY] [--separator CHAR] CSV-FILE...\n"
    "       bvl update [--date DATE] [--file FILE] [--yes] [--add-again]\n"
    "                  [--dry-run] [DATABASE-DIR]\n"
    "       bvl journal [--roll-back | --keep] [DATABASE-DIR]\n"
    "       bvl chart TICKER [--period D|W|M] [--from DATE] [--to DATE] [--bars]\n"
    "                 [--compare TICKER] [--text] [-o FILE [--size WxH]]\n"
    "                 [DATABASE-DIR]\n"
    "       bvl check [--repair] [DATABASE-DIR]\n"
    "       bvl (-h | --help | --version)\n";

// The lines below "Commands:" ("  NAME  text", up to the first empty line)
// and the option lines ("  -h, --help  text") are read by bvl's bash
// completion: keep their shape.
constexpr const char* kHelp =
    "The history of changes of the Brandoval utilities, undo, CSV out, quotes\n"
    "in from CSV, a check of a database and charts of its quotes.\n"
    "\n"
    "Commands:\n"
    "  log      the history of a database: every update, copy, defaults save\n"
    "           and DIF export, newest last\n"
    "  undo     puts a database back as it was before the last change that a\n"
    "           program of the suite made to it (repeat to go further back)\n"
    "  csv      writes every datablock as TICKER_P.csv and the directory as\n"
    "           directory.csv\n"
    "  journal  shows a change cut short that was not rolled back because a\n"
    "           file has changed since, and settles it\n"
    "  prn      writes a Market Link file (QUOTES.PRN) for one date from CSV\n"
    "           files of quotes\n"
    "  update   adds a Market Link file's quotes to a database, as BVLQT's\n"
    "           update does, without a screen\n"
    "  chart    draws a datablock's quotes and volume in the terminal, or into\n"
    "           an SVG or PNG file\n"
    "  check    says what is wrong with a database, file and line; --repair\n"
    "           mends what needs no choice\n"
    "\n"
    "Options:\n"
    "  -h, --help     shows this help ('bvl COMMAND --help': the command's)\n"
    "      --version  shows the suite's version\n"
    "\n"
    "DATABASE-DIR is a host directory holding STOCK.DIR; without it, the one\n"
    "that CONFIG.DAT in the working directory names. A command's options may\n"
    "stand anywhere before '--', which ends them. Status: 0 done, 1 the work\n"
    "failed, 2 bad arguments (a DATABASE-DIR that is not a stock database\n"
    "among them).\n"
    "\n"
    "Manual: man bvl\n";

}  // namespace

int bvlCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage << "Try 'bvl --help'.\n";
        return kBadArguments;
    }
    const std::string& command = args[0];
    // Safe to start at the second element because an empty `args` has returned above. The
    // subcommands see only their own arguments, without their name.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help may also be asked for with the bare word "help"; the version has only its option form.
    const bool help = command == "--help" || command == "-h" || command == "help";
    if (help || command == "--version") {
        // 'bvl --help log' is refused with status 2, while 'bvl log --help' has "log" as its
        // command and leaves the option to logCommand.
        if (!rest.empty()) {
            err << "bvl: " << command << " takes nothing after it ('" << rest[0] << "')\n"
                << kUsage << "Try 'bvl --help'.\n";
            return kBadArguments;
        }
        if (help)
            out << kUsage << "\n" << kHelp;
        else
            out << "bvl (Brandoval utilities) " BVL_VERSION "\n";
        return kDone;
    }
    // A lone "-" or an empty word is not taken for an option: it falls through to the last branch
    // below, which refuses it as an unknown command, with the same status.
    if (command.size() > 1 && command[0] == '-') {
        err << "bvl: unknown option '" << command << "'\n" << kUsage << "Try 'bvl --help'.\n";
        return kBadArguments;
    }
    // The history is kept for what bvl itself changes (an undo, an update, a
    // repair, a journal settled).
    ChangeContext changes;
    // The history file gets the same note that is read at the end, which is how trouble with the
    // history gets back to this function.
    changes.history =
        std::make_shared<HistoryFile>(stateDirectory(), kHistoryRotation, changes.note);
    // Stands for the unknown command, whose branch only prints; each known command overwrites it.
    int status = kBadArguments;
    // Only undo, journal, update and check are given `changes`. A new subcommand that writes to a
    // database needs it too, or its changes miss the history.
    if (command == "log") {
        status = logCommand(rest, out, err);
    } else if (command == "undo") {
        status = undoCommand(rest, out, err, changes);
    } else if (command == "journal") {
        status = journalCommand(rest, out, err, changes);
    } else if (command == "csv") {
        status = csvCommand(rest, out, err);
    } else if (command == "prn") {
        status = prnCommand(rest, out, err);
    } else if (command == "update") {
        status = updateCommand(rest, out, err, changes);
    } else if (command == "chart") {
        status = chartCommand(rest, out, err);
    } else if (command == "check") {
        status = checkCommand(rest, out, err, changes);
    } else {
        err << "bvl: '" << command << "' is not a bvl command\n" << kUsage << "Try 'bvl --help'.\n";
    }
    // Comes before the note is taken, so that what the flush leaves in the note is still reported.
    changes.flushHistory();
    // A history that could not be kept is only told on `err`. The status stays the subcommand's,
    // so an update that was done still returns 0.
    if (const auto why = changes.note->take())
        err << "bvl: the history of changes could not be kept: " << *why << "\n";
    return status;
}

}  // namespace bvl::cli
