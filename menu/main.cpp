#include "main_menu.h"

int main() {
    return bvl::hostMain(bvl::bvlHomeMain);
}
