/*
 * Hooks undo keeping and the history log into the process: installChangeRecords registers an
 * observer, and each committed change it is told of goes through keepForUndo into the undo store,
 * with exceptions turned into notes.
 */
#include "change_records.h"

#include "history.h"
#include "platform/host_files.h"
#include "platform/state_home.h"
#include "undo_store.h"

namespace bvl {

void keepForUndo(const std::optional<std::filesystem::path>& state, Files& files,
                 const CommittedChange& change) {
    try {
        if (!state) {
            noteStateProblem("no home directory (neither XDG_STATE_HOME nor HOME is set)");
            return;
        }
        if (pathWithin(*state, change.directory)) {
            noteStateProblem(state->string() + " lies inside the database directory " +
                             change.directory.string());
            return;
        }
        UndoStore(*state).keep(keptChangeOf(files, change, host::localTimeNow()));
    } catch (const std::exception& error) {
        noteStateProblem(std::string("undo store: ") + error.what());
    }
}

void installChangeRecords() {
    const auto state = stateDirectory();
    setHistoryLog(std::make_shared<HistoryFile>(state));
    // The lambda holds its own copy of the path because it outlives this call, and history and
    // undo share one directory lookup.
    setChangeObserver([state](Files& files, const CommittedChange& change) {
        keepForUndo(state, files, change);
    });
}

}  // namespace bvl
