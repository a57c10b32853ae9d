#include "database.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "database_files.h"
#include "descriptors.h"

namespace bvl {

namespace {

constexpr const char* kDirectoryFile = "STOCK.DIR";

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

// `doneKept`: a change found done is told as such (otherwise it is one to
// put back like any other).
std::optional<Examined> examineJournal(Files& files, std::string_view prefix,
                                       bool doneKept = true) {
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
    examined.completed = doneKept && completed && endsWhole(read.records);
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
    }
}

}  // namespace

DatabaseFault databaseFaultOf(const FileError& error) {
    noteFaultCause(error);
    if (dynamic_cast<const JournalConflict*>(&error)) return DatabaseFault::ChangedSince;
    return databaseFaultOf(error.fault());
}

bool rollBackJournal(Files& files, std::string_view prefix, bool keepDone) {
    const auto examined = examineJournal(files, prefix, keepDone);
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

namespace {

// STOCK.DIR as it is on disk now.
Result<StockDirectory, DatabaseFault> directoryOnDisk(Files& files, std::string_view prefix) {
    try {
        auto directory = parseDirectory(files.readAll(std::string(prefix) + kDirectoryFile));
        if (!directory) return DatabaseFault::Damaged;
        return std::move(*directory);
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

}  // namespace

Result<StockDirectory, DatabaseFault> readDirectory(Files& files, std::string_view prefix) {
    try {
        // No wait: while another program works on the database, STOCK.DIR
        // as it stands (always whole: it is replaced by rename) is shown.
        if (files.exists(std::string(prefix) + kJournalFile)) {
            DirectoryLock lock =
                files.lock(prefix, LockKind::Exclusive, std::chrono::milliseconds(0));
            rollBackJournal(files, prefix);
        }
    } catch (const JournalConflict&) {
        return DatabaseFault::ChangedSince;
    } catch (const FileError&) {
    }
    return directoryOnDisk(files, prefix);
}

Result<DatabaseReading, DatabaseFault> DatabaseReading::open(Files& files, std::string prefix) {
    try {
        DirectoryLock lock = files.lock(prefix, LockKind::Shared, files.lockWait());
        // A journal under a shared lock is one that no change is writing: it
        // is rolled back under the exclusive lock, then reading goes on.
        if (files.exists(prefix + kJournalFile)) {
            lock = DirectoryLock();
            lock = files.lock(prefix, LockKind::Exclusive, files.lockWait());
            rollBackJournal(files, prefix);
            lock.share();
        }
        return DatabaseReading(files, std::move(prefix), std::move(lock));
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<StockDirectory, DatabaseFault> DatabaseReading::directory() const {
    return directoryOnDisk(*files_, prefix_);
}

// What the change knows of a file it has kept in the journal.
struct JournaledFile {
    FileImage image;             // its bytes before the change, once touched
    JournalRecord::Kind before;  // how the journal puts it back
    bool touched = false;        // the change has come to it
    // Stamped: the size and digest the first records gave it.
    std::uint64_t stampedSize = 0;
    std::string stampedDigest = {};
};

// How many files a change may hold open for writes whose flushes come
// later: well within what the process may open.
size_t heldOpenLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 4;
    if (limit.rlim_cur == RLIM_INFINITY) return 256;
    const auto half = static_cast<size_t>(limit.rlim_cur / 2);
    return half > 20 ? std::min<size_t>(half - 16, 256) : 4;
}

// The size above which a file read (or rehearsed) is held only until the
// next such one.
constexpr size_t kHeldLargeBytes = 1 << 20;

// A datablock file as the change has read it under its lock, or as its own
// write left it.
struct SeenFile {
    std::string stored;  // its name as it stands in the directory
    NameLookup lookup = NameLookup::Full;
    std::string bytes;
    // As it was read; none for the change's own write, whose file is read
    // again before another touch.
    std::optional<FileIdentity> identity;
    std::filesystem::path host;  // where it was read
    // The check of the file (State::checks) that last found it as `bytes`.
    std::uint64_t checkedAt = 0;
    // Worked out from `bytes` once: the plan of adding quotes to it for an
    // entry.
    struct Planned {
        DirectoryEntry entry;
        std::vector<QuoteRecord> quotes;
        AppendPlan plan;
    };
    std::shared_ptr<const Planned> planned = {};
    // Its header (none: it does not read), and its newest quotes for a count
    // of quotes held, each read once.
    std::shared_ptr<const std::optional<DatablockHeader>> header = {};
    struct Newest {
        int quoteCount;
        size_t count;
        std::optional<std::vector<QuoteRecord>> quotes;
    };
    std::shared_ptr<const Newest> newest = {};
    std::string digest = {};  // of `bytes`, once asked for

    // Takes up what was worked out from the same bytes elsewhere.
    void takeUpWorked(const SeenFile& other) {
        if (other.bytes != bytes) return;
        planned = other.planned;
        header = other.header;
        newest = other.newest;
        if (digest.empty()) digest = other.digest;
    }

    const std::string& bytesDigest() {
        if (digest.empty()) digest = contentDigest(bytes);
        return digest;
    }
};

namespace {

// Makes room for a file of `incoming` bytes among those held: one over
// kHeldLargeBytes lets go of any other such.
void holdAtMostOneLarge(std::map<std::string, SeenFile>& held, size_t incoming) {
    if (incoming > kHeldLargeBytes)
        std::erase_if(held,
                      [](const auto& file) { return file.second.bytes.size() > kHeldLargeBytes; });
}

}  // namespace

struct DatabaseChange::State {
    Files& files;
    std::string prefix;
    std::string program;
    ChangeObserver observer = {};  // told of the change once it is committed
    DirectoryLock lock = {};
    std::optional<std::string> directoryBytes = {};  // STOCK.DIR as the change found it
    StockDirectory directory = {};
    std::vector<JournaledFile> kept = {};  // the files of the journal, in order
    std::vector<std::string> links = {};   // the second names made for old bytes
    std::uint64_t journalSize = 0;         // the whole records on disk, heading included
    Phase phase = Phase::Open;
    bool directoryPut = false;  // putFile wrote STOCK.DIR
    bool planEvery = false;     // the plan names every datablock (an update)
    // A file was replaced and its directory not flushed since.
    bool directoryUnflushed = false;
    // The datablocks appended to and not flushed yet, with their entries.
    std::vector<std::pair<DirectoryEntry, Files::Unflushed>> unflushed = {};
    // How many files written ahead or unflushed the change holds open at once.
    size_t mostHeldOpen = heldOpenLimit();
    // A replace as rehearsed: the name and lookup it is made by, its bytes.
    struct Replace {
        std::string dosName;
        NameLookup lookup;
        std::string bytes;
    };
    // The first replace rehearsed of each file, by its name in the directory.
    std::map<std::string, Replace> rehearsedReplaces = {};
    // Those replaces written ahead of the journal's first flush, so that
    // their flushes find their bytes on the disk; or the fault of the write.
    struct Ahead {
        Replace made;
        Files::PreparedReplace prepared;
        std::optional<FileError> failed;
    };
    std::map<std::string, Ahead> ahead = {};

    size_t heldOpen() const {
        size_t open = unflushed.size();
        for (const auto& [name, written] : ahead) open += written.prepared.held() ? 1 : 0;
        return open;
    }
    void prepareAhead() {
        for (auto& [name, replace] : rehearsedReplaces) {
            // Those beyond what may be held open are written at their turn.
            if (heldOpen() >= mostHeldOpen) break;
            Ahead written{std::move(replace), {}, std::nullopt};
            try {
                written.prepared = files.prepareReplace(written.made.dosName, written.made.bytes,
                                                        written.made.lookup);
            } catch (const FileError& error) {
                // The file's own write failed: told at its turn.
                written.failed = error;
            }
            ahead.emplace(name, std::move(written));
        }
        rehearsedReplaces.clear();
    }
    // Replaces the file `stored` names, by its replace written ahead when
    // that one holds these bytes for the same file (a write of them that
    // failed fails here).
    void replace(const std::string& stored, const std::string& dosName, std::string_view bytes,
                 NameLookup lookup, DirectoryFlush flush) {
        if (auto it = ahead.find(stored); it != ahead.end()) {
            Ahead written = std::move(it->second);
            ahead.erase(it);
            const bool same = written.made.bytes == bytes && written.made.dosName == dosName &&
                              written.made.lookup == lookup;
            if (same && written.failed) throw *written.failed;
            if (same && files.completeReplace(written.prepared, dosName, lookup, flush)) return;
        }
        files.replace(dosName, bytes, lookup, flush);
    }
    // The last datablock written and its bytes.
    std::optional<std::pair<Datablock, std::string>> formatted = {};
    // The datablock files read, by their DOS name (and how it is looked up).
    std::map<std::string, SeenFile> seen = {};
    // While rehearsing: the files as the rehearsed steps would leave them.
    bool rehearsing = false;
    int lastCutBack = 0;  // of the last appendQuotes
    std::map<std::string, SeenFile> rehearsed = {};
    // The touches rehearsed, in order; once journaled, those before
    // nextRehearsed have been done.
    std::vector<JournalRecord> rehearsedTouches = {};
    bool rehearsalJournaled = false;
    size_t nextRehearsed = 0;
    // The journal ends with a Whole record after the touches rehearsed: a
    // change that does them all as rehearsed is done once they are.
    bool journalEndsWhole = false;

    // Counts the times the files the change has seen must be checked again:
    // when its work begins after a rehearsal.
    std::uint64_t checks = 1;

    // Whether the file is read to be touched (checked against the disk each
    // time) or only read (checked once for each count of `checks`).
    enum class SeenFor { Reading, Touching };
    SeenFile& seenDatablock(const DirectoryEntry& entry, SeenFor why);
    Result<SeenFile*, DatabaseFault> datablockSeen(size_t position);

    bool journalMayBeOnDisk() const { return phase != Phase::Open && phase != Phase::Ended; }
};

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
        rollBackJournal(files, prefix);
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

std::string fileStamp(std::string_view bytes) {
    return std::to_string(bytes.size()) + ":" + contentDigest(bytes);
}

namespace {

std::string digestOf(std::string_view bytes) {
    return contentDigest(bytes);
}

JournalRecord replacedBy(const std::string& name, std::string_view bytes) {
    return {JournalRecord::Replaced, name, bytes.size(), digestOf(bytes)};
}

}  // namespace

namespace {

// The name under which the entry's datablock file stands in the directory,
// or the full name for a file still to be made.
std::string storedDatablockName(Files& files, const std::string& prefix,
                                const StockDirectory& directory, const DirectoryEntry& entry,
                                NameLookup& lookup) {
    const std::string full = datablockFileName("", entry.ticker, entry.period).value();
    lookup = datablockLookup(directory, entry);
    if (files.exists(prefix + full, lookup)) return files.storedName(prefix + full, lookup);
    lookup = NameLookup::Full;
    return full;
}

std::string seenKey(const std::string& prefix, const DirectoryEntry& entry, NameLookup lookup) {
    std::string key = prefix + datablockFileName("", entry.ticker, entry.period).value();
    if (lookup == NameLookup::AlsoEightCharacter) key += '\t';
    return key;
}

}  // namespace

// The entry's datablock file as it stands now: the bytes read before when its
// identity shows it unchanged since, read again otherwise. Only read, a file
// checked since the work began is not checked again; to be touched, it is,
// right before the touch. Throws FileError (NotFound for a file that is not
// there).
SeenFile& DatabaseChange::State::seenDatablock(const DirectoryEntry& entry, SeenFor why) {
    State& s = *this;
    const NameLookup asked = datablockLookup(s.directory, entry);
    const std::string key = seenKey(s.prefix, entry, asked);
    if (s.rehearsing)
        if (auto it = s.rehearsed.find(key); it != s.rehearsed.end()) return it->second;
    if (auto it = s.seen.find(key); it != s.seen.end()) {
        SeenFile& seen = it->second;
        // A rehearsal takes the files as read: what it works out is checked
        // where the work itself reads them.
        if (s.rehearsing) return seen;
        if (why == SeenFor::Reading && seen.checkedAt == s.checks) return seen;
        if (seen.identity) {
            const auto now = Files::identityAt(seen.host);
            if (now && *now == *seen.identity) {
                seen.checkedAt = s.checks;
                return seen;
            }
        }
        s.seen.erase(it);
    }
    SeenFile file;
    file.lookup = asked;
    file.host = s.files.resolveExisting(
        s.prefix + datablockFileName("", entry.ticker, entry.period).value(), asked);
    file.stored = file.host.filename().string();
    FileIdentity identity;
    file.bytes = s.files.readAllAt(file.host, s.prefix + file.stored, identity);
    file.identity = identity;
    file.checkedAt = s.checks;
    // A datablock is a few kilobytes; a damaged one may be many megabytes,
    // and only one such is held at a time.
    holdAtMostOneLarge(s.seen, file.bytes.size());
    return s.seen[key] = std::move(file);
}

namespace {

FileImage imageOf(std::string name, std::optional<std::string> before) {
    FileImage image;
    image.name = std::move(name);
    image.before = std::move(before);
    return image;
}

// What the touch makes of the file, for the observer: its stamp, and whether
// its old bytes are still its first ones (only appended to).
void noteAfter(JournaledFile& file, const JournalRecord& touch,
               const std::optional<std::string>* now, bool firstTouch) {
    FileImage& image = file.image;
    const bool wasAppendedOnly = firstTouch || image.appendedOnly;
    image.appendedOnly = false;
    switch (touch.kind) {
        case JournalRecord::Replaced:
            image.after = std::to_string(touch.size) + ":" + touch.payload;
            return;
        case JournalRecord::Appended: {
            if (!now || !*now || (*now)->size() < touch.size ||
                touch.payload.size() < kContentDigestSize) {
                image.after.reset();
                return;
            }
            std::string after = (*now)->substr(0, touch.size);
            after.append(touch.payload, kContentDigestSize);
            image.after = fileStamp(after);
            image.appendedOnly =
                wasAppendedOnly && image.before && touch.size >= image.before->size();
            return;
        }
        default:
            image.after.reset();
            return;
    }
}

}  // namespace

// The journal's records for a touch of `name`, appended whole before the
// file is touched. The first append plans the change: STOCK.DIR's bytes, and
// for every datablock file of the directory its size and digest (or that it
// is not there), flushed, so that a datablock only appended to
// needs nothing more, and one replaced or removed only a second name for its
// old bytes (a hard link, made before the touch). Where neither does (a file
// the plan does not name, no link), its old bytes go into the journal,
// flushed. The touches rehearsed go in with the first records; a touch that
// was not rehearsed adds what it makes of the file, flushed before the touch
// (as is a second name, by the directory's flush): a power cut never leaves
// a touch on the disk without what puts it back. `now` gives the file's
// bytes as the caller read them, when it did. An append that fails is cut back to the
// last whole record and the fault given back: the file must not be touched.
Result<Done, DatabaseFault> DatabaseChange::keep(const std::string& name, JournalRecord touch,
                                                 const std::optional<std::string>* now,
                                                 std::optional<std::uint64_t> appendedAfter,
                                                 std::string_view nowDigest) {
    State& s = *state_;
    if (s.phase == Phase::Torn) return DatabaseFault::DiskError;
    // Put back as they were when the append fails.
    std::vector<JournaledFile>& kept = s.kept;
    const size_t keptBefore = kept.size();
    std::optional<std::pair<size_t, JournaledFile>> was;
    const bool rehearsalJournaled = s.rehearsalJournaled;
    const size_t nextRehearsed = s.nextRehearsed;
    auto undoKept = [&] {
        kept.resize(keptBefore, JournaledFile{{}, JournalRecord::Absent, false});
        if (was) kept[was->first] = std::move(was->second);
        s.rehearsalJournaled = rehearsalJournaled;
        s.nextRehearsed = nextRehearsed;
    };
    try {
        auto keptFile = [&](const std::string& n) -> JournaledFile* {
            for (auto& file : kept)
                if (file.image.name == n) return &file;
            return nullptr;
        };
        std::string bytes;
        // A second name made for the old bytes, to reach the disk before the touch.
        bool linkMade = false;
        auto keepBytes = [&](const std::string& n, const std::optional<std::string>& old) {
            const auto kind = old ? JournalRecord::Bytes : JournalRecord::Absent;
            bytes += journalRecordBytes({kind, n, 0, old ? *old : std::string()});
            return kind;
        };
        if (kept.empty()) {
            const auto kind = keepBytes(kDirectoryFile, s.directoryBytes);
            kept.push_back({imageOf(kDirectoryFile, s.directoryBytes), kind, true});
            // An update plans every datablock; a change of one file, that one.
            for (const auto& entry : s.directory.entries) {
                if (!s.planEvery) break;
                if (!datablockFileName("", entry.ticker, entry.period)) continue;
                std::string n;
                SeenFile* old = nullptr;
                try {
                    SeenFile& seen = s.seenDatablock(entry, State::SeenFor::Touching);
                    n = seen.stored;
                    old = &seen;
                } catch (const FileError& error) {
                    // Something else than a file in its place: left to the touch.
                    if (error.fault() != FileFault::NotFound) continue;
                    NameLookup lookup = NameLookup::Full;
                    n = storedDatablockName(s.files, s.prefix, s.directory, entry, lookup);
                }
                if (keptFile(n)) continue;
                if (old)
                    bytes += journalRecordBytes(
                        {JournalRecord::Stamped, n, old->bytes.size(), old->bytesDigest()});
                else
                    bytes += journalRecordBytes({JournalRecord::Absent, n, 0, ""});
                kept.push_back({imageOf(n, std::nullopt),
                                old ? JournalRecord::Stamped : JournalRecord::Absent, false,
                                old ? old->bytes.size() : 0, old ? old->bytesDigest() : ""});
            }
        }
        JournaledFile* file = keptFile(name);
        if (file && static_cast<size_t>(file - kept.data()) < keptBefore)
            was.emplace(static_cast<size_t>(file - kept.data()), *file);
        const bool firstTouch = !file || !file->touched;
        if (!file) {
            const auto old = now ? *now : bytesIfThere(s.files, s.prefix + name);
            kept.push_back({imageOf(name, old), keepBytes(name, old), true});
        } else if (!file->touched) {
            file->touched = true;
            if (file->before == JournalRecord::Stamped) {
                file->image.before = now ? *now : bytesIfThere(s.files, s.prefix + name);
                const auto& old = file->image.before;
                if (old)
                    file->image.beforeDigest =
                        now && !nowDigest.empty() ? std::string(nowDigest) : contentDigest(*old);
                // Changed by another program since the first records stamped
                // it: its bytes as they are now go in.
                const bool asStamped = old && old->size() == file->stampedSize &&
                                       file->image.beforeDigest == file->stampedDigest;
                const bool inPlace = asStamped && appendedAfter && *appendedAfter == old->size();
                const bool linked = asStamped && !inPlace && !appendedAfter &&
                                    s.files.link(s.prefix + name, s.prefix + journalLinkName(name));
                if (linked) s.links.push_back(journalLinkName(name));
                linkMade = linked;
                if (!inPlace && !linked) file->before = keepBytes(name, old);
                file->image.linked = linked;
            }
        } else if (file->before == JournalRecord::Stamped && appendedAfter && file->image.before &&
                   *appendedAfter != file->image.before->size()) {
            // Appended to again, after its old length: its old bytes go in.
            file->before = keepBytes(name, file->image.before);
        } else if (file->before == JournalRecord::Stamped && !appendedAfter && file->image.before &&
                   !s.files.exists(s.prefix + journalLinkName(name))) {
            // Appended to, now replaced: its old bytes (still its first ones) go in.
            file->before = keepBytes(name, file->image.before);
        }
        // The first records take the touches rehearsed along (those of the
        // files they name). The touches then come in the order rehearsed,
        // each one in the journal already; once one comes otherwise, every
        // touch is journaled as it comes.
        if (keptBefore == 0 && !s.rehearsedTouches.empty()) {
            const size_t rehearsed = s.rehearsedTouches.size();
            std::erase_if(s.rehearsedTouches,
                          [&](const JournalRecord& t) { return !keptFile(t.name); });
            for (const auto& t : s.rehearsedTouches) bytes += journalRecordBytes(t);
            s.rehearsalJournaled = true;
            // Every touch rehearsed, the commit's save of STOCK.DIR last: the
            // whole change.
            if (s.rehearsedTouches.size() == rehearsed &&
                s.rehearsedTouches.back().name == kDirectoryFile) {
                bytes += journalRecordBytes({JournalRecord::Whole, kDirectoryFile, 0, ""});
                s.journalEndsWhole = true;
            }
        }
        const auto& rehearsed = s.rehearsedTouches;
        if (s.rehearsalJournaled && s.nextRehearsed < rehearsed.size() &&
            rehearsed[s.nextRehearsed] == touch) {
            ++s.nextRehearsed;
        } else {
            s.nextRehearsed = rehearsed.size();
            bytes += journalRecordBytes(touch);
        }
        if (bytes.empty()) {
            if (linkMade) s.files.flushDirectory(s.prefix);
            noteAfter(*keptFile(name), touch, now, firstTouch);
            return Done{};
        }
        const std::string journal = s.prefix + kJournalFile;
        if (s.phase == Phase::Open) s.phase = Phase::Journaled;
        try {
            if (s.journalSize != 0) s.journalEndsWhole = false;
            if (s.journalSize == 0) {
                // The replaces rehearsed are written first: the journal's
                // flush takes them to the disk with it.
                s.prepareAhead();
                // A journal that a failed removal left empty is started again.
                // The journal goes under its own name: begin() rolled back
                // any other.
                s.files.remove(journal, true, true);
                bytes.insert(0, kJournalHeading);
                s.files.append(journal, bytes, true);
            } else {
                // Every record is on the disk before its touch.
                s.files.truncateAndAppend(journal, s.journalSize, bytes, NameLookup::Full, true);
            }
            if (linkMade) s.files.flushDirectory(s.prefix);
        } catch (const FileError&) {
            // truncateAndAppend cuts back to the whole records by itself; a
            // journal begun by this append goes again.
            if (s.journalSize == 0) {
                try {
                    s.files.remove(journal);
                } catch (const FileError&) {
                    s.phase = Phase::Torn;
                }
            }
            throw;
        }
        s.journalSize += bytes.size();
        noteAfter(*keptFile(name), touch, now, firstTouch);
        return Done{};
    } catch (const FileError& error) {
        undoKept();
        return databaseFaultOf(error);
    }
}

int DatabaseChange::lastCutBack() const {
    return state_->lastCutBack;
}

Result<Done, DatabaseFault> DatabaseChange::appendQuotes(size_t position,
                                                         const std::vector<QuoteRecord>& quotes) {
    State& s = *state_;
    s.lastCutBack = 0;
    if (position >= s.directory.entries.size()) return DatabaseFault::BadName;
    if (quotes.empty()) return Done{};
    DirectoryEntry& entry = s.directory.entries[position];
    const auto name = datablockFileName(s.prefix, entry.ticker, entry.period);
    if (!name) return DatabaseFault::BadName;
    try {
        SeenFile& seen = s.seenDatablock(entry, State::SeenFor::Touching);
        const std::string stored = seen.stored;
        const std::filesystem::path host = seen.host;
        const NameLookup lookup = seen.lookup;
        const std::string digest = seen.bytesDigest();
        const auto& memo = seen.planned;
        if (!memo || memo->entry != entry || memo->quotes != quotes) {
            auto worked = planAppend(seen.bytes, entry, quotes);
            if (!worked) return worked.error();
            seen.planned = std::make_shared<const SeenFile::Planned>(
                SeenFile::Planned{entry, quotes, std::move(*worked)});
        }
        const std::shared_ptr<const SeenFile::Planned> planned = seen.planned;
        const AppendPlan* plan = &planned->plan;
        s.lastCutBack = plan->cutBack;
        JournalRecord touch = replacedBy(stored, plan->bytes);
        if (!plan->rewrite)
            touch = {JournalRecord::Appended, stored, plan->keep,
                     (plan->keep == seen.bytes.size()
                          ? digest
                          : digestOf(std::string_view(seen.bytes).substr(0, plan->keep))) +
                         plan->bytes};
        const auto appendedAfter =
            plan->rewrite ? std::nullopt : std::optional<std::uint64_t>(plan->keep);
        const std::string key = seenKey(s.prefix, entry, datablockLookup(s.directory, entry));
        // A copy of the bytes with room for what an append adds, and the
        // bytes the touch leaves made of such a copy.
        auto withRoom = [&](const std::string& from) {
            std::string copy;
            copy.reserve(from.size() + (plan->rewrite ? 0 : plan->bytes.size()));
            copy.assign(from);
            return copy;
        };
        auto leftOf = [&](std::string before) {
            if (plan->rewrite) return plan->bytes;
            before.resize(plan->keep);
            before += plan->bytes;
            return before;
        };
        if (s.rehearsing) {
            if (plan->rewrite)
                s.rehearsedReplaces.try_emplace(stored, State::Replace{*name, lookup, plan->bytes});
            std::string left = plan->rewrite ? plan->bytes : leftOf(withRoom(seen.bytes));
            holdAtMostOneLarge(s.rehearsed, left.size());
            s.rehearsed[key] = SeenFile{stored, lookup, std::move(left), {}, {}, 0};
            s.rehearsedTouches.push_back(std::move(touch));
            entry = plan->entry;
            return Done{};
        }
        s.planEvery = true;
        // Its own copy: keep() may read the file again in its place.
        std::optional<std::string> bytes = withRoom(seen.bytes);
        if (auto kept = keep(stored, std::move(touch), &bytes, appendedAfter, digest); !kept)
            return kept;
        if (plan->rewrite) {
            // A rename's directory is flushed once, at the commit.
            s.replace(stored, *name, plan->bytes, lookup, DirectoryFlush::Later);
            s.directoryUnflushed = true;
        } else {
            // Appends go to the disk together, before the directory that
            // counts their quotes; those held so far go first when no more
            // files may be held open.
            if (s.heldOpen() >= s.mostHeldOpen && flushAppends()) return DatabaseFault::DiskError;
            s.unflushed.emplace_back(
                entry, s.files.truncateAndAppendUnflushed(*name, plan->keep, plan->bytes, lookup));
        }
        // What the write left, known without reading it again; another touch
        // of it reads it again.
        SeenFile after{stored, lookup, leftOf(std::move(*bytes)), std::nullopt, host, s.checks};
        // What the rehearsal worked out from the same bytes holds.
        if (auto r = s.rehearsed.find(key); r != s.rehearsed.end()) {
            after.takeUpWorked(r->second);
            s.rehearsed.erase(r);
        }
        s.seen[key] = std::move(after);
        entry = plan->entry;
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<SeenFile*, DatabaseFault> DatabaseChange::State::datablockSeen(size_t position) {
    if (position >= directory.entries.size()) return DatabaseFault::BadName;
    const DirectoryEntry& entry = directory.entries[position];
    if (!datablockFileName(prefix, entry.ticker, entry.period)) return DatabaseFault::BadName;
    try {
        return &seenDatablock(entry, SeenFor::Reading);
    } catch (const FileError& error) {
        return databaseFaultOf(error.fault());
    }
}

Result<DatablockHeader, DatabaseFault> DatabaseChange::datablockHeader(size_t position) {
    const auto seen = state_->datablockSeen(position);
    if (!seen) return seen.error();
    SeenFile& file = **seen;
    if (!file.header) {
        const auto block = parseDatablock(file.bytes, 0);
        file.header = std::make_shared<const std::optional<DatablockHeader>>(
            block ? std::optional<DatablockHeader>(block->header) : std::nullopt);
    }
    if (!*file.header) return DatabaseFault::Damaged;
    return **file.header;
}

Result<std::vector<QuoteRecord>, DatabaseFault> DatabaseChange::newestQuotes(size_t position,
                                                                             size_t count) {
    const auto seen = state_->datablockSeen(position);
    if (!seen) return seen.error();
    SeenFile& file = **seen;
    const int quoteCount = state_->directory.entries[position].quoteCount;
    if (!file.newest || file.newest->quoteCount != quoteCount || file.newest->count != count)
        file.newest = std::make_shared<const SeenFile::Newest>(
            SeenFile::Newest{quoteCount, count, newestQuotesOf(file.bytes, quoteCount, count)});
    if (!file.newest->quotes) return DatabaseFault::Damaged;
    return *file.newest->quotes;
}

Result<Done, DatabaseFault> DatabaseChange::writeDatablock(const DirectoryEntry& entry,
                                                           const Datablock& datablock) {
    State& s = *state_;
    if (!datablockFileName(s.prefix, entry.ticker, entry.period)) return DatabaseFault::BadName;
    // Its bytes, formatted once for the rehearsal and the work.
    if (!s.formatted || s.formatted->first != datablock) {
        auto bytes = datablockFileBytes(datablock);
        if (!bytes) return bytes.error();
        s.formatted.emplace(datablock, std::move(*bytes));
    }
    const std::string text = s.formatted->second;
    // A file that a line behind the count names is that line's.
    if (uncountedLineNames(s.directory, datablockFileName("", entry.ticker, entry.period).value()))
        return DatabaseFault::BadName;
    NameLookup lookup = NameLookup::Full;
    try {
        const std::string stored =
            storedDatablockName(s.files, s.prefix, s.directory, entry, lookup);
        if (s.rehearsing) {
            s.rehearsed[seenKey(s.prefix, entry, datablockLookup(s.directory, entry))] =
                SeenFile{stored, lookup, text, {}, {}, 0};
            s.rehearsedTouches.push_back(replacedBy(stored, text));
            s.rehearsedReplaces.try_emplace(
                stored,
                State::Replace{datablockFileName(s.prefix, entry.ticker, entry.period).value(),
                               lookup, text});
            return Done{};
        }
        if (auto kept = keep(stored, replacedBy(stored, text), nullptr, std::nullopt); !kept)
            return kept;
        s.seen.clear();
        s.directoryUnflushed = true;
        s.replace(stored, datablockFileName(s.prefix, entry.ticker, entry.period).value(), text,
                  lookup, DirectoryFlush::Later);
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<Done, DatabaseFault> DatabaseChange::saveDirectory() {
    State& s = *state_;
    const std::string dosName = s.prefix + kDirectoryFile;
    if (s.rehearsing) {
        const std::string text = directoryText(s.directory);
        s.rehearsedTouches.push_back(replacedBy(kDirectoryFile, text));
        s.rehearsedReplaces.try_emplace(kDirectoryFile,
                                        State::Replace{dosName, NameLookup::Full, text});
        return Done{};
    }
    // Formatted once, and checked before the journal names it: a directory
    // that cannot be written is never touched.
    const auto bytes = directoryFileBytes(s.directory);
    if (!bytes) return bytes.error();
    if (auto kept = keep(kDirectoryFile, replacedBy(kDirectoryFile, *bytes), nullptr, std::nullopt);
        !kept)
        return kept;
    // The commit flushes the directory, before the journal goes.
    try {
        s.replace(kDirectoryFile, dosName, *bytes, NameLookup::Full, DirectoryFlush::Later);
    } catch (const FileError& error) {
        return databaseFaultOf(error.fault());
    }
    s.directoryUnflushed = true;
    return Done{};
}

Result<Done, DatabaseFault> DatabaseChange::putFile(const std::string& name,
                                                    const std::optional<std::string>& bytes) {
    State& s = *state_;
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        return DatabaseFault::BadName;
    const JournalRecord touch =
        bytes ? replacedBy(name, *bytes) : JournalRecord{JournalRecord::Removed, name, 0, ""};
    if (s.rehearsing) {
        s.rehearsed.clear();
        s.rehearsedTouches.push_back(touch);
        return Done{};
    }
    if (auto kept = keep(name, touch, nullptr, std::nullopt); !kept) return kept;
    s.seen.clear();
    try {
        if (bytes)
            s.files.replace(s.prefix + name, *bytes);
        else
            s.files.remove(s.prefix + name);
    } catch (const FileError& error) {
        return databaseFaultOf(error.fault());
    }
    s.directoryUnflushed = false;  // the replace or removal flushed the directory
    if (name == kDirectoryFile) s.directoryPut = true;
    return Done{};
}

void DatabaseChange::rehearse(const std::function<void()>& work) {
    State& s = *state_;
    if (s.phase != Phase::Open || s.rehearsing) return;
    const StockDirectory directory = s.directory;
    s.rehearsing = true;
    s.rehearsed.clear();
    s.rehearsedTouches.clear();
    s.rehearsedReplaces.clear();
    s.nextRehearsed = 0;
    // What the rehearsal left of each file stays, for the work to take up
    // what was worked out from the same bytes.
    auto end = [&] {
        s.rehearsing = false;
        s.directory = directory;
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

namespace {

// Those of a database directory's names that a change keeps old bytes
// under (journalLinkName), from the names alone.
std::vector<std::string> journalLinksAmong(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) {
        return name.size() <= 9 || name.front() != '.' ||
               journalLinkName(std::string_view(name).substr(1, name.size() - 9)) != name;
    });
    return names;
}

}  // namespace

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

Result<Done, DatabaseFault> DatabaseChange::commit(const ChangeObserver& instead) {
    State& s = *state_;
    if (s.rehearsing) return DatabaseFault::Unwritable;
    if (!s.unflushed.empty() && flushAppends()) {
        rollBack();
        return DatabaseFault::DiskError;
    }
    if (!s.directoryPut) {
        const bool unchanged =
            s.kept.empty() && s.directoryBytes && directoryText(s.directory) == *s.directoryBytes;
        if (!unchanged) {
            // A torn journal takes no record, not even the save's.
            if (s.phase != Phase::Torn) s.phase = Phase::Committing;
            if (auto saved = saveDirectory(); !saved) {
                rollBack();
                return saved.error();
            }
        }
    }
    // The directory's names as its flush found them, for the second names
    // to go below.
    std::optional<std::vector<std::string>> listed;
    if (s.journalMayBeOnDisk()) {
        // Every rename of the change is on the disk before the journal goes:
        // a flush that fails is a write that failed, and the change goes back.
        try {
            if (s.directoryUnflushed) listed = s.files.flushDirectory(s.prefix);
            s.directoryUnflushed = false;
        } catch (const FileError&) {
            rollBack();
            return DatabaseFault::DiskError;
        }
        try {
            // The removal of a journal that ends whole is not flushed: should
            // it not reach the disk, the journal found again names a change
            // wholly done, and is only removed then.
            s.files.remove(s.prefix + kJournalFile, !s.journalEndsWhole, true);
        } catch (const FileError&) {
            // The journal's name gone and only the flush after it failed: every
            // file of the change is on the disk already, so the change is done.
            // Otherwise an empty journal rolls nothing back; when not even that
            // can be written, the change is undone now rather than by surprise
            // later.
            if (s.files.exists(s.prefix + kJournalFile)) {
                try {
                    s.files.replace(s.prefix + kJournalFile, "");
                } catch (const FileError&) {
                    rollBack();
                    return DatabaseFault::DiskError;
                }
            }
        }
    }
    // The observer comes before the old bytes kept under second names go, so
    // that it can keep them by a link of its own.
    const ChangeObserver& told = instead ? instead : s.observer;
    if (told && !s.kept.empty()) {
        // The old bytes are not needed by the change any more: they move.
        std::vector<FileImage> images;
        for (auto& file : s.kept) {
            if (!file.touched) continue;
            FileImage image = std::move(file.image);
            file.image.name = image.name;
            images.push_back(std::move(image));
        }
        CommittedChange done{s.files.directoryOf(s.prefix), s.prefix, s.program, std::move(images)};
        told(s.files, done);
    }
    // The old bytes kept under second names are not needed any more, and
    // neither are those a crash left before: with no journal, every such
    // name goes, found in one look at the directory (the flush's, which the
    // change's lock kept as it was). Not flushed one by one: a crash may
    // leave them as well just before; the next commit removes them then.
    if (!listed) try {
            listed = entryNames(s.files.directoryOf(s.prefix));
        } catch (const FileError&) {
            listed.emplace();
        }
    for (const auto& link : journalLinksAmong(std::move(*listed))) try {
            s.files.remove(s.prefix + link, false, true);
        } catch (const FileError&) {
        }
    s.ahead.clear();
    s.phase = Phase::Ended;
    s.lock = DirectoryLock();
    return Done{};
}

void DatabaseChange::rollBack() {
    State& s = *state_;
    if (s.phase == Phase::Ended || s.rehearsing) return;
    s.unflushed.clear();
    s.ahead.clear();
    const bool journaled = s.journalMayBeOnDisk();
    s.phase = Phase::Ended;
    if (journaled) {
        try {
            // Put back, even when every touch was done: the change is not.
            rollBackJournal(s.files, s.prefix, false);
            // A second name made for a touch whose record could not be
            // written: the file was never touched.
            for (const auto& link : s.links)
                if (s.files.exists(s.prefix + link)) s.files.remove(s.prefix + link);
        } catch (const FileError&) {
            // The journal stays; the next program to open the database
            // rolls the change back.
        }
    }
    s.lock = DirectoryLock();
}

}  // namespace bvl
