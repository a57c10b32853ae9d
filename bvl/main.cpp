#include <iostream>

#include "bvl_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = bvl::cli::bvlCommand(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : bvl::cli::kFailed;
}
