// bvl journal: a change cut short that the programs did not roll back,
// because a file it touched has changed since (a program that knows no
// journal, or the user), shown file by file and settled as the user chooses:
// the rest rolled back, or every file kept as it stands.
#include "bvl_command.h"
#include "command_line.h"
#include "database.h"
#include "file_words.h"
#include "files.h"
#include "history.h"

namespace bvl::cli {

namespace {

const CommandSyntax kJournal{
    "journal",
    "Usage: bvl journal [--roll-back | --keep] [DATABASE-DIR]\n",
    "A change that was cut short (a kill, a crash, a full disk) leaves its\n"
    "journal STOCK.JNL in DATABASE-DIR, and the next program rolls it back.\n"
    "When a file it touched has changed since, nothing is rolled back and the\n"
    "programs say so. Without an option this shows each file of the journal:\n"
    "as before the change, as the change left it, or changed since. Either\n"
    "option lets go of the journal. Status 0 when done, 1 when it fails.\n"
    "\n"
    "Options:\n"
    "      --roll-back  puts back every file that stands as the change left it\n"
    "                   and keeps the files changed since as they are\n"
    "      --keep       keeps every file as it stands\n"
    "  -h, --help       shows this help\n",
    {"--roll-back", "--keep"},
    0,
    1,
};

// The switch has no default, so a compiler can warn when a standing is added without a text.
const char* standingText(Standing standing) {
    switch (standing) {
        case Standing::AsBefore:
            return "as before the change";
        case Standing::AsTheChangeLeftIt:
            return "as the change left it";
        case Standing::ChangedSince:
            return "changed since";
    }
    return "";
}

// A journal cut short before its first record holds nothing to put back:
// it goes. True when it was such a journal.
bool removeEmptyJournal(Files& files, const std::filesystem::path& directory, std::ostream& out) {
    const std::string journal = std::string(kDatabasePrefix) + kJournalFile;
    if (!files.exists(journal) || !files.readAll(journal).empty()) return false;
    files.remove(journal);
    out << "bvl journal: " << directory.string() << ": " << kJournalFile
        << " is empty: it holds no change to roll back (a change whose journal could not "
           "be "
           "removed, or one cut short before its first record); removed\n";
    return true;
}

// Each file of the journal as it stands; true when one has changed since
// or the journal does not read whole.
bool showJournal(const LeftJournal& left, std::ostream& out) {
    if (left.damaged) out << "  " << kJournalFile << "  does not read whole\n";
    bool conflict = left.damaged;
    for (const auto& file : left.files) {
        out << "  " << file.name << "  " << standingText(file.standing) << "\n";
        conflict = conflict || file.standing == Standing::ChangedSince;
    }
    return conflict;
}

// What the next program does with the journal, when no option settles it.
void sayWhatComes(const LeftJournal& left, bool conflict, std::ostream& out) {
    if (left.done)
        out << "The change was done, only the journal was left: the next program that "
               "opens the database keeps it and lets the journal go.\n";
    else if (!conflict)
        out << "The next program that opens the database rolls the change back.\n";
    else
        out << "Nothing is rolled back while a file has changed since: 'bvl journal "
               "--roll-back' puts back the rest, 'bvl journal --keep' keeps every "
               "file as it stands.\n";
}

// Settles the journal as chosen, says so and keeps it in the history.
void settle(Files& files, const std::filesystem::path& directory, bool rollBack, std::ostream& out,
            const ChangeContext& changes) {
    settleJournal(files, kDatabasePrefix, rollBack);
    out << "bvl journal: " << directory.string() << ": "
        << (rollBack ? "every file that stood as the change left it put back"
                     : "every file kept as it stands")
        << "; the journal is let go of\n";
    HistoryRun history(changes.history, "bvl", directory.string());
    history.add(rollBack ? "journal of a change cut short rolled back, files changed since kept"
                         : "journal of a change cut short let go of, every file kept");
}

}  // namespace

int journalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const ChangeContext& changes) {
    const Parsed parsed = parseArguments(args, kJournal, out, err);
    if (!parsed.arguments) return parsed.status;
    const Arguments* split = &*parsed.arguments;
    const bool rollBack = split->has("--roll-back");
    const bool keep = split->has("--keep");
    if (rollBack && keep)
        return refuseArguments(kJournal, "--roll-back and --keep exclude each other", err);
    int status = kDone;
    const auto named =
        split->operands.empty() ? std::nullopt : std::optional<std::string>(split->operands[0]);
    const auto directory = databaseDirectory(named, "journal", err, status);
    if (!directory) return status;
    Files files({{'C', *directory}});
    try {
        DirectoryLock lock = files.lock(kDatabasePrefix, LockKind::Exclusive, files.lockWait());
        if (removeEmptyJournal(files, *directory, out)) return kDone;
        const auto left = leftJournal(files, kDatabasePrefix);
        if (!left) {
            out << "bvl journal: " << directory->string() << ": no change was cut short\n";
            return kDone;
        }
        const bool conflict = showJournal(*left, out);
        if (!rollBack && !keep)
            sayWhatComes(*left, conflict, out);
        else
            settle(files, *directory, rollBack, out, changes);
        return kDone;
    } catch (const FileError& error) {
        if (error.fault() == FileFault::InUse)
            err << "bvl journal: " << directory->string() << ": in use by another program\n";
        else
            err << "bvl journal: " << hostFileText(files, error)
                << (rollBack || keep ? "; the journal stays" : "") << "\n";
        return kFailed;
    }
}

}  // namespace bvl::cli
