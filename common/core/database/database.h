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
#include "left_journal.h"
#include "result.h"
#include "stock_database.h"

namespace bvl {

// STOCK.DIR for a program's screens, a change cut short rolled back first
// when no other program is at work on the database; the fault when it cannot
// be read, or when the rollback failed.
Result<StockDirectory, DatabaseFault> rollBackAndReadDirectory(Files& files,
                                                               std::string_view prefix);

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
// takes it (a step: appendQuotes(), writeDatablock(), saveDirectory(),
// putFile(), each journaled before its touch):
//
//   begin() --> Open --a step--> Journaled --commit()--> Committing --commit()--> Ended
//                                    |                       |                     ^
//                                    | a step         a step |                     |
//                                    +--------> Torn <-------+                     |
//                                                |                                 |
//                                                +------- rollBack(), from any ----+
//                                                         state: the lock let go of
//
//   Open       -> Journaled   a step: the journal's first record
//   Open       -> Committing  commit(): the save of STOCK.DIR is the first write
//   Open       -> Ended       commit() with nothing touched
//   Journaled  -> Committing  commit(): the save of STOCK.DIR, its record flushed
//   Journaled  -> Ended       commit() after putFile() wrote STOCK.DIR
//   Journaled,
//   Committing -> Torn        a step: an append that fails and cannot be cut back
//   Committing -> Ended       commit(): the journal removed, the observer told
//   any        -> Ended       rollBack() (and ~DatabaseChange without a commit);
//                             from any state but Open it reads the journal
//
// In Torn no record is written any more: every step fails, and the commit
// fails into rollBack(). A change never leaves Ended. Every arrow is taken
// in one place, which asserts that the diagram has it (checked in the Debug
// and sanitizer builds).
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
    // The work of a change given once: rehearsed, with the commit's save
    // after it, then done. The fault of the work as done.
    Result<Done, DatabaseFault> run(const std::function<Result<Done, DatabaseFault>()>& work);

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
    Result<Done, DatabaseFault> saveForCommit();
    std::unique_ptr<State> state_;
};

}  // namespace bvl
