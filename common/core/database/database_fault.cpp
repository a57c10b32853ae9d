/*
 * Translates file errors into the database's own faults, and faults into words. The FileError
 * overload takes its kind from the FileFault one, keeps the error as the cause and singles out
 * journal conflicts; faultText words the kind alone, without the cause.
 */
#include "database_fault.h"

#include "left_journal.h"

namespace bvl {

namespace {

// The words of a change cut short that is not rolled back, of a file named
// (changedSinceText) and of one not named.
constexpr std::string_view kChangedSince = "changed since an interrupted change";
constexpr const char* kChangedSinceText = "a file changed since an interrupted change";
// faultText has to return a C string, so the phrase is spelled out twice; this stops the build
// when the two endings differ.
static_assert(std::string_view(kChangedSinceText).ends_with(kChangedSince));

}  // namespace

std::string changedSinceText(std::string_view file) {
    return std::string(file) + ": " + std::string(kChangedSince);
}

DatabaseFault databaseFaultOf(FileFault fault) {
    switch (fault) {
        case FileFault::InUse:
            return DatabaseFault::InUse;
        case FileFault::NotFound:
            return DatabaseFault::NotFound;
        case FileFault::NotReady:
            return DatabaseFault::NotReady;
        // Kinds without a match here, such as TooLarge or NotRegular, become a disk error; only
        // the cause still tells them apart.
        default:
            return DatabaseFault::DiskError;
    }
}

DatabaseFault databaseFaultOf(const FileError& error) {
    const FileError cause(error.fault(), error.what());
    // The type is asked of the error itself: the cause is a plain FileError and no longer a
    // JournalConflict.
    if (dynamic_cast<const JournalConflict*>(&error)) return {DatabaseFault::ChangedSince, cause};
    return {databaseFaultOf(error.fault()).kind(), cause};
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
            return kChangedSinceText;
        case DatabaseFault::DiskError:
            break;
    }
    return "disk error";
}

}  // namespace bvl
