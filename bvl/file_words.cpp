#include "file_words.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "command_line.h"
#include "database.h"

namespace bvl::cli {

namespace {

// The host path of a DOS name: the file that stands under it, or where it
// would stand; the DOS name itself when its directory is not there either.
std::string hostPathOf(const Files& files, const std::string& dosName) {
    try {
        return files.resolveExisting(dosName, NameLookup::AlsoEightCharacter).string();
    } catch (const FileError&) {
        // Not there: where it would stand is tried next.
    }
    try {
        const size_t last = dosName.find_last_of('\\');
        const std::string folder =
            last == std::string::npos ? dosName.substr(0, 2) : dosName.substr(0, last + 1);
        const std::string name =
            last == std::string::npos ? dosName.substr(2) : dosName.substr(last + 1);
        return (files.directoryOf(folder) / name).string();
    } catch (const FileError&) {
        // Then the DOS name itself stands for the file.
    }
    return dosName;
}

bool isDosName(const std::string& text) {
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// Whether the fault's cause was a permission refused.
bool permissionRefused(const DatabaseFault& fault) {
    return fault.cause() && fault.cause()->fault() == FileFault::ReadOnly;
}

}  // namespace

std::string userName() {
    const uid_t uid = ::geteuid();
    if (const passwd* entry = ::getpwuid(uid); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    return "uid " + std::to_string(uid);
}

std::string hostFileText(const Files& files, const FileError& error) {
    const std::string what = error.what();
    // "C:\NAME.DAT: reason"; "C:\" itself for the database's directory.
    const size_t colon = what.find(": ");
    std::string where = what;
    std::string reason;
    if (colon != std::string::npos && isDosName(what)) {
        where = hostPathOf(files, what.substr(0, colon));
        reason = what.substr(colon + 2);
    } else if (colon != std::string::npos) {
        where = what.substr(0, colon);
        reason = what.substr(colon + 2);
    }
    if (error.fault() == FileFault::ReadOnly) {
        if (reason == std::strerror(EACCES) || reason == std::strerror(EPERM))
            return where + ": permission denied to user " + userName();
        if (reason == "read-only file")
            return where + ": no write permission for user " + userName();
    }
    return reason.empty() ? where : where + ": " + reason;
}

std::optional<std::string> faultCauseText(const Files& files, const DatabaseFault& fault) {
    if (!fault.cause()) return std::nullopt;
    return hostFileText(files, *fault.cause());
}

std::string journalLeftNote(const Files& files, const DatabaseFault& fault) {
    bool left = false;
    try {
        left = files.exists(std::string(kDatabasePrefix) + kJournalFile);
    } catch (const FileError&) {
        // Taken as no journal: then there is nothing to add to the message.
    }
    if (!left) return "";
    if (permissionRefused(fault))
        return std::string(" (") + kJournalFile +
               " holds a change cut short, which only a user who may write the database can "
               "roll back: see 'bvl journal')";
    return std::string(" (") + kJournalFile +
           " holds a change cut short: the database is restored when next used)";
}

}  // namespace bvl::cli
