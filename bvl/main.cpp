#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "bvl_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = bvl::cli::bvlCommand(args, std::cout, std::cerr);
    // What could not be written (a full disk, a closed output) is an error
    // of its own, said on standard error.
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && std::cout && !std::ferror(stdout)) return status;
    const int why = errno;
    std::fprintf(stderr, "bvl: write error on standard output%s%s\n", why != 0 ? ": " : "",
                 why != 0 ? std::strerror(why) : "");
    return bvl::cli::kFailed;
}
