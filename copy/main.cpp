#include "bvlxfer.h"
#include "change_records.h"

int main(int argc, char** argv) {
    const bvl::ProgramInfo info{
        "BVLXFER",
        "the datablock copy: it copies datablocks between the current and an alternate stock "
        "database, and lists the directory on the screen or the printer."};
    // What the program changes is kept in the history and the undo store.
    const bvl::ChangeContext changes = bvl::changeRecords();
    return bvl::hostMain(info, argc, argv, bvl::bvlXferMain, changes);
}
