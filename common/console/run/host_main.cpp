#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "end_notes.h"
#include "history.h"
#include "program_arguments.h"
#include "services.h"
#include "state_home.h"
#include "terminal_check.h"
#include "terminal_device.h"

namespace bvl {

namespace {

// The manual page installed beside the program (PREFIX/share/man/man1 for
// PREFIX/bin, gzipped as the install puts it, or plain), when it is there.
std::string installedManual(const char* name) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto dir = self.parent_path().parent_path() / "share" / "man" / "man1";
    for (const char* suffix : {".1.gz", ".1"}) {
        const auto page = dir / (std::string(name) + suffix);
        if (std::filesystem::is_regular_file(page, ec)) return page.lexically_normal().string();
    }
    return {};
}

// The text on standard output; a write that fails (a full disk, a closed
// output) is said on standard error.
int printed(const ProgramInfo& info, const std::string& text) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return kExitOrdinary;
    const int why = errno;
    std::fprintf(stderr, "%s: write error on standard output%s%s\n", info.name,
                 why != 0 ? ": " : "", why != 0 ? std::strerror(why) : "");
    return kExitError;
}

}  // namespace

int hostMain(const ProgramInfo& info, int argc, char** argv, ProgramMain program,
             const ChangeContext& changes) {
    const ArgumentCheck arguments = checkArguments(argc, argv);
    switch (arguments.action) {
        case ArgumentAction::Help:
            return printed(info, helpText(info, installedManual(info.name)));
        case ArgumentAction::Version:
            return printed(info, versionText(info));
        case ArgumentAction::Refuse:
            std::fprintf(stderr, "%s: %s\n%s\nTry '%s --help'.\n", info.name, arguments.why.c_str(),
                         usageLine(info).c_str(), info.name);
            return kExitUsage;
        case ArgumentAction::Run:
            break;
    }
    // What a program before this one in the hand-overs could not keep.
    takeHandedOverNote(*changes.note);
    if (const auto problem = terminalProblem()) {
        std::fprintf(stderr, "%s: %s (it needs a full-screen terminal of at least 80 x 24)\n",
                     info.name, problem->c_str());
        return kExitError;
    }

    auto device = makeTerminalDevice();
    Console console(*device);
    Files files = Files::fromEnvironment();
    files.setBeforeWork([&console] { console.present(); });
    HostClock clock;
    HostPrinter printer = HostPrinter::fromEnvironment();
    HostProgramStarter programs(changes.note);
    Services services{console, files, clock, printer, programs, changes};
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
    device->end(console.screen());
    for (const auto& note : takeEndNotes()) std::fprintf(stderr, "%s\n", note.c_str());
    changes.flushHistory();
    reportStateProblem(*changes.note);
    return status;
}

}  // namespace bvl
