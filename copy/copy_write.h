// Puts a copy in hand into a target database: its datablock file and the
// target's STOCK.DIR change together, under the target's lock, or not at all.
#pragma once

#include <string_view>

#include "change_context.h"
#include "files.h"
#include "stock_database.h"
#include "xfer_state.h"

namespace bvl {

// ChangedSince: a change cut short in the target is not rolled back, a file
// having changed since; nothing was written.
enum class CopyOutcome { Copied, DirectoryFull, DiskError, InUse, NameTaken, ChangedSince };

// Inserts the entry into the target's STOCK.DIR as it is on disk under the
// lock and writes the datablock and STOCK.DIR under `prefix`, as one change.
// A full directory, or a datablock whose file name another entry's file
// already has (names match without regard to case; a line behind the count
// of STOCK.DIR names a file too, as does its eight-character form), writes
// nothing. On
// success `saved`, when given, becomes the target's directory as saved.
// The change goes to `changes`'s undo store.
CopyOutcome writeCopy(Files& files, std::string_view prefix, const CopyInHand& copy,
                      StockDirectory* saved = nullptr, const ChangeContext& changes = {});

}  // namespace bvl
