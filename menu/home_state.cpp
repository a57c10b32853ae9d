/*
 * Fills the lookup tables in HomeState and turns colour numbers into names; fillColourNames must
 * run before colourName, or the names are empty.
 */
#include "home_state.h"

namespace bvl {

void fillColourNames(HomeState& state) {
    state.colourNames = {"BLACK",   "BLUE",  "GREEN", "CYAN", "RED",
                         "MAGENTA", "BROWN", "WHITE", "GRAY"};
    // Builds 9-13 from 1-5, which must be set already: 9 becomes "LIGHT BLUE", 13 "LIGHT MAGENTA".
    for (int i = 9; i <= 13; ++i) state.colourNames[i] = "LIGHT " + state.colourNames[i - 8];
    state.colourNames[14] = "YELLOW";
    state.colourNames[15] = "HIGH INTENSITY WHITE";
}

void fillProgramTable(HomeState& state) {
    // Order matters: choice k uses index k - 1.
    state.programTable = {{{"BVLSTOK", "BVLSTOK.EXE"},
                           {"BVLFETCH", "BVLFETCH.EXE"},
                           {"BVLPLOT", "BVLPLOT.EXE"},
                           {"BVLOSC", "BVLOSC.EXE"},
                           {"", ""},
                           {"BVLXPT", "BVLXPT.EXE"},
                           {"BVLXFER", "BVLXFER.EXE"},
                           {"BVLQT", "BVLQT.EXE"}}};
}

std::string colourName(const HomeState& state, int colour) {
    if (colour < 0 || colour > 15) return "COLOR " + std::to_string(colour);
    return state.colourNames[static_cast<size_t>(colour)];
}

}  // namespace bvl
