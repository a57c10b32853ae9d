#include "bvlqt.h"
#include "change_records.h"

int main(int argc, char** argv) {
    const bvl::ProgramInfo info{
        "BVLQT",
        "the Market Link conversion: it adds the day's quotes of QUOTES.PRN to the stock database, "
        "and the week's quotes at the end of a week."};
    // What the program changes is kept in the history and the undo store.
    const bvl::ChangeContext changes = bvl::changeRecords();
    return bvl::hostMain(info, argc, argv, bvl::bvlQtMain, changes);
}
