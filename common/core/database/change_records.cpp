/*
 * Builds the context that carries the history, the undo observer and one shared note. The observer
 * passes each committed change to keepForUndo, which stores it under the state directory or notes
 * why it could not. The change is committed by then, so a standard exception ends in the note and
 * does not reach the committer.
 */
#include "change_records.h"

#include "history.h"
#include "state_files.h"
#include "state_home.h"
#include "undo_store.h"

namespace bvl {

void keepForUndo(const std::optional<std::filesystem::path>& state, Files& files,
                 const CommittedChange& change, StateNote& note) {
    try {
        if (!state) {
            note.note("no home directory (neither XDG_STATE_HOME nor HOME is set)");
            return;
        }
        if (pathWithin(*state, change.directory)) {
            note.note(state->string() + " lies inside the database directory " +
                      change.directory.string());
            return;
        }
        const KeptChange kept = keptChangeOf(files, change, host::localTimeNow());
        // A change that left every file as it was (every append of a run
        // failed, say) is nothing to undo.
        bool changed = false;
        // One file that differs is enough to keep the whole change; an empty list keeps nothing.
        for (const auto& file : kept.files) changed = changed || file.before != file.after;
        if (changed) UndoStore(*state).add(kept);
    } catch (const std::exception& error) {
        note.note(std::string("undo store: ") + error.what());
    }
}

ChangeContext changeRecords(std::shared_ptr<HistoryLog> history, std::shared_ptr<StateNote> note) {
    const auto state = stateDirectory();
    if (!note) note = std::make_shared<StateNote>();
    if (!history) history = std::make_shared<HistoryFile>(state, kHistoryRotation, note);
    // The observer holds its own copies of the path and the shared note, so it may outlive this
    // call.
    return {std::move(history),
            [state, note](Files& files, const CommittedChange& change) {
                keepForUndo(state, files, change, *note);
            },
            note};
}

}  // namespace bvl
