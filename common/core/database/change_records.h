// What the programs keep about the changes they make, outside the DOS
// drives: the history of changes and, for every committed change of a
// database, what `bvl undo` needs to put it back.
#pragma once

#include <filesystem>
#include <optional>

#include "database.h"

namespace bvl {

// The history file and the undo store of the state directory, for a
// program's main to hand down; `history` in place of a history file of its
// own and `note` in place of a note of its own when given. Nothing that goes
// wrong in keeping them stops a program: it is noted for the one warning
// after the end (state_home.h).
ChangeContext changeRecords(std::shared_ptr<HistoryLog> history = {},
                            std::shared_ptr<StateNote> note = {});

// Keeps a committed change in the undo store of the state directory; a
// failure goes to `note`, never thrown.
void keepForUndo(const std::optional<std::filesystem::path>& state, Files& files,
                 const CommittedChange& change, StateNote& note);

}  // namespace bvl
