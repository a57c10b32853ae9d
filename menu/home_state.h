// What BVLHOME keeps while it runs: the configuration, the changed flag of
// the defaults editor, the colour names and the program table.
#pragma once

#include <array>
#include <string>

#include "config.h"

namespace bvl {

struct ProgramEntry {
    std::string program;      // passed to runProgram
    std::string failureName;  // shown when it cannot be started
};

struct HomeState {
    ConfigRecord config;
    bool changed = false;
    std::array<std::string, 16> colourNames;
    std::array<ProgramEntry, 8> programTable;  // entries 1-8 at [0]-[7]; entry 5 empty
};

void fillColourNames(HomeState& state);
void fillProgramTable(HomeState& state);
// The colour's name; numbers outside 0-15 (from a damaged CONFIG.DAT) show
// as "COLOR " and the number, so no name outside the table is read.
std::string colourName(const HomeState& state, int colour);

}  // namespace bvl
