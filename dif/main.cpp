#include "bvlxpt.h"

int main() {
    return bvl::hostMain(bvl::bvlXptMain);
}
