// A DIF export's line in the history of changes: the database it read, the
// file it wrote, what the file holds, or that it could not be written.
#pragma once

#include <optional>
#include <string>

#include "change_context.h"
#include "files.h"
#include "result.h"
#include "xpt_state.h"

namespace bvl {

void recordDifExport(const ChangeContext& changes, Files& files, const std::string& databasePrefix,
                     const std::string& fileName, const QuoteTable& table,
                     const Result<Done, FileError>& written);

}  // namespace bvl
