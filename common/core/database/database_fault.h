// Why an operation on a stock database could not be done: the one reason
// every operation of the database layer gives back, so that a caller tells
// "not there" from "not ready" from "in use" without going around it, with
// the file error behind it (its kind, the file and the system's reason) kept
// for whoever words the fault.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "errors.h"

namespace bvl {

enum class FaultKind {
    InUse,        // another program holds the lock
    NotFound,     // the file (or its directory) is not there
    NotReady,     // the drive is not ready
    Damaged,      // the file does not read as the format says
    DiskError,    // a file could not be read or written
    Unwritable,   // what is to be written would not read back (too many, or a text that splits)
    BadName,      // the entry can name no file of this database
    ChangedSince  // a change cut short is not rolled back: a file changed since
};

class DatabaseFault {
  public:
    using Kind = FaultKind;
    static constexpr Kind InUse = Kind::InUse;
    static constexpr Kind NotFound = Kind::NotFound;
    static constexpr Kind NotReady = Kind::NotReady;
    static constexpr Kind Damaged = Kind::Damaged;
    static constexpr Kind DiskError = Kind::DiskError;
    static constexpr Kind Unwritable = Kind::Unwritable;
    static constexpr Kind BadName = Kind::BadName;
    static constexpr Kind ChangedSince = Kind::ChangedSince;

    DatabaseFault(Kind kind) : kind_(kind) {}
    DatabaseFault(Kind kind, FileError cause) : kind_(kind), cause_(std::move(cause)) {}
    // Compared, switched on and told apart by its kind.
    operator Kind() const { return kind_; }
    Kind kind() const { return kind_; }
    // The file error behind the fault, when a file error gave it (its text
    // names the file and the reason: a permission refused, a full disk).
    const std::optional<FileError>& cause() const { return cause_; }

  private:
    Kind kind_;
    std::optional<FileError> cause_;
};

DatabaseFault databaseFaultOf(FileFault fault);
// The fault of a file error, the error kept as its cause; a journal
// conflict (left_journal.h) as ChangedSince.
DatabaseFault databaseFaultOf(const FileError& error);

// The fault in the words of the text outputs (the history of changes, bvl's
// messages): the one place each fault is worded.
const char* faultText(DatabaseFault::Kind fault);
// A file that keeps a change cut short from being rolled back, in the same
// words: "STOCK.DIR: changed since an interrupted change".
std::string changedSinceText(std::string_view file);

}  // namespace bvl
