// A change's begin, rehearsal, commit and rollback: the arrows of its state
// diagram (database.h).
#include <cassert>

#include "change_state.h"
#include "left_journal.h"

namespace bvl {

DatabaseChange::DatabaseChange(std::unique_ptr<State> state) : state_(std::move(state)) {}
DatabaseChange::DatabaseChange(DatabaseChange&&) noexcept = default;

DatabaseChange::~DatabaseChange() {
    if (state_ && state_->phase != Phase::Ended) rollBack();
}

Result<DatabaseChange, DatabaseFault> DatabaseChange::begin(Files& files, std::string prefix,
                                                            std::string program,
                                                            const ChangeContext& context,
                                                            NeedsDirectory needs) {
    try {
        auto state = std::make_unique<State>(State{.files = files,
                                                   .prefix = prefix,
                                                   .program = std::move(program),
                                                   .observer = context.observer});
        state->lock = files.lock(prefix, LockKind::Exclusive, files.lockWait());
        rollBackLeftJournal(files, prefix);
        state->directoryBytes = bytesIfThere(files, prefix + kDirectoryFile);
        if (needs == NeedsDirectory::Yes) {
            if (!state->directoryBytes) return DatabaseFault::NotFound;
            auto directory = parseDirectory(*state->directoryBytes);
            if (!directory) return DatabaseFault::Damaged;
            state->directory = std::move(*directory);
        }
        return DatabaseChange(std::move(state));
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

const std::string& DatabaseChange::prefix() const {
    return state_->prefix;
}

Files& DatabaseChange::files() const {
    return state_->files;
}

StockDirectory& DatabaseChange::directory() {
    return state_->directory;
}

void DatabaseChange::rehearse(const std::function<void()>& work) {
    State& s = *state_;
    if (s.phase != Phase::Open || s.rehearsing) return;
    const StockDirectory before = s.directory;
    s.rehearsing = true;
    s.rehearsed.clear();
    s.rehearsedTouches.clear();
    s.rehearsedReplaces.clear();
    s.nextRehearsed = 0;
    // What the rehearsal left of each file stays, for the work to take up
    // what was worked out from the same bytes.
    auto end = [&] {
        s.rehearsing = false;
        s.directory = before;
        ++s.checks;  // the work checks again what the rehearsal read
    };
    try {
        work();
    } catch (...) {
        end();
        s.rehearsed.clear();
        s.rehearsedTouches.clear();
        s.rehearsedReplaces.clear();
        throw;
    }
    end();
}

Result<Done, DatabaseFault> DatabaseChange::run(
    const std::function<Result<Done, DatabaseFault>()>& work) {
    // The commit's save is rehearsed after the work: the journal's first
    // records then name the whole change.
    rehearse([&] {
        if (work()) static_cast<void>(saveDirectory());
    });
    return work();
}

std::optional<DirectoryEntry> DatabaseChange::flushAppends() {
    State& s = *state_;
    // Those after a failure are closed unflushed: the change goes back.
    auto appended = std::move(s.unflushed);
    s.unflushed.clear();
    for (auto& [entry, file] : appended) try {
            s.files.flushWritten(file);
        } catch (const FileError&) {
            return entry;
        }
    return std::nullopt;
}

// The commit's save of STOCK.DIR, the appends flushed first; nothing to save
// when the change touched nothing and left the directory as it found it.
Result<Done, DatabaseFault> DatabaseChange::saveForCommit() {
    State& s = *state_;
    if (!s.unflushed.empty() && flushAppends()) return DatabaseFault::DiskError;
    assert(s.phase != Phase::Ended && "a change committed after its end");
    if (s.directoryPut) return Done{};
    const bool unchanged =
        s.kept.empty() && s.directoryBytes && directoryText(s.directory) == *s.directoryBytes;
    if (unchanged) return Done{};
    // A torn journal takes no record, not even the save's.
    if (s.phase == Phase::Open || s.phase == Phase::Journaled) s.enter(Phase::Committing);
    return saveDirectory();
}

// Every rename of the change reaches the disk, then the journal goes. The
// directory's names as its flush found them, for the second names to go
// (none when it was not flushed here); the fault when the change must go back.
Result<std::optional<std::vector<std::string>>, DatabaseFault>
DatabaseChange::State::removeJournal() {
    std::optional<std::vector<std::string>> listed;
    // A flush that fails is a write that failed, and the change goes back.
    try {
        if (directoryUnflushed) listed = files.flushDirectory(prefix);
        directoryUnflushed = false;
    } catch (const FileError&) {
        return DatabaseFault::DiskError;
    }
    try {
        // The removal of a journal that ends whole is not flushed: should it
        // not reach the disk, the journal found again names a change wholly
        // done, and is only removed then.
        files.remove(prefix + kJournalFile, !journalEndsWhole, true);
    } catch (const FileError&) {
        // The journal's name gone and only the flush after it failed: every
        // file of the change is on the disk already, so the change is done.
        // Otherwise an empty journal rolls nothing back; when not even that
        // can be written, the change is undone now rather than by surprise
        // later.
        if (files.exists(prefix + kJournalFile)) {
            try {
                files.replace(prefix + kJournalFile, "");
            } catch (const FileError&) {
                return DatabaseFault::DiskError;
            }
        }
    }
    return listed;
}

// The observer comes before the old bytes kept under second names go, so
// that it can keep them by a link of its own.
void DatabaseChange::State::tellObserver(const ChangeObserver& instead) {
    const ChangeObserver& told = instead ? instead : observer;
    if (!told || kept.empty()) return;
    // The old bytes are not needed by the change any more: they move.
    std::vector<FileImage> images;
    for (auto& file : kept) {
        if (!file.touched) continue;
        FileImage image = std::move(file.image);
        file.image.name = image.name;
        images.push_back(std::move(image));
    }
    CommittedChange done{files.directoryOf(prefix), prefix, program, std::move(images)};
    told(files, done);
}

// The old bytes kept under second names are not needed any more, and
// neither are those a crash left before: with no journal, every such name
// goes, found in one look at the directory (the flush's, which the change's
// lock kept as it was). Not flushed one by one: a crash may leave them as
// well just before; the next commit removes them then.
void DatabaseChange::State::removeSecondNames(std::optional<std::vector<std::string>> listed) {
    if (!listed) try {
            listed = entryNames(files.directoryOf(prefix));
        } catch (const FileError&) {
            // Nothing is lost: a second name left is only space, and the
            // next commit's look at the directory takes it away.
            listed.emplace();
        }
    for (const auto& link : journalLinksAmong(std::move(*listed))) try {
            files.remove(prefix + link, false, true);
        } catch (const FileError&) {
            // As above: the name stays for the next commit to remove.
        }
}

Result<Done, DatabaseFault> DatabaseChange::commit(const ChangeObserver& instead) {
    State& s = *state_;
    if (s.rehearsing) return DatabaseFault::Unwritable;
    if (auto saved = saveForCommit(); !saved) {
        rollBack();
        return saved.error();
    }
    std::optional<std::vector<std::string>> listed;
    if (s.journalMayBeOnDisk()) {
        auto removed = s.removeJournal();
        if (!removed) {
            rollBack();
            return DatabaseFault::DiskError;
        }
        listed = std::move(*removed);
    }
    s.tellObserver(instead);
    s.removeSecondNames(std::move(listed));
    s.ahead.clear();
    s.enter(Phase::Ended);
    s.lock = DirectoryLock();
    return Done{};
}

void DatabaseChange::rollBack() {
    State& s = *state_;
    if (s.phase == Phase::Ended || s.rehearsing) return;
    s.unflushed.clear();
    s.ahead.clear();
    const bool journaled = s.journalMayBeOnDisk();
    s.enter(Phase::Ended);
    if (journaled) {
        try {
            // Put back, even when every touch was done: the change is not.
            rollBackLeftJournal(s.files, s.prefix, IfDone::PutBack);
            // A second name made for a touch whose record could not be
            // written: the file was never touched.
            for (const auto& link : s.links)
                if (s.files.exists(s.prefix + link)) s.files.remove(s.prefix + link);
        } catch (const FileError&) {
            // Nothing is lost: the journal stays, and the next program to
            // open the database rolls the change back.
        }
    }
    s.lock = DirectoryLock();
}

}  // namespace bvl
