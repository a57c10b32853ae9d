// The last stage of BVLXPT: where QUOTES.DIF goes, the writing of it, what it
// holds, and the return to the main menu.
#pragma once

#include <string>

#include "services.h"
#include "xpt_state.h"

namespace bvl {

enum class DestinationEnd { Chosen, DriveCancelled, FolderCancelled };

struct DestinationChoice {
    DestinationEnd end = DestinationEnd::Chosen;
    std::string destination;  // "B:", "B:\DATA\", ... when chosen
};

// The drive prompt (A-F) and then the folder prompt ("0" for none).
DestinationChoice chooseDifDestination(Console& console);

// Asks for the destination, writes the file and shows the completion screens
// or the disk-error screen; every way out ends in the return to the main
// menu (Esc at the folder prompt by way of "NO DIF FILE CREATED"). The
// export goes into the history of changes of the database at `prefix`.
[[noreturn]] void difWriterStage(Services& services, const QuoteTable& table,
                                 const std::string& prefix);

}  // namespace bvl
