// The state of a change of a database (DatabaseChange), shared by the files
// that work on it: the change's steps (change_steps.cpp), its read cache
// (seen_file.cpp), its journal writer (journal_writer.cpp) and its begin,
// commit and rollback (database_change.cpp). Not for use outside them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database.h"
#include "seen_file.h"

namespace bvl {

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
size_t heldOpenLimit();

// The journal's record that a file becomes these bytes.
JournalRecord replacedBy(const std::string& name, std::string_view bytes);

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
    // The replaces rehearsed written ahead of the journal's first flush, so
    // that their flushes find their bytes on the disk (those beyond what may
    // be held open are written at their turn).
    void prepareAhead();
    // Replaces the file `stored` names, by its replace written ahead when
    // that one holds these bytes for the same file (a write of them that
    // failed fails here).
    void replace(const std::string& stored, const std::string& dosName, std::string_view bytes,
                 NameLookup lookup, DirectoryFlush flush);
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
    // Takes the arrow of the state diagram (database.h) from the phase now
    // to `next`; an arrow the diagram does not have is a fault of the code,
    // stopped by an assertion where assertions are checked.
    void enter(Phase next);

    // The journal's writer (journal_writer.cpp): the records for a touch of
    // `name`, appended whole and flushed before the file is touched.
    Result<Done, DatabaseFault> journalTouch(const std::string& name, JournalRecord touch,
                                             const std::optional<std::string>* now,
                                             std::optional<std::uint64_t> appendedAfter,
                                             std::string_view nowDigest = {});
    JournaledFile* keptFile(const std::string& name);
    JournalRecord::Kind recordBytesBefore(std::string& records, const std::string& name,
                                          const std::optional<std::string>& old);
    void planRecords(std::string& records);
    bool recordsBeforeTouch(std::string& records, const std::string& name,
                            const std::optional<std::string>* now,
                            std::optional<std::uint64_t> appendedAfter, std::string_view nowDigest);
    bool stampedFirstTouch(std::string& records, JournaledFile& file, const std::string& name,
                           const std::optional<std::string>* now,
                           std::optional<std::uint64_t> appendedAfter, std::string_view nowDigest);
    void rehearsedRecords(std::string& records);
    void touchRecord(std::string& records, const JournalRecord& touch);
    void appendToJournal(std::string records, bool linkMade);

    // The commit's own work (database_change.cpp).
    Result<std::optional<std::vector<std::string>>, DatabaseFault> removeJournal();
    void tellObserver(const ChangeObserver& instead);
    void removeSecondNames(std::optional<std::vector<std::string>> listed);

    // The steps' own work (change_steps.cpp).
    struct AppendStep {
        std::string stored;  // the file's name as it stands in the directory
        std::filesystem::path host;
        NameLookup lookup;
        std::string digest;  // of its bytes before the append
        std::shared_ptr<const SeenFile::Planned> planned;
        std::string key;   // among the files seen
        std::string name;  // its DOS name
    };
    Result<std::shared_ptr<const SeenFile::Planned>, DatabaseFault> planned(
        SeenFile& file, const DirectoryEntry& entry, const std::vector<QuoteRecord>& quotes);
    void rehearseAppend(const AppendStep& step, const SeenFile& file, JournalRecord touch);
    Result<Done, DatabaseFault> doAppend(DatabaseChange& change, const AppendStep& step,
                                         const SeenFile& file, JournalRecord touch,
                                         const DirectoryEntry& entry);
};

}  // namespace bvl
