// bvl update: the update of the Market Link conversion without a screen,
// through the same run as BVLQT's choice 1 (quotes_update.h): the lines
// BVLQT would show go to standard output, what stops the run to standard
// error.
#include <cstdio>

#include "bvl_command.h"
#include "change_records.h"
#include "command_line.h"
#include "date_argument.h"
#include "dates.h"
#include "file_words.h"
#include "quotes_update.h"
#include "state_files.h"
#include "transfer_file.h"

namespace bvl::cli {

namespace {

// Runs a quotes update from the command line and turns its result into printed lines and an exit
// status. updateCommand checks the arguments, settles the date, the quotes file and the database
// directory in that order, and hands them to runUpdate. That builds the request, and
// runQuotesUpdate calls back into UpdateLines, whose text goes to the output or error stream and
// whose true or false answers decide whether the run goes on. The options object is shared by
// reference, so it must be filled before the run and outlive it.
const CommandSyntax kUpdate{
    "update",
    "Usage: bvl update [--date DATE] [--file FILE] [--yes] [--add-again] [--dry-run]\n"
    "                  [DATABASE-DIR]\n",
    "Adds the quotes of a Market Link file to the database in DATABASE-DIR (by\n"
    "default the one CONFIG.DAT in the working directory names), as BVLQT's\n"
    "choice 1 does: a daily quote for every security whose daily datablock is\n"
    "in step, and on a Friday (or a Monday after a week that ended on a\n"
    "Thursday) the week's quote. The file is QUOTES.PRN of the database, or\n"
    "FILE. DATE (1987-07-10, 19870710 or 870710) is the quotes date; today's\n"
    "by default. It must be a weekday of 1985-1999.\n"
    "\n"
    "Each datablock's line (UPDATING AA, D, ...) goes to standard output, then\n"
    "UPDATE COMPLETED and a summary: the daily and weekly quotes added, the\n"
    "datablocks they went into, and the records passed over by reason with\n"
    "their first tickers (passed over 1 record: no such ticker AA_US).\n"
    "\n"
    "Before anything is written, two warnings may stop the run:\n"
    "  the gap: the first datablock behind is more than one trading day\n"
    "      behind; --yes goes on;\n"
    "  the file already added: its records carry exactly the newest quotes\n"
    "      of the datablocks last updated, dated before DATE (a QUOTES.PRN\n"
    "      not fetched anew); --add-again adds it again under DATE.\n"
    "Without its option the run stops there: nothing is written, standard\n"
    "error says why and the history what was refused. A write that fails\n"
    "stops the run and puts every file back: the database is as before.\n"
    "\n"
    "Status: 0 completed with quotes added, 1 no quote added or nothing\n"
    "written (a warning without its option, a weekend date, the file\n"
    "unreadable, the database in use or failing) or some datablock could not\n"
    "be updated, 2 bad arguments (a directory without STOCK.DIR among them).\n"
    "\n"
    "Options:\n"
    "      --date DATE  the quotes date (by default today's)\n"
    "      --file FILE  the Market Link file (by default the database's QUOTES.PRN)\n"
    "  -y, --yes        answers the gap warning: goes on when the database is\n"
    "                   more than a day behind\n"
    "      --add-again  answers the warning that the file was already added:\n"
    "                   adds it again under DATE\n"
    "      --dry-run    prints what the run would print, with the quotes each\n"
    "                   datablock would get, and writes nothing at all (no file,\n"
    "                   no journal, no history line); the status is the run's\n"
    "  -h, --help       shows this help\n",
    {"--yes", "-y", "--add-again", "--dry-run"},
    0,
    1,
    "",
    {"--date", "--file"}};

// Six significant digits without trailing zeros: 45.50 prints as 45.5 and 12000 as 12000. The
// longest such text is well under the 32 bytes of the buffer.
std::string numberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The run's lines, as BVLQT would show them.
class UpdateLines : public UpdateView {
  public:
    // Keeps references only, so the files, the options and both streams must outlive the object;
    // runUpdate meets this by keeping it as a local.
    UpdateLines(Files& files, const UpdateOptions& options, std::ostream& out, std::ostream& err)
        : files_(files), options_(options), out_(out), err_(err) {}

