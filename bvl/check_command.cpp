// bvl check: the whole database read as the programs read it, and what is
// wrong with it said one line a finding (database_findings.h). Without
// --repair it takes only the shared lock and writes nothing. With --repair
// the entries whose datablock files read whole and in order get their count
// and dates from them, as one change of the database (journaled, kept for
// bvl undo, written to the history); the change's opening rolls back a
// change cut short and its commit removes left temporary files, as every
// program's does.
#include <algorithm>

#include "bvl_command.h"
#include "change_records.h"
#include "command_line.h"
#include "database.h"
#include "database_findings.h"
#include "history.h"

namespace bvl::cli {

namespace {

const CommandSyntax kCheck{
    "check",
    "Usage: bvl check [--repair] [DATABASE-DIR]\n",
    "Reads the whole database in DATABASE-DIR (by default the one CONFIG.DAT in\n"
    "the working directory names) as the programs read it and says what is\n"
    "wrong, one line a finding: the file, the line, what is wrong and what can\n"
    "be done; then the number of entries and of findings. It checks STOCK.DIR\n"
    "line by line, each entry against its datablock file, every quote line\n"
    "(numbers, dates rising, no daily quote on a weekend, the close between the\n"
    "low and the high), the weekly and monthly quotes against the daily ones (a\n"
    "warning), and the files that no entry names or that a change cut short\n"
    "left. It writes nothing, and waits for a program that is changing the\n"
    "database.\n"
    "\n"
    "Status: 0 no findings (or every one repaired), 1 findings or the database\n"
    "in use, 2 bad arguments.\n"
    "\n"
    "Options:\n"
    "      --repair  mends what needs no choice, as one change that 'bvl undo'\n"
    "                puts back: an entry's number of quotes and first and last\n"
    "                dates, set from a datablock file that reads whole and in\n"
    "                order. A change cut short is rolled back and temporary\n"
    "                files left are removed, as every program does. The rest\n"
    "                is listed.\n"
    "  -h, --help    shows this help\n",
    {"--repair"},
    0,
    1,
};

// A finding's line: where, what, and what can be done (or that it was).
void printFinding(const std::filesystem::path& directory, const Finding& finding, bool mended,
                  std::ostream& out) {
    out << (directory / finding.file).string();
    if (finding.line > 0) out << ":" << finding.line;
    out << ": " << finding.text;
    if (mended)
        out << " (" << (finding.settled.empty() ? "repaired" : finding.settled) << ")";
    else if (!finding.remedy.empty())
        out << "; " << finding.remedy;
    out << "\n";
}

void printSummary(const std::filesystem::path& directory, size_t entries, size_t findings,
                  std::optional<size_t> repaired, std::ostream& out) {
    out << directory.string() << ": " << entries << " entr" << (entries == 1 ? "y" : "ies") << ", "
        << findings << " finding" << (findings == 1 ? "" : "s");
    if (repaired) out << ", " << *repaired << " repaired";
    out << "\n";
}

bool inUse(const FileError& error) {
    return error.fault() == FileFault::InUse;
}

// The check under the shared lock; nothing, after the message, when the
// lock is not had.
std::optional<DatabaseFindings> checkReading(Files& files, const std::filesystem::path& directory,
                                             std::ostream& err) {
    try {
        const DirectoryLock lock = files.lock(kDatabasePrefix, LockKind::Shared, files.lockWait());
        return examineDatabase(files, kDatabasePrefix);
    } catch (const FileError& error) {
        err << "bvl check: " << directory.string() << ": "
            << (inUse(error) ? faultText(DatabaseFault::InUse) : error.what())
            << "; nothing checked\n";
        return std::nullopt;
    }
}

int report(const std::filesystem::path& directory, const DatabaseFindings& check,
           std::ostream& out) {
    for (const auto& finding : check.findings) printFinding(directory, finding, false, out);
    printSummary(directory, check.entries, check.findings.size(), std::nullopt, out);
    return check.findings.empty() ? kDone : kFailed;
}

std::string repairText(const EntryRepair& repair) {
    return repair.after.ticker + "," + repair.after.period + " " +
           std::to_string(repair.before.quoteCount) + " quotes " + repair.before.firstDate + "-" +
           repair.before.lastDate + " to " + std::to_string(repair.after.quoteCount) + " " +
           repair.after.firstDate + "-" + repair.after.lastDate;
}

// A change that does not open: why, and (where it is not in use) the
// findings of the first look, as nothing is repaired.
int notOpened(const std::filesystem::path& directory, const DatabaseFindings& first,
              DatabaseFault fault, std::ostream& out, std::ostream& err) {
    if (fault == DatabaseFault::InUse) {
        err << "bvl check: " << directory.string() << ": " << faultText(DatabaseFault::InUse)
            << "; nothing repaired\n";
        return kFailed;
    }
    // STOCK.DIR that does not read, a journal that cannot be rolled
    // back: there is nothing to repair that needs no choice.
    report(directory, first, out);
    err << "bvl check: " << directory.string() << ": "
        << (fault == DatabaseFault::ChangedSince
                ? "a change cut short is not rolled back (see 'bvl journal')"
                : faultText(fault))
        << "; nothing repaired\n";
    return kFailed;
}

// The repairs of the check set in the change's directory, where its entry
// is still the one checked; what they did, for the history.
std::string setEntries(DatabaseChange& change, const DatabaseFindings& check) {
    std::string repaired;
    for (const auto& repair : check.repairs) {
        auto& entries = change.directory().entries;
        if (repair.position >= entries.size() || entries[repair.position] != repair.before)
            continue;
        entries[repair.position] = repair.after;
        repaired += (repaired.empty() ? "" : "; ") + repairText(repair);
    }
    return repaired;
}

// What the opening settled (it is gone from the second look), then the
// rest, each marked where it was mended; the status.
int reportRepair(const std::filesystem::path& directory, const DatabaseFindings& first,
                 const DatabaseFindings& check, bool repaired, std::ostream& out) {
    size_t findings = 0, mended = 0;
    auto stillThere = [&](const Finding& settled) {
        return std::any_of(check.findings.begin(), check.findings.end(), [&](const Finding& f) {
            return f.file == settled.file && f.text == settled.text;
        });
    };
    for (const auto& finding : first.findings)
        if (finding.settledOnOpen && !stillThere(finding)) {
            printFinding(directory, finding, true, out);
            ++findings;
            ++mended;
        }
    for (const auto& finding : check.findings) {
        const bool done = finding.repairable && repaired;
        printFinding(directory, finding, done, out);
        ++findings;
        mended += done ? 1 : 0;
    }
    printSummary(directory, check.entries, findings, mended, out);
    return mended == findings ? kDone : kFailed;
}

// The repair: the first look under the shared lock (what a change cut short
// left), then the change, which rolls that back, the check again under its
// lock, and the entries set.
int repairDatabase(Files& files, const std::filesystem::path& directory, std::ostream& out,
                   std::ostream& err, const ChangeContext& changes) {
    const auto first = checkReading(files, directory, err);
    if (!first) return kFailed;
    // The repair goes into the history and the undo store, as a program's change does.
    const ChangeContext withUndo = changeRecords(changes.history, changes.note);
    auto change = DatabaseChange::begin(files, kDatabasePrefix, "bvl check", withUndo);
    if (!change) {
        return notOpened(directory, *first, change.error(), out, err);
    }
    try {
        files.removeLeftTemporaries(kDatabasePrefix);
    } catch (const FileError&) {
        // Nothing is lost: a temporary is never a file of the database, and the next change takes
        // it away.
    }
    const DatabaseFindings check = examineDatabase(files, kDatabasePrefix);
    const std::string repaired = setEntries(*change, check);
    if (!change->commit()) {
        report(directory, check, out);
        err << "bvl check: " << directory.string()
            << ": STOCK.DIR cannot be written; nothing repaired\n";
        return kFailed;
    }
    const int status = reportRepair(directory, *first, check, !repaired.empty(), out);
    if (!repaired.empty()) {
        HistoryRun history(changes.history, "bvl check", directory.string());
        history.add("repair: entries set from their datablocks: " + repaired);
    }
    return status;
}

}  // namespace

int runCheck(Files& files, const std::filesystem::path& directory, bool repair, std::ostream& out,
             std::ostream& err, const ChangeContext& changes) {
    if (repair) return repairDatabase(files, directory, out, err, changes);
    const auto check = checkReading(files, directory, err);
    if (!check) return kFailed;
    return report(directory, *check, out);
}

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const ChangeContext& changes) {
    const Parsed parsed = parseArguments(args, kCheck, out, err);
    if (!parsed.arguments) return parsed.status;
    const Arguments& split = *parsed.arguments;
    int status = kDone;
    const auto named =
        split.operands.empty() ? std::nullopt : std::optional<std::string>(split.operands[0]);
    const auto directory = databaseDirectory(named, "check", err, status);
    if (!directory) return status;
    Files files({{'C', *directory}});
    return runCheck(files, *directory, split.has("--repair"), out, err, changes);
}

}  // namespace bvl::cli
