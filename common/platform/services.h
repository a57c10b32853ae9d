// What a program is given to run with: the console and its companions.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/program_start.h"

namespace bvl {

struct Services {
    Console& console;
    Files& files;
    Clock& clock;
    Printer& printer;
    ProgramStarter& programs;
};

// Ends this program and starts the named one; throws ProgramStartError when
// the start fails (the console is then usable again).
[[noreturn]] void runProgram(Services& services, const std::string& name);

// Ends the program, returning to DOS (the shell), the last screen left visible.
[[noreturn]] void endToDos();

// Runs a program on the terminal with the host's files, clock, printer and
// program start; gives the process's exit status.
using ProgramMain = void (*)(Services&);
int hostMain(ProgramMain program);

}  // namespace bvl
