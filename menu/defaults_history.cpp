/*
 * Describes a save of CONFIG.DAT in the history as old and new values. The object has to be made
 * before the save, when its constructor can still read the old values; saved() follows with the
 * new ones and the outcome. Without a history log neither does any work.
 */
#include "defaults_history.h"

#include "escaped_text.h"
#include "history.h"
#include "stock_database.h"

namespace bvl {

namespace {

std::string pathShown(const std::string& path) {
    return path.empty() ? "(none)" : dosTextUtf8(path);
}

// Fields that stayed the same are passed over. Colour 1 going from 7 to 14 and the background from
// 0 to 1 give "text colour 1 7 -> 14, background colour 0 -> 1".
std::string changes(const ConfigRecord& was, const ConfigRecord& now) {
    std::string text;
    auto change = [&](const char* what, const std::string& from, const std::string& to) {
        if (from == to) return;
        text += std::string(text.empty() ? "" : ", ") + what + " " + from + " -> " + to;
    };
    change("database drive", dosTextUtf8(was.databaseDrive), dosTextUtf8(now.databaseDrive));
    change("path", pathShown(was.pathName), pathShown(now.pathName));
    change("printer type", dosTextUtf8(was.printerType), dosTextUtf8(now.printerType));
    change("text colour 1", std::to_string(was.textColor1), std::to_string(now.textColor1));
    change("text colour 2", std::to_string(was.textColor2), std::to_string(now.textColor2));
    change("background colour", std::to_string(was.backgroundColor),
           std::to_string(now.backgroundColor));
    return text.empty() ? "no value changed" : text;
}

}  // namespace

DefaultsHistory::DefaultsHistory(const ChangeContext& changes, Files& files)
    : history_(changes.history), files_(files) {
    if (!history_) return;
    ConfigRecord config;
    // A failed read leaves before_ empty, which saved() reports instead of a comparison.
    if (loadConfig(files, config)) before_ = config;
}

void DefaultsHistory::saved(const ConfigRecord& config, bool ok) {
    if (!history_) return;
    // The run goes under the database that the new drive and path name, even when the save has
    // just moved away from another one.
    HistoryRun run(history_, "BVLHOME", files_,
                   databasePrefix(config.databaseDrive, config.pathName));
    std::string where = kConfigFile;
    try {
        where = files_.resolveExisting(kConfigFile).string();
    } catch (const FileError&) {
        // CONFIG.DAT's DOS name then names the file in the history.
    }
    if (!ok) {
        run.add("defaults not saved: CONFIG.DAT (" + where + ") cannot be written");
        return;
    }
    run.add("defaults saved in CONFIG.DAT (" + where +
            "): " + (before_ ? changes(*before_, config) : "its values before could not be read"));
}

}  // namespace bvl