    void processing() override {}
    void transferFileUnreadable() override {
        err_ << "bvl update: " << options_.transferName
             << ": MARKET LINK FILE ACCESS ERROR (missing, or a record breaks off); nothing "
                "written\n";
    }
    // No other date can be asked for here, so the answer is always false and quotesDate stays as
    // it was. The dereference needs a text that parseDateText accepts.
    bool replaceWeekendDate(std::string& quotesDate) override {
        err_ << "bvl update: DATE FOR MARKET LINK QUOTES CANNOT BE SATURDAY OR SUNDAY ("
             << isoText(*parseDateText(quotesDate)) << "); give a weekday with --date; "
             << "nothing written\n";
        return false;
    }
    // Picks one message per fault, the most specific first: a journal conflict, then a disk error
    // whose cause is known, then the general wording. A disk error without a known cause falls
    // through to the last and reads as STOCK.DIR cannot be read.
    void databaseNotOpened(DatabaseFault fault, const std::string& prefix) override {
        if (fault == DatabaseFault::ChangedSince) {
            // Names the file that journalConflict reports, or the journal itself when it reports
            // none.
            err_ << "bvl update: " << options_.directoryName << ": "
                 << journalConflict(files_, prefix).value_or(kJournalFile)
                 << " has changed since a change that was cut short, which is therefore not "
                    "rolled back; nothing written (see 'bvl journal')\n";
            return;
        }
        // The file and the reason, where a file error stopped the opening.
        if (const auto cause = faultCauseText(files_, fault);
            cause && fault == DatabaseFault::DiskError) {
            err_ << "bvl update: " << *cause << journalLeftNote(files_, fault)
                 << "; nothing written\n";
            return;
        }
        err_ << "bvl update: " << options_.directoryName
             << (fault == DatabaseFault::InUse ? ": DATABASE IN USE BY ANOTHER PROGRAM"
                 : fault == DatabaseFault::NotFound
                     ? ": no STOCK.DIR (DATABASE FILE ERROR)"
                     : ": STOCK.DIR cannot be read (DATABASE FILE ERROR)")
             << "; nothing written\n";
    }
    void noQuotes() override { out_ << "NO QUOTES IN MARKET LINK FILE\n"; }
    // The same warning goes to a different stream depending on the answer: to standard output when
    // --add-again lets the run continue, to standard error when it is the reason for stopping.
    bool addAgain(const std::string& lastDate) override {
        const std::string warning =
            "WARNING - QUOTES IN MARKET LINK FILE ALREADY IN DATABASE AS OF " + lastDate;
        if (options_.addAgain) {
            out_ << warning << "\n";
            return true;
        }
        err_ << "bvl update: " << warning << ": nothing written (--add-again adds them again as of "
             << isoText(*parseDateText(options_.quotesDate)) << ")\n";
        return false;
    }
    void quotesAdded(std::string_view, std::string_view period,
                     const std::vector<QuoteRecord>& quotes) override {
        // Only a dry run lists the single quotes; a real run leaves them to the datablock lines
        // and the summary.
        if (!options_.dryRun) return;
        for (const auto& q : quotes)
            out_ << "  " << (period == kWeekly ? "weekly" : "daily") << " quote " << q.date
                 << ": high " << numberText(q.high) << ", low " << numberText(q.low) << ", close "
                 << numberText(q.close) << ", volume " << numberText(q.volume) << "\n";
    }
    void updating() override {}
    // The warning is printed before the option is looked at, so a run with --yes still shows the
    // gap. With 3 weekdays and no --yes, standard output gets the warning and standard error the
    // reason for stopping.
    bool goOnAfterGap(long weekdays) override {
        out_ << "WARNING - " << weekdays << " weekdays since last database update\n";
        if (options_.yes) return true;
        err_ << "bvl update: the first datablock behind is " << weekdays
             << " weekdays behind, not one; nothing written (--yes goes on)\n";
        return false;
    }
    void datablockLine(DatablockLine, const std::string& text) override { out_ << text << "\n"; }
    void directoryNotSaved(const std::string&) override {
        err_ << "bvl update: " << options_.directoryName
             << ": STOCK.DIR cannot be written (DATABASE FILE ERROR)\n";
    }
    // When failed is empty, the bracketed cause is left out. putBack false means the restoring is
    // still to come and depends on the journal staying in place until the next opening.
    void stopped(bool putBack, const std::optional<FileError>& failed) override {
        const auto cause =
            failed ? std::optional<std::string>(hostFileText(files_, *failed)) : std::nullopt;
        err_ << "bvl update: a write failed" << (cause ? " (" + *cause + ")" : "") << "; "
             << (putBack ? "DATABASE UNCHANGED: every file the update touched is put back\n"
                         : "the files are put back when the database is next opened (its "
                           "journal STOCK.JNL stays)\n");
    }
    void completed() override { out_ << "UPDATE COMPLETED\n"; }

