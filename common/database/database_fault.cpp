/*
 * Translates file-layer faults into the database layer's reasons and gives each reason its
 * wording; both functions fall back to the disk error.
 */
#include "database_fault.h"

namespace bvl {

DatabaseFault databaseFaultOf(FileFault fault) {
    switch (fault) {
        case FileFault::InUse:
            return DatabaseFault::InUse;
        case FileFault::NotFound:
            return DatabaseFault::NotFound;
        case FileFault::NotReady:
            return DatabaseFault::NotReady;
        // FileFault::IoError lands here with every value not listed above, so a new FileFault
        // reads as DiskError until it gets a case.
        default:
            return DatabaseFault::DiskError;
    }
}

const char* faultText(DatabaseFault::Kind fault) {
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
        // Leaves for the shared return below the switch; having no default lets compilers warn
        // about an unhandled enumerator.
        case DatabaseFault::DiskError:
            break;
    }
    return "disk error";
}

}  // namespace bvl
