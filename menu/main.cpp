#include "bvlhome.h"
#include "change_records.h"

int main(int argc, char** argv) {
    const bvl::ProgramInfo info{"BVLHOME",
                                "the main menu of the Brandoval utilities: it starts the suite's "
                                "programs by name and holds "
                                "the defaults editor, which writes CONFIG.DAT."};
    // What the program changes is kept in the history and the undo store.
    const bvl::ChangeContext changes = bvl::changeRecords();
    return bvl::hostMain(info, argc, argv, bvl::bvlHomeMain, changes);
}
