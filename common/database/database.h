// One stock database as a whole: its STOCK.DIR and datablocks change
// together, all or nothing, and one program at a time.
//
// A change holds an exclusive advisory lock on the database's directory from
// reading STOCK.DIR to its last write, so programs in several terminals never
// work on a stale directory. Before it touches a file, the journal STOCK.JNL
// in the database directory says how to put the file back and what the touch
// makes of it, flushed to disk (journal.h); the journal is removed once
// STOCK.DIR is saved. A journal that is still there when a database is next
// opened is what a change cut short by a crash, a kill or a lasting disk
// error left: it is rolled back, so the database is always the one before a
// change or the one after it. A file that has changed since the change left
// it (a program that knows no journal, or the user) is never put back: the
// journal and every file then stay as they are, and the program says so.
//
// The lock is on the directory itself and its descriptor is closed on exec:
// it never outlives its process and never passes to the next program.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "change_context.h"
#include "database_fault.h"
#include "files.h"
#include "journal.h"
#include "result.h"
#include "stock_database.h"

namespace bvl {

inline constexpr const char* kJournalFile = "STOCK.JNL";

// A journal that is not rolled back because a file it names has changed
// since the change (or the journal itself does not read): the file's name.
class JournalConflict : public FileError {
  public:
    explicit JournalConflict(std::string file)
        : FileError(FileFault::IoError, file + ": changed since an interrupted change"),
          file_(std::move(file)) {}
    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

// The fault of a file error, a journal conflict as ChangedSince.
DatabaseFault databaseFaultOf(const FileError& error);

// Rolls back the change that a journal in the database records, when there is
// one. The caller holds the exclusive lock. True when something was rolled
// back; throws JournalConflict when a file has changed since, FileError when
// the journal cannot be applied (it then stays, and so do the files). With
// `keepDone`, a journal that names its whole change, done (every file as its
// last touch left it, STOCK.DIR saved: only the journal's removal was lost),
// is removed and nothing put back.
bool rollBackJournal(Files& files, std::string_view prefix, bool keepDone = true);

// A journal left in the database, file by file, for the user to settle.
struct LeftJournal {
    struct File {
        std::string name;
        Standing standing;
    };
    std::vector<File> files;
    bool damaged = false;  // the journal does not read: nothing can be put back
    // The change was wholly done, only the journal's removal was cut short:
    // the next program to open the database keeps it and lets the journal go.
    bool done = false;
};
// Nothing when there is no journal. The caller holds the exclusive lock.
std::optional<LeftJournal> leftJournal(Files& files, std::string_view prefix);
// The name of the file that keeps a left journal from being rolled back;
// nothing when there is none (or no journal). Reads only.
std::optional<std::string> journalConflict(Files& files, std::string_view prefix);
// Settles a left journal that a conflict keeps: `rollBackTheRest` puts back
// every file that still stands as the change left it and keeps the files
// changed since as they are (and a file the change made that holds the old
// bytes of one changed since, a rename's new name, which may be their only
// copy); otherwise every file is kept as it stands. The journal is removed
// either way. The caller holds the exclusive lock.
void settleJournal(Files& files, std::string_view prefix, bool rollBackTheRest);

// STOCK.DIR for a program's screens, a change cut short rolled back first
// when no other program is at work on the database; the fault when it cannot
// be read.
Result<StockDirectory, DatabaseFault> readDirectory(Files& files, std::string_view prefix);

// A stretch of reading under a shared lock: other programs may read at the
// same time, none may change the database. A change cut short is rolled back
// first, so what is read is whole.
class DatabaseReading {
  public:
    static Result<DatabaseReading, DatabaseFault> open(Files& files, std::string prefix);
    // STOCK.DIR as it is on disk now.
    Result<StockDirectory, DatabaseFault> directory() const;

