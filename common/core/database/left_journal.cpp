#include "left_journal.h"

#include <algorithm>

#include "database_fault.h"
#include "database_files.h"

namespace bvl {

JournalConflict::JournalConflict(std::string file)
    : FileError(FileFault::IoError, changedSinceText(file)), file_(std::move(file)) {}

namespace {

// A file's bytes now, none when it is not there.
std::optional<std::string> bytesNow(Files& files, std::string_view prefix,
                                    const std::string& name) {
    return bytesIfThere(files, std::string(prefix) + name);
}

// The journal's files and how each stands now; a conflict names the first
// file changed since (or the journal itself, when it does not read).
struct Examined {
    std::vector<JournalFile> files;
    std::vector<Standing> standings;
    std::optional<std::string> conflict;
    bool damaged = false;
    // The journal names the whole change (its last touch STOCK.DIR's save),
    // and every file stands as its last touch left it: the change was done,
    // only the journal's removal did not reach the disk.
    bool completed = false;
};

// With IfDone::PutBack a change found done is one to put back like any other.
std::optional<Examined> examineJournal(Files& files, std::string_view prefix,
                                       IfDone ifDone = IfDone::KeepTheChange) {
    // Mostly there is none: looked for without the cost of a failed read.
    if (!files.exists(std::string(prefix) + kJournalFile)) return std::nullopt;
    const auto bytes = bytesNow(files, prefix, kJournalFile);
    if (!bytes) return std::nullopt;
    Examined examined;
    const JournalRead read = readJournal(*bytes);
    auto named = journalFiles(read.records);
    if (read.damaged || !named) {
        examined.damaged = true;
        examined.conflict = kJournalFile;
        return examined;
    }
    examined.files = std::move(*named);
    bool completed = true;
    for (const auto& file : examined.files) {
        const auto now = bytesNow(files, prefix, file.before.name);
        completed = completed && standsAsLastLeft(file, now);
        Standing standing = standingOf(file, now);
        // A file replaced keeps its old bytes under its second name: they
        // must still be the ones the journal stamped.
        if (file.before.kind == JournalRecord::Stamped && standing != Standing::AsBefore) {
            const auto kept = bytesNow(files, prefix, journalLinkName(file.before.name));
            const bool inPlace = std::any_of(
                file.touches.begin(), file.touches.end(),
                [](const JournalRecord& t) { return t.kind == JournalRecord::Appended; });
            const bool keptWhole = kept && kept->size() == file.before.size &&
                                   contentDigest(*kept) == file.before.payload;
            if (!keptWhole && !inPlace) standing = Standing::ChangedSince;
        }
        examined.standings.push_back(standing);
        // A datablock is named rather than STOCK.DIR, which changes with it.
        if (standing == Standing::ChangedSince &&
            (!examined.conflict || *examined.conflict == kDirectoryFile))
            examined.conflict = file.before.name;
    }
    // Its second names may have gone before the journal: they are not needed.
    examined.completed = ifDone == IfDone::KeepTheChange && completed && endsWhole(read.records);
    if (examined.completed) examined.conflict.reset();
    return examined;
}

// Puts the file back as the journal's before record says.
void putBack(Files& files, std::string_view prefix, const JournalRecord& before) {
    const std::string name = std::string(prefix) + before.name;
    switch (before.kind) {
        case JournalRecord::Bytes:
            files.replace(name, before.payload);
            return;
        case JournalRecord::Absent:
            files.remove(name);
            return;
        case JournalRecord::Length:
            files.truncateAndAppend(name, before.size, "");
            return;
        case JournalRecord::Stamped: {
            // Renamed back only when the second name holds the bytes the
            // record stamped: one a crash left from an earlier change is not
            // this file's.
            const std::string kept = std::string(prefix) + journalLinkName(before.name);
            const auto keptBytes = bytesIfThere(files, kept);
            if (keptBytes && keptBytes->size() == before.size &&
                contentDigest(*keptBytes) == before.payload)
                files.renameOver(kept, name);
            else
                files.truncateAndAppend(name, before.size, "");
            return;
        }
        default:
            return;
    }
}

// The second names of the files a change replaced, once they are not needed.
void removeKeptLinks(Files& files, std::string_view prefix, const std::vector<JournalFile>& kept) {
    for (const auto& file : kept)
        if (file.before.kind == JournalRecord::Stamped)
            files.remove(std::string(prefix) + journalLinkName(file.before.name));
}

// The temporary file of a replace that the interrupted change was writing
// goes with the change.
void removeLeftTemporariesOf(Files& files, std::string_view prefix) {
    try {
        files.removeLeftTemporaries(prefix);
    } catch (const FileError&) {
        // Nothing is lost: a temporary is never a file of the database, and
        // the next change's rollback or replace takes it away.
    }
}

}  // namespace

bool rollBackLeftJournal(Files& files, std::string_view prefix, IfDone ifDone) {
    const auto examined = examineJournal(files, prefix, ifDone);
    if (!examined) return false;
    // Every file is checked before any is put back: a conflict leaves the
    // journal and the files as they are.
    if (examined->conflict) throw JournalConflict(*examined->conflict);
    if (!examined->completed)
        for (size_t i = 0; i < examined->files.size(); ++i)
            if (examined->standings[i] != Standing::AsBefore)
                putBack(files, prefix, examined->files[i].before);
    files.remove(std::string(prefix) + kJournalFile);
    removeKeptLinks(files, prefix, examined->files);
    removeLeftTemporariesOf(files, prefix);
    return !examined->completed && !examined->files.empty();
}

std::optional<LeftJournal> leftJournal(Files& files, std::string_view prefix) {
    const auto examined = examineJournal(files, prefix);
    if (!examined) return std::nullopt;
    LeftJournal left;
    left.damaged = examined->damaged;
    left.done = examined->completed;
    for (size_t i = 0; i < examined->files.size(); ++i)
        left.files.push_back({examined->files[i].before.name, examined->standings[i]});
    return left;
}

std::optional<std::string> journalConflict(Files& files, std::string_view prefix) {
    try {
        const auto examined = examineJournal(files, prefix);
        if (examined) return examined->conflict;
    } catch (const FileError&) {
        // Only a name for a message is asked for: a journal or file that
        // cannot be read names none, and the caller's own fault stands.
    }
    return std::nullopt;
}

namespace {

// Whether a file the change made holds the old bytes of another file of the
// journal that stays as it is (changed since): the change copied them there
// (a rename made as a copy and a removal), and they may be the only copy
// left, so the file is kept.
bool holdsOldBytesKeptNowhereElse(Files& files, std::string_view prefix, const Examined& examined,
                                  size_t made) {
    if (examined.files[made].before.kind != JournalRecord::Absent) return false;
    const auto now = bytesNow(files, prefix, examined.files[made].before.name);
    if (!now) return false;
    for (size_t j = 0; j < examined.files.size(); ++j) {
        if (j == made || examined.standings[j] != Standing::ChangedSince) continue;
        const JournalRecord& old = examined.files[j].before;
        if (old.kind == JournalRecord::Bytes && old.payload == *now) return true;
        if ((old.kind == JournalRecord::Stamped || old.kind == JournalRecord::Length) &&
            old.size == now->size() && old.payload == contentDigest(*now))
            return true;
    }
    return false;
}

}  // namespace

void settleJournal(Files& files, std::string_view prefix, bool rollBackTheRest) {
    const auto examined = examineJournal(files, prefix);
    if (!examined) return;
    if (rollBackTheRest && !examined->damaged) {
        for (size_t i = 0; i < examined->files.size(); ++i)
            if (examined->standings[i] == Standing::AsTheChangeLeftIt &&
                !holdsOldBytesKeptNowhereElse(files, prefix, *examined, i))
                putBack(files, prefix, examined->files[i].before);
    }
    files.remove(std::string(prefix) + kJournalFile);
    removeKeptLinks(files, prefix, examined->files);
    removeLeftTemporariesOf(files, prefix);
}

}  // namespace bvl
