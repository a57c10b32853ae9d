#include "database_fault.h"

namespace bvl {

namespace {

std::optional<FileError>& faultCause() {
    static std::optional<FileError> cause;
    return cause;
}

}  // namespace

DatabaseFault databaseFaultOf(FileFault fault) {
    switch (fault) {
        case FileFault::InUse:
            return DatabaseFault::InUse;
        case FileFault::NotFound:
            return DatabaseFault::NotFound;
        case FileFault::NotReady:
            return DatabaseFault::NotReady;
        default:
            return DatabaseFault::DiskError;
    }
}

const char* faultText(DatabaseFault fault) {
    switch (fault) {
        case DatabaseFault::InUse:
            return "in use by another program";
        case DatabaseFault::NotFound:
            return "STOCK.DIR not found";
        case DatabaseFault::NotReady:
            return "the drive is not ready";
        case DatabaseFault::Damaged:
            return "STOCK.DIR does not read";
        case DatabaseFault::Unwritable:
            return "would not read back as written";
        case DatabaseFault::BadName:
            return "an entry names no file of the database";
        case DatabaseFault::ChangedSince:
            return "a file changed since an interrupted change";
        case DatabaseFault::DiskError:
            break;
    }
    return "disk error";
}

}  // namespace bvl

namespace bvl {

void noteFaultCause(const FileError& error) {
    faultCause() = FileError(error.fault(), error.what());
}

std::optional<FileError> lastFaultCause() {
    return faultCause();
}

void forgetFaultCause() {
    faultCause().reset();
}

}  // namespace bvl
