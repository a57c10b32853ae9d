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
#include "history.h"
#include "platform/state_home.h"
#include "undo_store.h"

namespace bvl::cli {

namespace {

const CommandSpec kUndo{
    "undo",
    "usage: bvl undo [--dry-run] [DATABASE-DIR]\n",
    "Puts the database in DATABASE-DIR (by default the one CONFIG.DAT in the\n"
    "working directory names) back as it was before the last change that a\n"
    "program of the suite made to it: a BVLQT update, or a BVLXFER copy into\n"
    "it. Only when every file of that change still stands exactly as the\n"
    "change left it; otherwise nothing is put back and the first file that\n"
    "differs is named. Run it again to go further back; the last 10 changes\n"
    "of each database are kept. --dry-run says what would be put back.\n",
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

}  // namespace

int undoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Parsed parsed = parseArguments(args, kUndo, out, err);
    if (!parsed.arguments) return parsed.status;
    const Arguments& split = *parsed.arguments;
    const bool dryRun = split.has("--dry-run");
    int status = kDone;
    const auto named =
        split.operands.empty() ? std::nullopt : std::optional<std::string>(split.operands[0]);
    const auto directory = databaseDirectory(named, "undo", err, status);
    if (!directory) return status;
    const auto state = stateDirectory();
    if (!state) {
        err << "bvl undo: no home directory (neither XDG_STATE_HOME nor HOME is set)\n";
        return kFailed;
    }
    UndoStore store(*state);
    Files files({{'C', *directory}});
    auto change =
        DatabaseChange::begin(files, kDatabasePrefix, "bvl", DatabaseChange::NeedsDirectory::No);
    if (!change && change.error() == DatabaseFault::ChangedSince) {
        err << "bvl undo: " << directory->string() << ": "
            << journalConflict(files, kDatabasePrefix).value_or(kJournalFile)
            << " has changed since a change that was cut short, which is therefore not rolled "
               "back; nothing put back (see 'bvl journal')\n";
        return kFailed;
    }
    if (!change) {
        err << "bvl undo: " << directory->string()
            << (change.error() == DatabaseFault::InUse ? ": in use by another program"
                                                       : ": cannot be opened")
            << "; nothing put back\n";
        return kFailed;
    }

    auto kept = store.changes(directory->string());
    // The newest change kept does not read whole (cut short, edited by
    // hand): an older one is never undone in its place.
    if (const auto newest = store.newestName(directory->string());
        newest && (kept.empty() || kept.back().id != *newest)) {
        err << "bvl undo: the newest kept change of " << directory->string() << " ("
            << (store.folderOf(directory->string()) / *newest).string()
            << ") is damaged; nothing put back (remove it to undo the changes before it)\n";
        return kFailed;
    }
    // An undo cut short before it let go of the change it put back.
    while (!kept.empty() && firstFileChanged(files, kDatabasePrefix, kept.back()) &&
           standsAsBefore(files, kDatabasePrefix, kept.back())) {
        if (!dryRun) {
            try {
                store.drop(kept.back());
            } catch (const FileError& error) {
                err << "bvl undo: " << error.what() << "\n";
                return kFailed;
            }
        }
        kept.pop_back();
    }
    if (kept.empty()) {
        err << "bvl undo: no change of " << directory->string() << " is kept to undo\n";
        return kFailed;
    }
    const KeptChange& last = kept.back();
    // Every change keeps STOCK.DIR first; without it the undo would not be
    // whole.
    if (last.files.empty() || last.files.front().name != "STOCK.DIR") {
        err << "bvl undo: the kept " << describe(last) << " is damaged; nothing put back\n";
        return kFailed;
    }
    if (const auto differs = firstFileChanged(files, kDatabasePrefix, last)) {
        err << "bvl undo: " << *differs << " is not as " << describe(last)
            << " left it (changed since); nothing put back\n";
        return kFailed;
    }
    // The old bytes of every file, before any is put back.
    std::vector<std::optional<std::string>> befores(last.files.size());
    for (size_t i = 0; i < last.files.size(); ++i)
        if (!store.before(files, kDatabasePrefix, last, last.files[i], befores[i])) {
            err << "bvl undo: the kept " << describe(last) << " is damaged (" << last.files[i].name
                << "); nothing put back\n";
            return kFailed;
        }
    if (dryRun) {
        out << "bvl undo would put " << directory->string() << " back as before " << describe(last)
            << ":\n";
        for (const auto& file : last.files)
            out << "  " << file.name << "  would be "
                << (file.before ? putBackText(file) : "removed (the change created it)") << "\n";
        return kDone;
    }
    for (size_t i = 0; i < last.files.size(); ++i) {
        if (!change->putFile(last.files[i].name, befores[i])) {
            change->rollBack();
            err << "bvl undo: " << last.files[i].name << " cannot be written; nothing put back\n";
            return kFailed;
        }
    }
    // Let go of the kept change once the undo is committed, while the lock
    // is still held, so that no other change comes in between.
    bool dropped = false;
    setChangeObserver([&](Files&, const CommittedChange&) {
        try {
            store.drop(last);
            dropped = true;
        } catch (const FileError& error) {
            noteStateProblem(error.what());
        }
    });
    const auto committed = change->commit();
    setChangeObserver(nullptr);
    if (!committed) {
        err << "bvl undo: " << directory->string()
            << ": the files could not be put back; nothing put back\n";
        return kFailed;
    }
    out << "bvl undo: " << directory->string() << " put back as before " << describe(last) << ":\n";
    std::string names;
    for (const auto& file : last.files) {
        out << "  " << file.name << "  " << putBackText(file) << "\n";
        names += (names.empty() ? "" : ", ") + file.name;
    }
    if (kept.size() > 1)
        out << (kept.size() - 1) << " earlier change" << (kept.size() > 2 ? "s" : "")
            << " can still be undone.\n";
    HistoryRun history("bvl", directory->string());
    history.add("undo of " + describe(last) + ": put back " + names +
                (dropped ? "" : " (the kept change could not be let go of)"));
    return kDone;
}

}  // namespace bvl::cli
