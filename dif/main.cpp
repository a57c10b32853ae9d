#include "bvlxpt.h"
#include "change_records.h"

int main(int argc, char** argv) {
    const bvl::ProgramInfo info{
        "BVLXPT",
        "the DIF export: it writes the closing prices of up to 50 datablocks "
        "over up to 100 dates to QUOTES.DIF."};
    // What the program changes is kept in the history and the undo store.
    const bvl::ChangeContext changes = bvl::changeRecords();
    return bvl::hostMain(info, argc, argv, bvl::bvlXptMain, changes);
}
