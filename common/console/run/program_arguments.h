// A program's command line, in the GNU manner: -h or --help, --version, and
// "--" that ends the options; no operands (the programs take no arguments
// from each other). An unknown option or any operand is refused with the
// usage and status 2.
#pragma once

#include <string>

namespace bvl {

// What a program says of itself in its usage text.
struct ProgramInfo {
    const char* name;     // BVLHOME
    const char* summary;  // one sentence: what it does
};

enum class ArgumentAction { Run, Help, Version, Refuse };

struct ArgumentCheck {
    ArgumentAction action = ArgumentAction::Run;
    std::string refused;  // with Refuse: the argument not taken
    std::string why;      // with Refuse: "unrecognized option '--x'", "extra operand 'x'"
};

ArgumentCheck checkArguments(int argc, const char* const* argv);

// "Usage: BVLHOME [-h | --help | --version]"
std::string usageLine(const ProgramInfo& info);

// The text of --help: what the program does, how it is run, the host
// settings, the exit statuses and where the manual is (`manual`: the page's
// file, empty when it is not installed next to the program).
std::string helpText(const ProgramInfo& info, const std::string& manual);

// The text of --version: the program, the suite and its version.
std::string versionText(const ProgramInfo& info);

// The suite's version, as CMake's project() sets it.
const char* suiteVersion();

}  // namespace bvl
