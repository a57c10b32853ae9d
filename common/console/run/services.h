// What a program is given to run with: the console and its companions.
#pragma once

#include <string>

#include "change_context.h"
#include "clock.h"
#include "console.h"
#include "errors.h"
#include "files.h"
#include "printer.h"
#include "program_arguments.h"
#include "program_start.h"

namespace bvl {

struct Services {
    Console& console;
    Files& files;
    Clock& clock;
    Printer& printer;
    ProgramStarter& programs;
    // The history and the undo store the program's changes go to.
    const ChangeContext& changes;
};

// Ends this program and starts the named one; throws ProgramStartError when
// the start fails (the console is then usable again).
[[noreturn]] void runProgram(Services& services, const std::string& name);

// How a program ends to DOS: the user's own end, or an end by an error
// (a status other than 0 for the shell).
enum class Ending { Ordinary, Error };

// Ends the program, returning to DOS (the shell); the last screen's message
// lines stay readable there.
[[noreturn]] void endToDos(Ending ending);

// Runs a program on the terminal with the host's files, clock, printer and
// program start, and the main's change records, after its arguments
// (--help, --version) and the terminal have been checked; gives the
// process's exit status.
using ProgramMain = void (*)(Services&);
int hostMain(const ProgramInfo& info, int argc, char** argv, ProgramMain program,
             const ChangeContext& changes);

}  // namespace bvl
