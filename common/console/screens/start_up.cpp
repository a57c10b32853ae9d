/*
 * Brings a program to the point where it can work: the configuration and colours first, then the
 * directory of its database. loadConfigOrEnd and loadDirectoryOrEnd come back only on success, so
 * callers need no error check. On failure they leave a note for the shell where a file could not
 * be had, show the reason and go on to DOS or the main menu.
 */
#include "start_up.h"

#include "database.h"
#include "end_notes.h"

namespace bvl {

namespace {

// What the shell's screen is told when a file of the start cannot be had.
void noteMissing(const Files& files, const std::string& name, const std::string& hint) {
    bool there = false;
    try {
        there = files.exists(name);
    } catch (const FileError&) {
        // Taken as not there: the note names the file either way.
    }
    // Cuts the name down to the file: "C:\DATA\STOCK.DIR" and "C:STOCK.DIR" both give "STOCK.DIR".
    // Without a colon, find gives npos and npos + 1 wraps to 0, which keeps the whole name.
    const size_t slash = name.rfind('\\');
    const std::string file =
        slash == std::string::npos ? name.substr(name.find(':') + 1) : name.substr(slash + 1);
    addEndNote(file + (there ? " cannot be read in " : " not found in ") + files.whereIs(name) +
               ": " + hint);
}

}  // namespace

void loadConfigOrEnd(Services& services, const ProgramScreens& program, ConfigRecord& config,
                     bool withSerialNumber) {
    if (!loadConfig(services.files, config, withSerialNumber)) {
        // The note has to be added first, because configLoadFailure does not return.
        noteMissing(services.files, "CONFIG.DAT", "start the suite where CONFIG.DAT is");
        configLoadFailure(services.console, program);
    }
    setColours(services.console, config);
}

std::pair<std::string, std::string> changedSinceLines(Files& files, std::string_view prefix) {
    // When no conflicting file is reported, the line names the journal itself.
    const std::string file = journalConflict(files, prefix).value_or(kJournalFile);
    return {"FILE " + file + " CHANGED SINCE AN INTERRUPTED CHANGE - NOT ROLLED BACK",
            "DATABASE LEFT AS IT IS - RUN bvl journal TO SETTLE IT"};
}

void changedSinceAndKey(Console& console, Files& files, std::string_view prefix) {
    const auto [first, second] = changedSinceLines(files, prefix);
    console.clear();
    console.printLine(first);
    console.printLine(second);
    console.printLine();
    console.print("PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
}

StockDirectory loadDirectoryOrEnd(Services& services, const ProgramScreens& program,
                                  std::string_view prefix, const DirectoryAtStart& rules) {
    auto directory = rollBackAndReadDirectory(services.files, prefix);
    if (directory && (!rules.empty || !directory->entries.empty())) return std::move(*directory);
    // A directory that was read gets this far only if it has no entries and rules.empty is set, so
    // the text chosen here is not null in that case.
    const std::string why = (directory ? rules.empty : rules.unreadable) + std::string(prefix);
    if (!directory) {
        // A prefix such as "D:\DATA\" gives the hint BVL_DRIVE_D; one without a drive gives
        // BVL_DRIVE_C.
        const char drive = prefix.size() >= 2 && prefix[1] == ':' ? prefix[0] : 'C';
        noteMissing(services.files, std::string(prefix) + "STOCK.DIR",
                    std::string("set BVL_DRIVE_") + drive +
                        ", or change the database's drive or path (5 on the main menu)");
    }
    Console& console = services.console;
    // error() may be asked only when there is no directory, hence the order of the two tests.
    if (!directory && directory.error() == DatabaseFault::ChangedSince) {
        const auto [first, second] = changedSinceLines(services.files, prefix);
        if (rules.inPlace) {
            console.writeAt(10, 1, first);
            console.writeAt(11, 1, second);
            console.writeAt(12, 1, "PRESS ANY KEY TO CONTINUE");
            waitAnyKey(console);
        } else {
            changedSinceAndKey(console, services.files, prefix);
        }
    } else if (rules.inPlace) {
        console.writeAt(10, 1, why);
        console.writeAt(12, 1, "PRESS ANY KEY TO CONTINUE");
        waitAnyKey(console);
    } else {
        messageAndKey(console, why);
    }
    // Each failure above ends here once its key has arrived; the call does not return, so no
    // directory has to be given back.
    returnToMainMenu(services, program);
}

}  // namespace bvl
