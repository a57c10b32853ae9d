#include "copy_datablock.h"

#include "choose_datablock.h"
#include "common_screens.h"
#include "copy_history.h"
#include "copy_screens.h"
#include "copy_write.h"
#include "database.h"
#include "start_up.h"

namespace bvl {

namespace {

void showCopying(Console& console) {
    console.clear();
    console.writeAt(12, 31, "COPYING DATABLOCK");
    console.printLine();
}

// The outcome of a copy below "COPYING DATABLOCK", with a key wait when it failed.
void reportOutcome(Console& console, Files& files, std::string_view prefix, CopyOutcome outcome) {
    if (outcome == CopyOutcome::Copied) return;
    if (outcome == CopyOutcome::ChangedSince) {
        const auto [first, second] = changedSinceLines(files, prefix);
        console.writeAt(14, 1, first);
        console.writeAt(15, 1, second);
        console.writeAt(16, 1, "PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console);
        return;
    }
    // A full target directory is refused before anything is written; it is
    // told apart from a disk error so that the user knows what to do.
    // Another program's change, and a file name that another entry's file
    // already has, are told apart too: nothing was written for either.
    const char* why = "DISK ACCESS ERROR - CANNOT COPY DATABLOCK";
    if (outcome == CopyOutcome::DirectoryFull) why = "DIRECTORY FULL - CANNOT COPY DATABLOCK";
    if (outcome == CopyOutcome::InUse)
        why = "DATABASE IN USE BY ANOTHER PROGRAM - CANNOT COPY DATABLOCK";
    if (outcome == CopyOutcome::NameTaken)
        why = "DATABLOCK FILE NAME IN USE - CANNOT COPY DATABLOCK";
    console.writeAt(14, 1, why);
    console.writeAt(16, 1, "PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
}

std::optional<StockDirectory> loadAlternate(Console& console, Files& files,
                                            const std::string& prefix) {
    auto directory = rollBackAndReadDirectory(files, prefix);
    if (!directory && directory.error() == DatabaseFault::ChangedSince) {
        changedSinceAndKey(console, files, prefix);
        return std::nullopt;
    }
    if (!directory) {
        messageAndKey(console, "CANNOT ACCESS ALTERNATE DATABASE ON DRIVE " + prefix);
        return std::nullopt;
    }
    return std::move(*directory);
}

}  // namespace

std::optional<std::string> askAlternateDatabase(Console& console, std::string& rememberedPath) {
    const auto drive = askDriveLetter(console, kCopyScreens);
    if (!drive) return std::nullopt;
    const auto path = askPathName(console, kCopyScreens, rememberedPath);
    if (!path) return std::nullopt;
    return alternatePrefix((*drive)[0], *path);
}

void copyToAlternate(Services& services, XferState& state) {
    Console& console = services.console;
    if (state.directory.entries.empty()) {
        messageAndKey(console, "NO SECURITY DATABLOCKS IN DATABASE ");
        return;
    }
    const auto copy = chooseDatablock(services, state.config, state.directory, state.prefix);
    if (!copy) return;
    const auto prefix = askAlternateDatabase(console, state.rememberedPath);
    if (!prefix) return;
    showCopying(console);
    if (!loadAlternate(console, services.files, *prefix)) return;
    const CopyOutcome outcome =
        writeCopy(services.files, *prefix, *copy, nullptr, services.changes);
    recordCopy(services.changes, services.files, state.prefix, *prefix, *copy, outcome);
    reportOutcome(console, services.files, *prefix, outcome);
}

void copyFromAlternate(Services& services, XferState& state) {
    Console& console = services.console;
    const auto prefix = askAlternateDatabase(console, state.rememberedPath);
    if (!prefix) return;
    const auto alternate = loadAlternate(console, services.files, *prefix);
    if (!alternate) return;
    if (alternate->entries.empty()) {
        messageAndKey(console, "NO DATABLOCKS IN ALTERNATE DATABASE");
        return;
    }
    const auto copy = chooseDatablock(services, state.config, *alternate, *prefix);
    if (!copy) return;
    showCopying(console);
    // writeCopy works on the current STOCK.DIR as it is on disk under the
    // lock, and hands it back once it is saved.
    const CopyOutcome outcome =
        writeCopy(services.files, state.prefix, *copy, &state.directory, services.changes);
    recordCopy(services.changes, services.files, *prefix, state.prefix, *copy, outcome);
    reportOutcome(console, services.files, state.prefix, outcome);
}

}  // namespace bvl
