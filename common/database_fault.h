// Why an operation on a stock database could not be done: the one reason
// every operation of the database layer gives back, so that a caller tells
// "not there" from "not ready" from "in use" without going around it.
#pragma once

#include "platform/errors.h"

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

}  // namespace bvl
