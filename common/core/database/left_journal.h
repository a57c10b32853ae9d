// A journal left in a database by a change cut short (a crash, a kill, a
// lasting disk error): rolled back when a database is next opened, or, when
// a file has changed since the change left it, kept with every file for the
// user to settle (bvl journal).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "files.h"
#include "journal.h"

namespace bvl {

inline constexpr const char* kJournalFile = "STOCK.JNL";

// A journal that is not rolled back because a file it names has changed
// since the change (or the journal itself does not read): the file's name.
class JournalConflict : public FileError {
  public:
    explicit JournalConflict(std::string file);
    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

// What a rollback does with a journal that names its whole change, done
// (every file as its last touch left it, STOCK.DIR saved: only the
// journal's removal was lost).
enum class IfDone {
    KeepTheChange,  // the journal is removed and nothing put back
    PutBack,        // put back like any other (a change that is not committed)
};

// Rolls back the change that a journal in the database records, when there is
// one. The caller holds the exclusive lock. True when something was rolled
// back; throws JournalConflict when a file has changed since, FileError when
// the journal cannot be applied (it then stays, and so do the files).
bool rollBackLeftJournal(Files& files, std::string_view prefix,
                         IfDone ifDone = IfDone::KeepTheChange);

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
// nothing when there is none (or no journal, or it cannot be read). Reads only.
std::optional<std::string> journalConflict(Files& files, std::string_view prefix);
// Settles a left journal that a conflict keeps: `rollBackTheRest` puts back
// every file that still stands as the change left it and keeps the files
// changed since as they are (and a file the change made that holds the old
// bytes of one changed since, a rename's new name, which may be their only
// copy); otherwise every file is kept as it stands. The journal is removed
// either way. The caller holds the exclusive lock.
void settleJournal(Files& files, std::string_view prefix, bool rollBackTheRest);

}  // namespace bvl
