// A copy's line in the history of changes: the datablock, the database it
// came from, the one it went into, and how it ended.
#pragma once

#include <string>

#include "copy_write.h"
#include "files.h"
#include "xfer_state.h"

namespace bvl {

void recordCopy(const ChangeContext& changes, Files& files, const std::string& fromPrefix,
                const std::string& intoPrefix, const CopyInHand& copy, CopyOutcome outcome);

}  // namespace bvl
