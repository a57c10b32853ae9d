#include "bvlxfer.h"

int main(int argc, char** argv) {
    const bvl::ProgramInfo info{
        "BVLXFER",
        "the datablock copy: it copies datablocks between the current and an alternate stock "
        "database, and lists the directory on the screen or the printer."};
    return bvl::hostMain(info, argc, argv, bvl::bvlXferMain);
}
