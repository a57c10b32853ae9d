#include "services.h"

namespace bvl {

void runProgram(Services& services, const std::string& name) {
    if (!services.programs.available(name)) throw ProgramStartError("cannot start " + name);
    Device& device = services.console.device();
    device.release(services.console.screen());
    // What this program added to the history is on the disk before the next one runs.
    services.changes.flushHistory();
    try {
        services.programs.start(name);
    } catch (const ProgramStartError&) {
        device.reacquire();
        throw;
    }
    throw ProgramStartError("cannot start " + name);
}

void endToDos(Ending ending) {
    throw ProgramExit{ending == Ending::Ordinary ? kExitOrdinary : kExitError};
}

}  // namespace bvl
