// A datablock file read as the export reads it: line 1 passed over, whatever
// another program of the suite wrote there, then quote records one after the
// other, only as far as the export needs them.
#pragma once

#include <functional>
#include <string>

#include "files.h"
#include "stock_database.h"

namespace bvl {

// Gives the records of the file to `take` in order until it answers false
// or `count` records have been read. False when the file cannot be read, has
// no line 1, or ends (or holds a line that is no quote record) before then.
bool readQuotes(Files& files, const std::string& fileName, int count,
                const std::function<bool(const QuoteRecord&)>& take,
                NameLookup lookup = NameLookup::Full);

}  // namespace bvl
