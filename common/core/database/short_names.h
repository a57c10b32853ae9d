// DOS stored a datablock file whose name is longer than eight characters
// before ".DAT" under its first eight characters. Such a file is found by
// that short name only while no other entry of the directory has a file of
// the same short form (see datablockLookup). An entry added to a directory
// can end that: the file of an existing entry would no longer be found.
#pragma once

#include "database.h"

namespace bvl {

// After an entry has been added to change.directory() (which was `before`):
// every file that an entry of `before` found only by its short name, and
// that the added entry makes ambiguous, is renamed to its entry's full name
// within the change (kept in the journal like every file the change
// touches), so that every entry's datablock is still found. The fault on a
// file error; the change is then to be rolled back.
Result<Done, DatabaseFault> renameAmbiguousShortNames(DatabaseChange& change,
                                                      const StockDirectory& before);

}  // namespace bvl
