#include "title_main.h"

int main() {
    return bvl::hostMain(bvl::bvlTitleMain);
}
