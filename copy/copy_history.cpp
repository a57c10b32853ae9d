/*
 * Adds one line about a copy attempt to the history of the database copied into, where that
 * history is kept. Both copy directions call it after writeCopy and before the result is shown, so
 * a refused or failed copy is told there too.
 */
#include "copy_history.h"

#include "escaped_text.h"
#include "history.h"

namespace bvl {

namespace {

std::string outcomeText(CopyOutcome outcome) {
    switch (outcome) {
        case CopyOutcome::Copied:
            return "copied";
        case CopyOutcome::DirectoryFull:
            return "not copied: directory full";
        case CopyOutcome::DiskError:
            return "not copied: disk access error";
        case CopyOutcome::InUse:
            return "not copied: database in use by another program";
        case CopyOutcome::NameTaken:
            return "not copied: datablock file name in use";
        case CopyOutcome::ChangedSince:
            return std::string("not copied: ") + faultText(DatabaseFault::ChangedSince);
    }
    return "not copied";
}

}  // namespace

void recordCopy(const ChangeContext& changes, Files& files, const std::string& fromPrefix,
                const std::string& intoPrefix, const CopyInHand& copy, CopyOutcome outcome) {
    // The line belongs to the database that the copy changes.
    HistoryRun run(changes.history, "BVLXFER", files, intoPrefix);
    if (!run.kept()) return;
    const DirectoryEntry& e = copy.entry;
    // For ticker XYZ, period D and 250 quotes the line begins "copy of XYZ, D (" and ends ":
    // copied" or with the reason. Only the source has its directory added, as the run was opened
    // with the target's prefix.
    run.add("copy of " + dosTextUtf8(e.ticker) + ", " + dosTextUtf8(e.period) + " (" +
            dosTextUtf8(e.name) + ", " + std::to_string(e.quoteCount) + " quotes) from " +
            dosTextUtf8(fromPrefix) + " (" + historyDirectory(files, fromPrefix) + ") into " +
            dosTextUtf8(intoPrefix) + ": " + outcomeText(outcome));
}

}  // namespace bvl
