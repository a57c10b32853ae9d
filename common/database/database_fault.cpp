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
        default:
            return DatabaseFault::DiskError;
    }
}

}  // namespace bvl