  private:
    Files& files_;
    const UpdateOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace

// Shared by the real and the dry run. Returns kDone only when the run ended as Completed or
// NoQuotes, at least one quote was counted and no datablock had a fault.
int runUpdate(Files& files, const UpdateOptions& options, std::ostream& out, std::ostream& err,
              const ChangeContext& changes) {
    UpdateLines lines(files, options, out, err);
    UpdateRequest request{kDatabasePrefix, options.quotesDate, "bvl update", {}};
    // Set only for --file; otherwise the request keeps its default reader. The lambda holds
    // options by reference and ignores its Files argument, because the path lies on the host and
    // not under the database's drive.
    if (options.transferFile)
        request.readTransferFile = [&](Files&) {
            const auto bytes = host::readFile(*options.transferFile);
            if (!bytes) throw FileError(FileFault::NotFound, options.transferName);
            return *bytes;
        };
    request.dryRun = options.dryRun;
    // A dry run gets no change context, so the request does not lead to the caller's history or
    // undo store.
    if (!options.dryRun) request.changes = changes;
    const UpdateOutcome outcome = runQuotesUpdate(files, request, lines);
    // Other ends are refusals or failures: they get no summary, only what the view has printed.
    if (outcome.end != UpdateEnd::Completed && outcome.end != UpdateEnd::NoQuotes) return kFailed;
    out << outcome.summary.line(options.dryRun) << "\n";
    if (options.dryRun) out << "dry run: nothing written\n";
    // A run can complete and still add nothing, for instance when the records are all passed over.
    // The summary stays on standard output and the status becomes kFailed, so that a script can
    // tell.
    if (outcome.summary.quotes() == 0) {
        err << "bvl update: no quote " << (options.dryRun ? "would be" : "was") << " added to "
            << options.directoryName << "\n";
        return kFailed;
    }
    // Quotes may have gone in even when this returns kFailed: one datablock with a fault is
    // enough.
    return outcome.datablockFaults ? kFailed : kDone;
}

namespace {

// The quotes date: --date's, else today's, which must be one the database
// can hold (as BVLQT's choice 1 asks for another). Nothing when refused.
std::optional<std::string> quotesDateOption(const Arguments& split, std::ostream& err) {
    if (const auto date = split.values.find("--date"); date != split.values.end()) {
        std::string why;
        const auto text = quotesDateArgument(date->second, why);
        if (!text) err << "bvl update: --date: " << why << "\n";
        return text;
    }
    HostClock clock;
    const std::string today = todayDate(clock);
    // Today's date gets a check of its own, as no one typed it: a clock standing in 2024 is
    // refused here, before a database is opened.
    if (!checkQuotesDate(today)) {
        err << "bvl update: today's date lies outside 1985-1999, the years whose dates the "
               "database holds; give the quotes date with --date\n";
        return std::nullopt;
    }
    return today;
}

// --file into the options; false when refused.
bool takeFileOption(const Arguments& split, UpdateOptions& options, std::ostream& err) {
    // A missing --file is no error: the answer is true and transferFile stays empty, which later
    // selects the database's own file.
    const auto file = split.values.find("--file");
    if (file == split.values.end()) return true;
    if (file->second.empty()) {
        err << "bvl update: --file: an empty file name\n";
        return false;
    }
    options.transferFile = host::absolutePath(file->second);
    options.transferName = file->second;
    return true;
}

// The next change rolls back a change cut short first: a write that a dry
// run must not make, and a database it cannot foresee. True when one is left
// (and said).
bool journalBarsDryRun(Files& files, const UpdateOptions& options, std::ostream& err) {
    bool left = false;
    try {
        left = files.exists(std::string(kDatabasePrefix) + kJournalFile);
    } catch (const FileError&) {
        // Taken as no journal: the run's own opening then finds and tells it.
    }
    if (left)
        err << "bvl update: " << options.directoryName << ": " << kJournalFile
            << " is left by a change cut short, which the next program rolls back "
               "first; a dry run writes nothing (see 'bvl journal')\n";
    return left;
}

}  // namespace

// Returns kBadArguments for a bad date or file name, and the status left by databaseDirectory when
// there is no directory to work on; later refusals give kFailed.
int updateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const ChangeContext& changes) {
    const Parsed parsed = parseArguments(args, kUpdate, out, err);
    // Without arguments to work with, parseArguments has already settled the outcome, and its
    // status is final.
    if (!parsed.arguments) return parsed.status;
    const Arguments& split = *parsed.arguments;
    UpdateOptions options;
    options.yes = split.options.count("--yes") || split.options.count("-y");
    options.addAgain = split.has("--add-again");
    options.dryRun = split.has("--dry-run");
    const auto quotesDate = quotesDateOption(split, err);
    if (!quotesDate) return kBadArguments;
    options.quotesDate = *quotesDate;
    if (!takeFileOption(split, options, err)) return kBadArguments;
    int status = kDone;
    const auto named =
        split.operands.empty() ? std::nullopt : std::optional<std::string>(split.operands[0]);
    const auto directory = databaseDirectory(named, "update", err, status);
    if (!directory) return status;
    options.directoryName = directory->string();
    // Only for messages: transferFile stays empty, so runUpdate sets no reader of its own. This
    // must come after the directory is known.
    if (!options.transferFile) options.transferName = (*directory / kTransferFile).string();

    // Drive C stands for the chosen directory in the file access that goes through files.
    Files files({{'C', *directory}});
    if (options.dryRun) {
        if (journalBarsDryRun(files, options, err)) return kFailed;
        return runUpdate(files, options, out, err);
    }
    // The change goes into the history and the undo store, as BVLQT's does.
    return runUpdate(files, options, out, err, changeRecords(changes.history, changes.note));
}

}  // namespace bvl::cli
