#include "bvlxpt.h"

int main(int argc, char** argv) {
    const bvl::ProgramInfo info{
        "BVLXPT",
        "the DIF export: it writes the closing prices of up to 50 datablocks "
        "over up to 100 dates to QUOTES.DIF."};
    return bvl::hostMain(info, argc, argv, bvl::bvlXptMain);
}
