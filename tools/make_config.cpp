// Writes a CONFIG.DAT: record 1 with drive, colours, printer type and path,
// records 2-4 empty, record 5 with the serial number.
//
//   make_config FILE [DRIVE PATH FG HIGHLIGHT BG PRINTER SERIAL]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "config.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 9) {
        std::cerr << "usage: make_config FILE [DRIVE PATH FG HIGHLIGHT BG PRINTER SERIAL]\n";
        return 2;
    }
    bvl::ConfigRecord config;
    config.serialNumber = 3600;
    if (argc == 9) {
        config.databaseDrive = argv[2];
        config.pathName = bvl::pathFromField(argv[3]);  // "0" is none
        config.textColor1 = static_cast<std::int16_t>(std::atoi(argv[4]));
        config.textColor2 = static_cast<std::int16_t>(std::atoi(argv[5]));
        config.backgroundColor = static_cast<std::int16_t>(std::atoi(argv[6]));
        config.printerType = std::string(1, argv[7][0]);
        config.serialNumber = std::atof(argv[8]);
    }
    const std::string bytes = bvl::newConfigFile(config);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