  private:
    DatabaseReading(Files& files, std::string prefix, DirectoryLock lock)
        : files_(&files), prefix_(std::move(prefix)), lock_(std::move(lock)) {}
    Files* files_;
    std::string prefix_;
    DirectoryLock lock_;
};

// A change of one database. Leaving it without commit() rolls back every file
// it touched; a change cut short by the end of the process is rolled back by
// the next program that opens the database.
//
// Its states (DatabaseChange::Phase), each arrow with the function that
// takes it:
//
//   begin() --> Open --keep()--> Journaled --commit()--> Committing --commit()--> Ended
//                                    |                       |                     ^
//                                    | keep()         keep() |                     |
//                                    +--------> Torn <-------+                     |
//                                                |                                 |
//                                                +------- rollBack(), from any ----+
//                                                         state: the lock let go of
//
//   Open       -> Journaled   keep(), from any step: the journal's first record
//   Open       -> Committing  commit(): the save of STOCK.DIR is the first write
//   Open       -> Ended       commit() with nothing touched
//   Journaled  -> Committing  commit(): the save of STOCK.DIR, its record flushed
//   Journaled  -> Ended       commit() after putFile() wrote STOCK.DIR
//   Journaled,
//   Committing -> Torn        keep(): an append that fails and cannot be cut back
//   Committing -> Ended       commit(): the journal removed, the observer told
//   any        -> Ended       rollBack() (and ~DatabaseChange without a commit);
//                             from any state but Open it reads the journal
//
// In Torn no record is written any more: every step fails, and the commit
// fails into rollBack(). A change never leaves Ended.
class DatabaseChange {
  public:
    enum class NeedsDirectory { Yes, No };
    // Takes the lock (waiting up to files.lockWait()), rolls back what an earlier
    // change left, and reads STOCK.DIR as it is on disk. `context`'s observer
    // is told of the change once it is committed.
    static Result<DatabaseChange, DatabaseFault> begin(Files& files, std::string prefix,
                                                       std::string program,
                                                       const ChangeContext& context = {},
                                                       NeedsDirectory needs = NeedsDirectory::Yes);
    DatabaseChange(DatabaseChange&&) noexcept;
    DatabaseChange& operator=(DatabaseChange&&) = delete;
    ~DatabaseChange();

    const std::string& prefix() const;
    Files& files() const;
    StockDirectory& directory();

    // The datablock of the entry at `position` as it stands now: its header,
    // or its newest `count` quotes (all it holds when fewer) when its header
    // and every quote line it counts read. A file is read once under the
    // lock; it is checked against the disk when the work begins (after a
    // rehearsal) and before each touch, and read again only when it has
    // changed since (the change's own writes are known to it). BadName for a position or name that
    // is no file of the database, Damaged for a line that does not read.
    Result<DatablockHeader, DatabaseFault> datablockHeader(size_t position);
    Result<std::vector<QuoteRecord>, DatabaseFault> newestQuotes(size_t position, size_t count);

    // The work of a change, each file kept in the journal before it is first
    // touched. The fault on any file error (DiskError where the file's own
    // write does not tell more), BadName for a position or name that is no
    // file of the database; the file is then as it was.
    Result<Done, DatabaseFault> appendQuotes(size_t position,
                                             const std::vector<QuoteRecord>& quotes);
    // The lines after the counted quotes that the last appendQuotes cut off
    // (left by a change that was not kept); 0 when there were none.
    int lastCutBack() const;
    Result<Done, DatabaseFault> writeDatablock(const DirectoryEntry& entry,
                                               const Datablock& datablock);
    // Flushes the datablocks appended to since the last flush: an append is
    // written at once and reaches the disk here, with the others, or at the
    // commit at the latest. Nothing when all are on the disk; otherwise the
    // entry (as before the append) of the first that failed: the change must
    // then be put back.
    std::optional<DirectoryEntry> flushAppends();
    // Writes STOCK.DIR from directory() now; the change goes on.
    Result<Done, DatabaseFault> saveDirectory();
    // Puts a file of the database (a name in its directory) to these bytes,
    // or removes it for none.
    Result<Done, DatabaseFault> putFile(const std::string& name,
                                        const std::optional<std::string>& bytes);

    // A rehearsal of the work to come, before the change has touched a file:
    // `work` runs with the change's steps worked out from the files as they
    // stand and written nowhere (its reads see what the rehearsed steps
    // would have left); afterwards the directory and the files are as
    // before. What each rehearsed step would make of its file then goes
    // into the journal with its first record, in the same flush, so that the
    // work itself, doing the same steps, writes nothing more to the journal
    // before its touches. A step that comes out otherwise than rehearsed is
    // journaled as it comes.
    void rehearse(const std::function<void()>& work);

    // Flushes the appends, saves STOCK.DIR (unless putFile wrote it) and
    // removes the journal: the change is done. On failure every file is put
    // back, and the fault is the save's (Unwritable for a directory that
    // would not read back; DiskError for an append's flush). `instead`, when
    // given, is told of the committed change in place of the context's
    // observer (an undo is not kept as a change of its own), while the lock
    // is still held, so that nothing comes in between.
    Result<Done, DatabaseFault> commit(const ChangeObserver& instead = {});
    // Puts every file back as it was; the change is over.
    void rollBack();

  private:
    enum class Phase {
        Open,        // the lock held, no journal written
        Journaled,   // a journal may be on disk: a rollback reads it
        Torn,        // an append to the journal could not be cut back: no more records
        Committing,  // the commit's save: its journal record is flushed at once
        Ended,       // committed or rolled back; the lock let go of
    };
    struct State;
    explicit DatabaseChange(std::unique_ptr<State> state);
    Result<Done, DatabaseFault> keep(const std::string& name, JournalRecord touch,
                                     const std::optional<std::string>* now,
                                     std::optional<std::uint64_t> appendedAfter,
                                     std::string_view nowDigest = {});
    std::unique_ptr<State> state_;
};

}  // namespace bvl
