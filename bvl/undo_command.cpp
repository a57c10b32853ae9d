// bvl undo: the database put back as it was before the last change that a
// program of the suite made to it, when its files still stand exactly as
// that change left them.
//
// The undo is a change of the database like any other: it takes the
// database's lock, keeps every file in the journal before it puts the file
// back, and is all or nothing. It is not kept as a change of its own: the
// kept change it put back is let go of, so the next undo goes further back.
// An undo cut short after its files were put back, but before the kept
// change was let go of, is recognised by the next one (every file stands as
// before that change) and passed over.
#include <memory>

#include "bvl_command.h"
#include "command_line.h"
#include "database.h"
#include "file_words.h"
#include "history.h"
#include "state_home.h"
#include "undo_store.h"

namespace bvl::cli {

namespace {

const CommandSyntax kUndo{
    "undo",
    "Usage: bvl undo [--dry-run] [DATABASE-DIR]\n",
    "Puts the database in DATABASE-DIR (by default the one CONFIG.DAT in the\n"
    "working directory names) back as it was before the last change that a\n"
    "program of the suite made to it: a BVLQT update, or a BVLXFER copy into\n"
    "it. Only when every file of that change still stands exactly as the\n"
    "change left it; otherwise nothing is put back and the first file that\n"
    "differs is named. Run it again to go further back; the last 10 changes\n"
    "of each database are kept.\n"
    "\n"
    "Options:\n"
    "      --dry-run  says what would be put back, and puts nothing back\n"
    "  -h, --help     shows this help\n",
    {"--dry-run"},
    0,
    1,
};

std::string describe(const KeptChange& change) {
    return change.program + "'s change of " + change.time;
}

// What putting a file back does, for the messages.
std::string putBackText(const KeptFile& file) {
    if (!file.before) return "removed (the change created it)";
    return "put back (" + file.before->substr(0, file.before->find(':')) + " bytes)";
}

// What the command is asked to do.
struct UndoRequest {
    bool dryRun = false;
    std::filesystem::path directory;  // the database's
    std::filesystem::path state;      // the state directory, where the undo store is
};

// The change to put back (the last of `kept`) and the old bytes of each of
// its files, read from the undo store before any file is put back.
struct UndoPlan {
    std::vector<KeptChange> kept;
    std::vector<std::optional<std::string>> befores;  // for each file of kept.back()
};

// The arguments and the database directory; nothing, with `status` set,
// when the command ends here.
std::optional<UndoRequest> parseUndo(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err, int& status) {
    const Parsed parsed = parseArguments(args, kUndo, out, err);
    status = parsed.status;
    if (!parsed.arguments) return std::nullopt;
    const Arguments& split = *parsed.arguments;
    UndoRequest request;
    request.dryRun = split.has("--dry-run");
    const auto named =
        split.operands.empty() ? std::nullopt : std::optional<std::string>(split.operands[0]);
    const auto directory = databaseDirectory(named, "undo", err, status);
    if (!directory) return std::nullopt;
    request.directory = *directory;
    return request;
}

// The kept changes of the database, oldest first, the one to put back last:
// an undo cut short before it let go of the change it put back is passed
// over (and let go of, unless this is a dry run). Nothing, with the reason
// told, when there is no change to put back, the newest kept change is
// damaged, its files are not as it left them, or the old bytes of one of
// them cannot be had.
std::optional<UndoPlan> planUndo(Files& files, UndoStore& store, const UndoRequest& request,
                                 std::ostream& err) {
    auto kept = store.changes(request.directory.string());
    // The newest change kept does not read whole (cut short, edited by
    // hand): an older one is never undone in its place.
    if (const auto newest = store.newestName(request.directory.string());
        newest && (kept.empty() || kept.back().id != *newest)) {
        err << "bvl undo: the newest kept change of " << request.directory.string() << " ("
            << (store.folderOf(request.directory.string()) / *newest).string()
            << ") is damaged; nothing put back (remove it to undo the changes before it)\n";
        return std::nullopt;
    }
    // An undo cut short before it let go of the change it put back.
    while (!kept.empty() && firstFileChanged(files, kDatabasePrefix, kept.back()) &&
           standsAsBefore(files, kDatabasePrefix, kept.back())) {
        if (!request.dryRun) {
            try {
                store.drop(kept.back());
            } catch (const FileError& error) {
                err << "bvl undo: " << error.what() << "\n";
                return std::nullopt;
            }
        }
        kept.pop_back();
    }
    if (kept.empty()) {
        err << "bvl undo: no change of " << request.directory.string() << " is kept to undo\n";
        return std::nullopt;
    }
    const KeptChange& last = kept.back();
    // Every change keeps STOCK.DIR first; without it the undo would not be
    // whole.
    if (last.files.empty() || last.files.front().name != "STOCK.DIR") {
        err << "bvl undo: the kept " << describe(last) << " is damaged; nothing put back\n";
        return std::nullopt;
    }
    if (const auto differs = firstFileChanged(files, kDatabasePrefix, last)) {
        err << "bvl undo: " << *differs << " is not as " << describe(last)
            << " left it (changed since); nothing put back\n";
        return std::nullopt;
    }
    // The old bytes of every file, before any is put back.
    std::vector<std::optional<std::string>> befores(last.files.size());
    for (size_t i = 0; i < last.files.size(); ++i)
        if (!store.before(files, kDatabasePrefix, last, last.files[i], befores[i])) {
            err << "bvl undo: the kept " << describe(last) << " is damaged (" << last.files[i].name
                << "); nothing put back\n";
            return std::nullopt;
        }
    return UndoPlan{std::move(kept), std::move(befores)};
}

void reportDryRun(const UndoRequest& request, const KeptChange& last, std::ostream& out) {
    out << "bvl undo would put " << request.directory.string() << " back as before "
        << describe(last) << ":\n";
    for (const auto& file : last.files)
        out << "  " << file.name << "  would be "
            << (file.before ? putBackText(file) : "removed (the change created it)") << "\n";
}

// What a failed undo left, once its rollback has run: the database as
// before the undo, or (the rollback cut short, by a full disk say) its
// journal, which the next program to open the database rolls back.
std::string journalStands(Files& files) {
    bool stays = true;
    try {
        stays = files.exists(std::string(kDatabasePrefix) + kJournalFile);
    } catch (const FileError&) {
        // Taken as staying: the safer of the two things to say.
    }
    return stays ? std::string("the database is restored when next used (its journal ") +
                       kJournalFile + " stays)"
                 : "nothing put back";
}

// Rolls the undo back after a step that failed; what that left.
std::string afterFailure(DatabaseChange& change) {
    Files& files = change.files();
    change.rollBack();
    return journalStands(files);
}

// Puts every file of the plan's change back and commits; the kept change is
// let go of once the undo is committed, while the lock is still held, so
// that no other change comes in between. Whether it was let go of; nothing, with the
// reason told, when the files could not be put back.
std::optional<bool> applyUndo(DatabaseChange& change, UndoStore& store, const UndoPlan& plan,
                              const UndoRequest& request, StateNote& note, std::ostream& err) {
    const KeptChange& last = plan.kept.back();
    for (size_t i = 0; i < last.files.size(); ++i) {
        if (const auto put = change.putFile(last.files[i].name, plan.befores[i]); !put) {
            const auto cause = faultCauseText(change.files(), put.error());
            const std::string failed = cause ? *cause : last.files[i].name + " cannot be written";
            err << "bvl undo: " << failed << "; " << afterFailure(change) << "\n";
            return std::nullopt;
        }
    }
    bool dropped = false;
    const auto committed = change.commit([&](Files&, const CommittedChange&) {
        try {
            store.drop(last);
            dropped = true;
        } catch (const FileError& error) {
            note.note(error.what());
        }
    });
    if (!committed) {
        err << "bvl undo: " << request.directory.string() << ": the files could not be put back; "
            << journalStands(change.files()) << "\n";
        return std::nullopt;
    }
    return dropped;
}

// What was put back, how many changes are left to undo, and the line of the
// history.
void reportUndo(const ChangeContext& changes, const UndoRequest& request,
                const std::vector<KeptChange>& kept, bool dropped, std::ostream& out) {
    const KeptChange& last = kept.back();
    out << "bvl undo: " << request.directory.string() << " put back as before " << describe(last)
        << ":\n";
    std::string names;
    for (const auto& file : last.files) {
        out << "  " << file.name << "  " << putBackText(file) << "\n";
        names += (names.empty() ? "" : ", ") + file.name;
    }
    if (kept.size() > 1)
        out << (kept.size() - 1) << " earlier change" << (kept.size() > 2 ? "s" : "")
            << " can still be undone.\n";
    HistoryRun history(changes.history, "bvl", request.directory.string());
    history.add("undo of " + describe(last) + ": put back " + names +
                (dropped ? "" : " (the kept change could not be let go of)"));
}

}  // namespace

int runUndo(Files& files, const std::filesystem::path& directory, bool dryRun, std::ostream& out,
            std::ostream& err, const ChangeContext& changes) {
    const auto state = stateDirectory();
    if (!state) {
        err << "bvl undo: no home directory (neither XDG_STATE_HOME nor HOME is set)\n";
        return kFailed;
    }
    const UndoRequest request{dryRun, directory, *state};
    UndoStore store(request.state);
    auto change = DatabaseChange::begin(files, kDatabasePrefix, "bvl", changes,
                                        DatabaseChange::NeedsDirectory::No);
    if (!change && change.error() == DatabaseFault::ChangedSince) {
        err << "bvl undo: " << request.directory.string() << ": "
            << journalConflict(files, kDatabasePrefix).value_or(kJournalFile)
            << " has changed since a change that was cut short, which is therefore not rolled "
               "back; nothing put back (see 'bvl journal')\n";
        return kFailed;
    }
    if (!change) {
        const auto cause = faultCauseText(files, change.error());
        if (cause && change.error() == DatabaseFault::DiskError)
            err << "bvl undo: " << *cause << journalLeftNote(files, change.error());
        else
            err << "bvl undo: " << request.directory.string()
                << (change.error() == DatabaseFault::InUse
                        ? std::string(": ") + faultText(DatabaseFault::InUse)
                        : std::string(": cannot be opened"));
        err << "; nothing put back\n";
        return kFailed;
    }
    const auto plan = planUndo(files, store, request, err);
    if (!plan) return kFailed;
    if (request.dryRun) {
        reportDryRun(request, plan->kept.back(), out);
        return kDone;
    }
    const auto dropped = applyUndo(*change, store, *plan, request, *changes.note, err);
    if (!dropped) return kFailed;
    reportUndo(changes, request, plan->kept, *dropped, out);
    return kDone;
}

int undoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const ChangeContext& changes, FileOperations* operations) {
    int status = kDone;
    const auto request = parseUndo(args, out, err, status);
    if (!request) return status;
    Files files({{'C', request->directory}});
    files.setOperations(operations);
    return runUndo(files, request->directory, request->dryRun, out, err, changes);
}

}  // namespace bvl::cli
