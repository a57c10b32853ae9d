#include "database.h"

#include <cstdint>
#include <cstdio>

#include "database_files.h"

namespace bvl {

namespace {

constexpr std::string_view kJournalHeading = "BVL JOURNAL 1\r\n";
constexpr const char* kDirectoryFile = "STOCK.DIR";

ChangeObserver& observer() {
    static ChangeObserver held;
    return held;
}

std::uint64_t checksum(std::string_view name, char state, std::string_view bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](unsigned char ch) {
        hash ^= ch;
        hash *= 1099511628211ull;
    };
    for (char ch : name) mix(static_cast<unsigned char>(ch));
    mix(static_cast<unsigned char>(state));
    for (char ch : bytes) mix(static_cast<unsigned char>(ch));
    return hash;
}

// One journal record: "FILE <name>\t<P|A> <size> <checksum>\n", the bytes,
// "\n". A is a file that was not there before the change.
std::string journalRecord(const FileImage& image) {
    const char state = image.before ? 'P' : 'A';
    const std::string_view bytes = image.before ? std::string_view(*image.before) : "";
    char tail[64];
    std::snprintf(tail, sizeof tail, "\t%c %zu %016llx\n", state, bytes.size(),
                  static_cast<unsigned long long>(checksum(image.name, state, bytes)));
    return "FILE " + image.name + tail + std::string(bytes) + "\n";
}

// The whole records of a journal, in order. A record cut short by the end of
// the process that wrote it, and whatever follows, is not taken: its file was
// not touched yet.
std::vector<FileImage> journalImages(std::string_view bytes) {
    std::vector<FileImage> images;
    if (bytes.substr(0, kJournalHeading.size()) != kJournalHeading) return images;
    size_t at = kJournalHeading.size();
    while (at < bytes.size()) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) break;
        const std::string_view line = bytes.substr(at, end - at);
        const size_t tab = line.rfind('\t');
        if (line.substr(0, 5) != "FILE " || tab == std::string_view::npos) break;
        const std::string name(line.substr(5, tab - 5));
        char state = 0;
        unsigned long long size = 0, sum = 0;
        const std::string tail(line.substr(tab + 1));
        if (std::sscanf(tail.c_str(), "%c %llu %llx", &state, &size, &sum) != 3) break;
        if (state != 'P' && state != 'A') break;
        const size_t from = end + 1;
        if (size > bytes.size() || from + size + 1 > bytes.size()) break;
        const std::string_view content = bytes.substr(from, size);
        if (bytes[from + size] != '\n' || checksum(name, state, content) != sum) break;
        if (name.empty() || name.find_first_of("\\/:") != std::string::npos) break;
        images.push_back({name, state == 'P' ? std::optional<std::string>(content)
                                             : std::optional<std::string>()});
        at = from + size + 1;
    }
    return images;
}

}  // namespace

void setChangeObserver(ChangeObserver next) {
    observer() = std::move(next);
}

bool rollBackJournal(Files& files, std::string_view prefix) {
    const std::string journal = std::string(prefix) + kJournalFile;
    const auto bytes = bytesIfThere(files, journal);
    if (!bytes) return false;
    const auto images = journalImages(*bytes);
    // Newest first, so that a file kept twice ends as it was first kept.
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        const std::string name = std::string(prefix) + it->name;
        // A file the change never came to (or could not write, such as a
        // read-only one) is left alone.
        std::optional<std::string> now;
        try {
            now = bytesIfThere(files, name);
        } catch (const FileError&) {
        }
        if (now == it->before) continue;
        if (it->before)
            files.replace(name, *it->before);
        else
            files.remove(name);
    }
    files.remove(journal);
    // The temporary file of a replace that the interrupted change was
    // writing goes with the change.
    try {
        files.removeLeftTemporaries(prefix);
    } catch (const FileError&) {
    }
    return !images.empty();
}

