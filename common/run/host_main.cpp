/*
 * Runs one program of the suite from its command line to its exit status. Help, version and
 * refused arguments are answered on the ordinary streams and return before any terminal or file
 * object is built. A run first checks the terminal, then builds the device, console, files, clock,
 * printer and program starter as locals and lends them to the program through Services. However
 * the program ends, by return, ProgramExit or a standard exception, control comes to one closing
 * sequence.
 */
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "program_arguments.h"
#include "services.h"
#include "state_home.h"
#include "terminal_check.h"
#include "terminal_device.h"

namespace bvl {

namespace {

// The manual page installed beside the program (PREFIX/share/man/man1 for
// PREFIX/bin), when it is there.
std::string installedManual(const char* name) {
    std::error_code ec;
    // The error_code overload makes a failed read give an empty name instead of an exception.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Two parent steps drop the file name and its folder: /usr/local/bin/x gives /usr/local, then
    // /usr/local/share/man/man1.
    const auto page =
        self.parent_path().parent_path() / "share" / "man" / "man1" / (std::string(name) + ".1");
    return std::filesystem::is_regular_file(page, ec) ? page.lexically_normal().string()
                                                      : std::string();
}

}  // namespace

int hostMain(const ProgramInfo& info, int argc, char** argv, ProgramMain program) {
    const ArgumentCheck arguments = checkArguments(argc, argv);
    switch (arguments.action) {
        case ArgumentAction::Help:
            std::fputs(helpText(info, installedManual(info.name)).c_str(), stdout);
            // Output is buffered, so a failed write may show only at the flush.
            return std::fflush(stdout) == 0 ? kExitOrdinary : kExitError;
        case ArgumentAction::Version:
            std::fputs(versionText(info).c_str(), stdout);
            return std::fflush(stdout) == 0 ? kExitOrdinary : kExitError;
        case ArgumentAction::Refuse:
            std::fprintf(stderr, "%s: unknown argument '%s'\n%s\n", info.name,
                         arguments.refused.c_str(), usageLine(info).c_str());
            return kExitUsage;
        case ArgumentAction::Run:
            break;
    }
    if (const auto problem = terminalProblem()) {
        std::fprintf(stderr, "%s: %s (it needs a full-screen terminal of at least 80 x 25)\n",
                     info.name, problem->c_str());
        return kExitError;
    }

    auto device = makeTerminalDevice();
    Console console(*device);
    Files files = Files::fromEnvironment();
    // The hook holds a reference to console, which is declared before files and so outlives it.
    files.setBeforeWork([&console] { console.present(); });
    HostClock clock;
    HostPrinter printer = HostPrinter::fromEnvironment();
    HostProgramStarter programs;
    Services services{console, files, clock, printer, programs};
    int status = kExitOrdinary;
    try {
        program(services);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& error) {
        // An error outside every handled stretch ends the program with its message.
        console.printLine();
        console.printLine(std::string("ERROR: ") + error.what());
        status = kExitError;
    }
    // Comes after the catch blocks, so the screen handed over includes an error message printed
    // there.
    device->end(console.screen());
    reportStateProblem();
    return status;
}

}  // namespace bvl
