// Why an operation on a stock database could not be done: the one reason
// every operation of the database layer gives back, so that a caller tells
// "not there" from "not ready" from "in use" without going around it.
#pragma once

#include <optional>

#include "errors.h"

namespace bvl {

enum class DatabaseFault {
    InUse,        // another program holds the lock
    NotFound,     // the file (or its directory) is not there
    NotReady,     // the drive is not ready
    Damaged,      // the file does not read as the format says
    DiskError,    // a file could not be read or written
    Unwritable,   // what is to be written would not read back (too many, or a text that splits)
    BadName,      // the entry can name no file of this database
    ChangedSince  // a change cut short is not rolled back: a file changed since
};

DatabaseFault databaseFaultOf(FileFault fault);

// The fault in the words of the text outputs (the history of changes, bvl's
// messages): the one place each fault is worded.
const char* faultText(DatabaseFault fault);

// The file error behind the last fault that a file error gave in this
// process (the layer's results carry the fault alone), so that a message can
// name the file and the reason: a permission refused, a symbolic link.
void noteFaultCause(const FileError& error);
std::optional<FileError> lastFaultCause();
void forgetFaultCause();

}  // namespace bvl