namespace {

// STOCK.DIR as it is on disk now.
Result<StockDirectory, DatabaseFault> directoryOnDisk(Files& files, std::string_view prefix) {
    try {
        auto directory = parseDirectory(files.readAll(std::string(prefix) + kDirectoryFile));
        if (!directory) return DatabaseFault::Damaged;
        return std::move(*directory);
    } catch (const FileError& error) {
        return databaseFaultOf(error.fault());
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
        return databaseFaultOf(error.fault());
    }
}

Result<StockDirectory, DatabaseFault> DatabaseReading::directory() const {
    return directoryOnDisk(*files_, prefix_);
}

struct DatabaseChange::State {
    Files& files;
    std::string prefix;
    std::string program;
    DirectoryLock lock;
    std::optional<std::string> directoryBytes;  // STOCK.DIR as the change found it
    StockDirectory directory;
    std::vector<FileImage> kept;  // the journal's records, in order
    bool directoryPut = false;    // putFile wrote STOCK.DIR
    bool journalStarted = false;  // a journal may be on disk
    bool active = true;
};

DatabaseChange::DatabaseChange(std::unique_ptr<State> state) : state_(std::move(state)) {}
DatabaseChange::DatabaseChange(DatabaseChange&&) noexcept = default;

DatabaseChange::~DatabaseChange() {
    if (state_ && state_->active) rollBack();
}

Result<DatabaseChange, DatabaseFault> DatabaseChange::begin(Files& files, std::string prefix,
                                                            std::string program,
                                                            NeedsDirectory needs) {
    try {
        auto state = std::make_unique<State>(
            State{files, prefix, std::move(program), {}, {}, {}, {}, false, false, true});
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
        return databaseFaultOf(error.fault());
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

// The file's old contents into the journal, flushed, before it is first
// touched; STOCK.DIR always goes first.
Result<Done, DatabaseFault> DatabaseChange::keep(const std::string& name) {
    State& s = *state_;
    auto kept = [&](const std::string& n) {
        for (const auto& image : s.kept)
            if (image.name == n) return true;
        return false;
    };
    if (kept(name)) return Done{};
    try {
        std::vector<FileImage> adding;
        std::string bytes;
        if (s.kept.empty()) {
            bytes = std::string(kJournalHeading);
            // A journal that a failed removal left empty is started again.
            s.files.remove(s.prefix + kJournalFile);
            adding.push_back({kDirectoryFile, s.directoryBytes});
        }
        if (name != kDirectoryFile)
            adding.push_back({name, bytesIfThere(s.files, s.prefix + name)});
        for (const auto& image : adding) bytes += journalRecord(image);
        s.journalStarted = true;
        s.files.append(s.prefix + kJournalFile, bytes);
        s.kept.insert(s.kept.end(), adding.begin(), adding.end());
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error.fault());
    }
}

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

}  // namespace

Result<Done, DatabaseFault> DatabaseChange::appendQuotes(size_t position,
                                                         const std::vector<QuoteRecord>& quotes) {
    State& s = *state_;
    if (position >= s.directory.entries.size()) return DatabaseFault::BadName;
    const DirectoryEntry& entry = s.directory.entries[position];
    if (!datablockFileName(s.prefix, entry.ticker, entry.period)) return DatabaseFault::BadName;
    NameLookup lookup = NameLookup::Full;
    const std::string stored = storedDatablockName(s.files, s.prefix, s.directory, entry, lookup);
    if (auto kept = keep(stored); !kept) return kept;
    return ::bvl::appendQuotes(s.files, s.prefix, s.directory, position, quotes);
}

Result<Done, DatabaseFault> DatabaseChange::writeDatablock(const DirectoryEntry& entry,
                                                           const Datablock& datablock) {
    State& s = *state_;
    if (!datablockFileName(s.prefix, entry.ticker, entry.period)) return DatabaseFault::BadName;
    NameLookup lookup = NameLookup::Full;
    const std::string stored = storedDatablockName(s.files, s.prefix, s.directory, entry, lookup);
    if (auto kept = keep(stored); !kept) return kept;
    return ::bvl::writeDatablock(s.files, s.prefix, entry.ticker, entry.period, datablock, lookup);
}

Result<Done, DatabaseFault> DatabaseChange::saveDirectory() {
    State& s = *state_;
    if (auto kept = keep(kDirectoryFile); !kept) return kept;
    return ::bvl::saveDirectory(s.files, s.prefix, s.directory);
}

Result<Done, DatabaseFault> DatabaseChange::putFile(const std::string& name,
                                                    const std::optional<std::string>& bytes) {
    State& s = *state_;
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        return DatabaseFault::BadName;
    if (auto kept = keep(name); !kept) return kept;
    try {
        if (bytes)
            s.files.replace(s.prefix + name, *bytes);
        else
            s.files.remove(s.prefix + name);
    } catch (const FileError& error) {
        return databaseFaultOf(error.fault());
    }
    if (name == kDirectoryFile) s.directoryPut = true;
    return Done{};
}

Result<Done, DatabaseFault> DatabaseChange::commit(const ChangeObserver& instead) {
    State& s = *state_;
    if (!s.directoryPut) {
        const bool unchanged =
            s.kept.empty() && s.directoryBytes && directoryText(s.directory) == *s.directoryBytes;
        if (!unchanged) {
            if (auto saved = saveDirectory(); !saved) {
                rollBack();
                return saved.error();
            }
        }
    }
    if (s.journalStarted) {
        try {
            s.files.remove(s.prefix + kJournalFile);
        } catch (const FileError&) {
            // An empty journal rolls nothing back; when not even that can be
            // written, the change is undone now rather than by surprise later.
            try {
                s.files.replace(s.prefix + kJournalFile, "");
            } catch (const FileError&) {
                rollBack();
                return DatabaseFault::DiskError;
            }
        }
    }
    const ChangeObserver& told = instead ? instead : observer();
    if (told && !s.kept.empty()) {
        CommittedChange done{s.files.directoryOf(s.prefix), s.prefix, s.program, s.kept};
        told(s.files, done);
    }
    s.active = false;
    s.lock = DirectoryLock();
    return Done{};
}

void DatabaseChange::rollBack() {
    State& s = *state_;
    if (!s.active) return;
    s.active = false;
    if (s.journalStarted) {
        try {
            rollBackJournal(s.files, s.prefix);
        } catch (const FileError&) {
            // The journal stays; the next program to open the database
            // rolls the change back.
        }
    }
    s.lock = DirectoryLock();
}

}  // namespace bvl
