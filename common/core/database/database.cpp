#include "database.h"

#include "database_files.h"

namespace bvl {

namespace {

// STOCK.DIR as it is on disk now.
Result<StockDirectory, DatabaseFault> directoryOnDisk(Files& files, std::string_view prefix) {
    try {
        auto directory = parseDirectory(files.readAll(std::string(prefix) + kDirectoryFile));
        if (!directory) return DatabaseFault::Damaged;
        return std::move(*directory);
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

}  // namespace

Result<StockDirectory, DatabaseFault> rollBackAndReadDirectory(Files& files,
                                                               std::string_view prefix) {
    try {
        // No wait: while another program works on the database, STOCK.DIR
        // as it stands (always whole: it is replaced by rename) is shown.
        if (files.exists(std::string(prefix) + kJournalFile)) {
            DirectoryLock lock =
                files.lock(prefix, LockKind::Exclusive, std::chrono::milliseconds(0));
            rollBackLeftJournal(files, prefix);
        }
    } catch (const FileError& error) {
        // A rollback that failed leaves the change cut short on the disk:
        // its fault, not a directory of the half-done change.
        if (error.fault() != FileFault::InUse) return databaseFaultOf(error);
    }
    return directoryOnDisk(files, prefix);
}

Result<DatabaseReading, DatabaseFault> DatabaseReading::open(Files& files, std::string prefix) {
    try {
        DirectoryLock lock = files.lock(prefix, LockKind::Shared, files.lockWait());
        // A journal under a shared lock is one that no change is writing: it
        // is rolled back under the exclusive lock, then reading goes on.
        if (files.exists(prefix + kJournalFile)) {
            lock = DirectoryLock();
            lock = files.lock(prefix, LockKind::Exclusive, files.lockWait());
            rollBackLeftJournal(files, prefix);
            lock.share();
        }
        return DatabaseReading(files, std::move(prefix), std::move(lock));
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<StockDirectory, DatabaseFault> DatabaseReading::directory() const {
    return directoryOnDisk(*files_, prefix_);
}

std::string fileStamp(std::string_view bytes) {
    return std::to_string(bytes.size()) + ":" + contentDigest(bytes);
}

}  // namespace bvl
