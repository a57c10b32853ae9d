/*
 * Builds the host services, runs the program on them and turns its end into a status: 0 after a
 * return or ProgramExit, 1 after another standard exception.
 */
#include <exception>
#include <string>

#include "change_records.h"
#include "platform/services.h"
#include "platform/state_home.h"
#include "platform/terminal_device.h"

namespace bvl {

int hostMain(ProgramMain program) {
    auto device = makeTerminalDevice();
    Console console(*device);
    Files files = Files::fromEnvironment();
    // The hook holds a reference, so console must outlive all work done through files.
    files.setBeforeWork([&console] { console.present(); });
    HostClock clock;
    HostPrinter printer = HostPrinter::fromEnvironment();
    HostProgramStarter programs;
    Services services{console, files, clock, printer, programs};
    installChangeRecords();
    int status = 0;
    try {
        program(services);
    } catch (const ProgramExit&) {
    } catch (const std::exception& error) {
        // An error outside every handled stretch ends the program with its message.
        console.printLine();
        console.printLine(std::string("ERROR: ") + error.what());
        status = 1;
    }
    // Comes after the error is printed, so the final screen includes it.
    device->release(console.screen());
    reportStateProblem();
    return status;
}

}  // namespace bvl
