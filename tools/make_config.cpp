// Writes a CONFIG.DAT: record 1 with drive, colours, printer type and path,
// records 2-4 empty, record 5 with the serial number.
//
//   make_config FILE [DRIVE PATH FG HIGHLIGHT BG PRINTER SERIAL]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "mbf.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 9) {
        std::cerr << "usage: make_config FILE [DRIVE PATH FG HIGHLIGHT BG PRINTER SERIAL]\n";
        return 2;
    }
    const std::string drive = argc == 9 ? argv[2] : "C:";
    const std::string path = argc == 9 ? argv[3] : "0";
    const int colours[3] = {argc == 9 ? std::atoi(argv[4]) : 7, argc == 9 ? std::atoi(argv[5]) : 15,
                            argc == 9 ? std::atoi(argv[6]) : 1};
    const char printer = argc == 9 ? argv[7][0] : '1';
    const double serial = argc == 9 ? std::atof(argv[8]) : 3600;

    std::string bytes(5 * 128, '\0');
    bytes[0] = drive.size() > 0 ? drive[0] : 'C';
    bytes[1] = drive.size() > 1 ? drive[1] : ':';
    for (int i = 0; i < 3; ++i) {
        bytes[2 + 2 * i] = static_cast<char>(colours[i] & 0xff);
        bytes[3 + 2 * i] = static_cast<char>((colours[i] >> 8) & 0xff);
    }
    bytes[8] = printer;
    std::string field = path.substr(0, 30);
    field.resize(30, ' ');
    bytes.replace(9, 30, field);
    const bvl::MbfBytes mbf = bvl::doubleToMbf(serial);
    for (size_t i = 0; i < 8; ++i) bytes[512 + i] = static_cast<char>(mbf[i]);

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
