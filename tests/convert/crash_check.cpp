// Looks at a database folder after a run of the crash test.
//
//   crash_check FOLDER [--after-kill]
//
// STOCK.DIR must load and every entry read its datablock with its counts and
// dates, once a change cut short has been rolled back, as the next program
// does. Temporary files that a replace left behind are listed. Exits 1 when
// the database does not hold together. (--after-kill is taken and ignored.)
#include <cstdio>
#include <filesystem>
#include <map>

#include "database_check.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: crash_check FOLDER [--after-kill]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    bvl::Files files(std::map<char, std::filesystem::path>{{'C', folder}});
    const auto state = bvl::check::checkDatabase(files, "C:");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.') std::printf("left behind: %s\n", name.c_str());
    }
    if (state.journalLeft) std::printf("rolled back: a change cut short\n");
    if (!state.sound()) {
        std::printf("DATABASE DOES NOT HOLD TOGETHER: %s\n", state.describe().c_str());
        return 1;
    }
    return 0;
}
