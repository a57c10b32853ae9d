// Whether a datablock can take part in the export, and the reading of the
// chosen datablocks into the quote table.
#pragma once

#include <string>

#include "console.h"
#include "files.h"
#include "stock_database.h"
#include "xpt_state.h"

namespace bvl {

enum class Qualification { Accept, Skip, Abort };

// Decides for a datablock offered during selection, after the caller has set
// the reference date. Dates mode: the whole range must lie within the
// datablock's first and last dates. Count mode: every datablock must be
// updated through the reference date (or the export is aborted) and hold at
// least the number of quotes asked for. Writes its own message for skip and
// abort.
Qualification qualifyDatablock(Console& console, const DirectoryEntry& entry,
                               const DateRange& range, const std::string& referenceDate,
                               const std::string& period);

enum class Collection { Done, NoFile };

// Reads the chosen datablocks in order into `table`: one row per datablock
// that holds quotes, the date labels from the first of them. A datablock
// that cannot be read is reported; Enter leaves it out, Esc ends the export.
Collection collectQuotes(Console& console, Files& files, const SelectionList& selection,
                         const DateRange& range, const std::string& period,
                         const std::string& prefix, QuoteTable& table);

// The word of a period letter: "DAILY", "WEEKLY" or "MONTHLY".
std::string periodWord(const std::string& period);

}  // namespace bvl
