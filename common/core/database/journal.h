// The journal of a change of a database (STOCK.JNL): its records, and what
// they say about each file the change touched.
//
// Before a change first touches a file, a record says how to put the file
// back (its bytes, its length for a file only appended to, or that it was
// not there), and before every touch a record says what the touch makes of
// it (the size and SHA-256 of a file replaced, the bytes appended after a
// length, or that it is removed).
//
// The invariants the change's writer (journal_writer.cpp), its commit
// (database_change.cpp) and the rollback (left_journal.cpp) keep:
//
//   1. Only the holder of the database's exclusive lock writes, rolls back
//      or removes the journal.
//   2. Records are appended whole and flushed before the touch they tell
//      of; an append that fails is cut back to the last whole record, so
//      only the last record can ever be cut short (and is then not read).
//   3. Before a file's first touch the journal on disk holds what puts it
//      back: its bytes, that it was not there, its length and digest when
//      it is only appended to, or its length and digest with its old bytes
//      under its second name (journalLinkName), that name flushed with the
//      directory before the touch.
//   4. Before every touch the journal on disk holds what the touch makes of
//      the file: its record, or the same record rehearsed and written with
//      the first records.
//   5. A Whole record closes the change: nothing is journaled after it, and
//      once every file stands as its last touch left it the change is done
//      (only the journal's removal can have been lost).
//   6. The journal is removed only once every write and rename of the
//      change, STOCK.DIR's last, has reached the disk: no journal means the
//      change is whole on the disk, or was never begun.
//   7. A rollback checks every file before it puts any back, and puts back
//      only a file that stands as before the change or as one of its touches
//      could have left it (a touch cut short part-way included); a file
//      changed since (by a program that knows no journal, or by hand) keeps
//      the journal and every file as they are.
//   8. Second names outlive the journal only until the next commit, which
//      removes every one it finds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bvl {

inline constexpr std::string_view kJournalHeading = "BVL JOURNAL 2\r\n";

struct JournalRecord {
    enum Kind : char {
        Bytes = 'P',     // before: the file's bytes are `payload`
        Absent = 'A',    // before: the file was not there
        Length = 'N',    // before: the file was `size` bytes of digest `payload`
        Stamped = 'S',   // before: the file was `size` bytes of digest `payload`;
                         // its bytes stay in place (it is only appended to) or
                         // under its kept name (journalLinkName)
        Replaced = 'R',  // touch: the file becomes `size` bytes of digest `payload`
        Appended = 'G',  // touch: the file, its first `size` bytes of digest (the
                         // payload's first kContentDigestSize), is cut to them and
                         // the rest of the payload added
        Removed = 'X',   // touch: the file is removed
        Whole = 'C',     // the records before it are the whole change: once
                         // every file stands as its last touch left it, the
                         // change is done (`name` is STOCK.DIR, no payload)
    };
    Kind kind = Absent;
    std::string name;  // in the database directory
    std::uint64_t size = 0;
    std::string payload;
    bool operator==(const JournalRecord&) const = default;
};

std::string journalRecordBytes(const JournalRecord& record);

// The digest the journal keeps of a file's bytes: 16 hexadecimal digits of a
// 64-bit hash, enough to tell a file changed by another program or by hand
// from the one a change left, and fast beside the file's own write.
std::string contentDigest(std::string_view bytes);
inline constexpr size_t kContentDigestSize = 16;

// The records of a journal's bytes. `damaged`: a record other than the last
// does not read whole (the journal is not trusted at all then).
struct JournalRead {
    std::vector<JournalRecord> records;
    bool damaged = false;
};
JournalRead readJournal(std::string_view bytes);

// One file of a journal: how to put it back, and what each touch made of it.
struct JournalFile {
    JournalRecord before;
    std::vector<JournalRecord> touches;
};
// The files in the order the journal first names them; nothing when a file's
// first record is not a before record (a damaged journal). A Whole record
// names no file of its own.
std::optional<std::vector<JournalFile>> journalFiles(const std::vector<JournalRecord>& records);

enum class Standing { AsBefore, AsTheChangeLeftIt, ChangedSince };
// How the file stands now (its bytes, none when it is not there) to the change.
Standing standingOf(const JournalFile& file, const std::optional<std::string>& now);

// Whether the file stands whole as the change's last touch of it left it (as
// before, for a file the change did not touch).
bool standsAsLastLeft(const JournalFile& file, const std::optional<std::string>& now);
// Whether the records end with a Whole record: nothing was journaled after
// the change that it closes.
bool endsWhole(const std::vector<JournalRecord>& records);

// The second name under which a change keeps the old bytes of a file it
// replaces, beside it in the database directory.
std::string journalLinkName(std::string_view name);
// Those of a database directory's names that are such second names, from
// the names alone.
std::vector<std::string> journalLinksAmong(std::vector<std::string> names);

}  // namespace bvl
