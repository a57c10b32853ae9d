#include "services.h"

namespace bvl {

void runProgram(Services& services, const std::string& name) {
    if (!services.programs.available(name)) throw ProgramStartError("cannot start " + name);
    Device& device = services.console.device();
    device.release(services.console.screen());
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
