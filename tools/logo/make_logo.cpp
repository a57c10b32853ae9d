// Writes the sample's LOGO.DAT.
//
//   make_logo FILE
#include <fstream>
#include <iostream>

#include "logo_art.h"
#include "logo_image.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_logo FILE\n";
        return 2;
    }
    const std::string bytes = bvl::encodeLogo(bvl::drawLogo());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the result below also covers a write that fails only
    // then; a failed open gives 1 too.
    out.close();
    return out ? 0 : 1;
}
