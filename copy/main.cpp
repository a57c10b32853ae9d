#include "copy_menu.h"

int main() {
    return bvl::hostMain(bvl::bvlXferMain);
}
