#include "conversion.h"

int main() {
    return bvl::hostMain(bvl::bvlQtMain);
}
