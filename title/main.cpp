#include "bvltitle.h"
#include "change_records.h"

int main(int argc, char** argv) {
    const bvl::ProgramInfo info{
        "BVLTITLE",
        "the title screen of the Brandoval utilities: it shows the logo and the product name, "
        "then starts the main menu, BVLHOME."};
    // What the program changes is kept in the history and the undo store.
    const bvl::ChangeContext changes = bvl::changeRecords();
    return bvl::hostMain(info, argc, argv, bvl::bvlTitleMain, changes);
}
