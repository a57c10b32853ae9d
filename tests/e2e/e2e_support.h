// What end-to-end tests share besides the session: where the programs are
// installed, a working directory of their own, and the files they start on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_session.h"

namespace bvl::e2e {

// The installed programs: $BVL_INSTALL_DIR (set by CMake on the tests), else
// the build's install/bin.
std::filesystem::path installDir();
bool installed(const std::string& program);

// Skips the test when the program is not installed (yet).
#define BVL_REQUIRE_INSTALLED(program)                                                        \
    do {                                                                                      \
        if (!::bvl::e2e::installed(program))                                                  \
            GTEST_SKIP() << (program) << " is not installed in " << ::bvl::e2e::installDir(); \
    } while (0)

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;

  private:
    std::filesystem::path path_;
};

struct ConfigDat {
    std::string drive = "C:";
    std::string pathName = "0";
    int textColor1 = 7;
    int textColor2 = 15;
    int backgroundColor = 1;
    char printerType = '1';
    double serialNumber = 3600;
};

// The bytes of a CONFIG.DAT: record 1 as configured, records 2-4 zero,
// record 5 the serial number.
std::string configBytes(const ConfigDat& config = {});

// A session of an installed program in `dir`.
SessionOptions programIn(const std::string& program, const TempDir& dir);

}  // namespace bvl::e2e
