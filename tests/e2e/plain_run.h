// An installed program run without a pseudo-terminal session of its own:
// standard input from /dev/null or a terminal, standard output into a file or
// a terminal, standard error into a file. For what a program does before it
// draws anything (its arguments, a missing terminal).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace bvl::e2e {

enum class Stream { Null, File, Terminal };

struct PlainRun {
    std::optional<int> status;  // the wait status; nothing when it did not end in time
    std::string out;            // standard output, when it went to a file
    std::string err;            // standard error
    std::string terminal;       // what reached the terminal, when there was one
};

// Runs `program` with `args` in `dir`, with the base environment of the
// sessions (TERM=xterm-256color, LANG=C.UTF-8) and `env` added.
PlainRun runPlain(const std::string& program, const std::vector<std::string>& args, Stream in,
                  Stream out, const TempDir& dir, const std::vector<std::string>& env = {});

}  // namespace bvl::e2e
