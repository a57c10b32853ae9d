// Writes the sample database that `make run` starts on.
//
//   make_sample OUT_DIR
//
// OUT_DIR is the root of drive C:. The suite works in C:\STOCKS, as after
// CD \STOCKS on DOS: CONFIG.DAT (drive C:, path \STOCKS), STOCK.DIR with its
// datablock files, and QUOTES.PRN for Friday 870710 all go to OUT_DIR/STOCKS,
// so the conversion (which works in the drive's current directory) and the
// export and copy (which use C:\STOCKS\) share one database. OUT_DIR/csv
// holds the quotes of the week from that Friday as CSV files, for bvl prn.
// The output is the same, byte for byte, on every run.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "sample_build.h"
#include "sample_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(root / "STOCKS", ec);
    if (!ec) std::filesystem::create_directories(root / "csv", ec);
    if (ec) {
        std::cerr << "make_sample: " << (root / "STOCKS").string() << ": " << ec.message() << "\n";
        return 1;
    }
    std::string error;
    const auto sample = bvl::sample::buildSample(error);
    if (!sample) {
        std::cerr << "make_sample: " << error << "\n";
        return 1;
    }
    bvl::Files files({{'C', root}});
    files.setCurrentDirectoryOfC({"STOCKS"});
    if (!bvl::sample::writeSample(files, *sample, error) ||
        !bvl::sample::writeCsvQuotes(root / "csv", *sample, error)) {
        std::cerr << "make_sample: " << error << "\n";
        return 1;
    }
    return 0;
}
