// A folder of CSV files for bvl prn's tests, and bvl prn run on them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bvl_command.h"

namespace bvl::cli::test {

class Folder {
  public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bvl-prn-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's in pattern, so path is set from it only
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        // The form with an error code does not throw on a file system error, which would end the
        // program in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string put(const std::string& name, const std::string& bytes) const {
        // The unnamed stream closes at the end of this statement, so the bytes are written before
        // the path is returned.
        std::ofstream(path / name, std::ios::binary) << bytes;
        return (path / name).string();
    }
    // A file that cannot be opened reads as empty.
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::filesystem::path path;
};

struct Got {
    int status;
    std::string out, err;
};

inline Got prn(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = prnCommand(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace bvl::cli::test
