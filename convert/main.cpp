#include "bvlqt.h"

int main(int argc, char** argv) {
    const bvl::ProgramInfo info{
        "BVLQT",
        "the Market Link conversion: it adds the day's quotes of QUOTES.PRN to the stock database, "
        "and the week's quotes at the end of a week."};
    return bvl::hostMain(info, argc, argv, bvl::bvlQtMain);
}
