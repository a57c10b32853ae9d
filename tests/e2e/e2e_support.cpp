/*
 * Sets up what a test needs before its session starts. A test fills a TempDir, for instance with
 * the result of configBytes, and then passes it to programIn for the session's options. The
 * TempDir has to outlive that session, since its destructor deletes the working directory.
 */
#include "e2e_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "mbf.h"

#ifndef BVL_DEFAULT_INSTALL_DIR
#define BVL_DEFAULT_INSTALL_DIR "build/install/bin"
#endif

namespace bvl::e2e {

std::filesystem::path installDir() {
    const char* dir = std::getenv("BVL_INSTALL_DIR");
    // A variable set to nothing counts as unset; a relative path depends on the current directory.
    return dir != nullptr && *dir ? std::filesystem::path(dir)
                                  : std::filesystem::path(BVL_DEFAULT_INSTALL_DIR);
}

bool installed(const std::string& program) {
    const auto path = installDir() / program;
    struct stat st {};
    // Directories can pass X_OK too, so the regular file test rules them out.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bvl-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened yields an empty string.
    out << in.rdbuf();
    return out.str();
}

std::string configBytes(const ConfigDat& config) {
    std::string bytes(5 * 128, '\0');
    std::string drive = config.drive;
    drive.resize(2, ' ');
    bytes.replace(0, 2, drive);
    const int colours[3] = {config.textColor1, config.textColor2, config.backgroundColor};
    for (int i = 0; i < 3; ++i) {
        // Low byte first: 15 in textColor2 gives 0f 00 at offsets 4 and 5.
        bytes[2 + 2 * i] = static_cast<char>(colours[i] & 0xff);
        bytes[3 + 2 * i] = static_cast<char>((colours[i] >> 8) & 0xff);
    }
    bytes[8] = config.printerType;
    std::string path = config.pathName.substr(0, 30);
    // Pads short names: "0" becomes 0 and 29 spaces.
    path.resize(30, ' ');
    bytes.replace(9, 30, path);
    const MbfBytes serial = doubleToMbf(config.serialNumber);
    for (size_t i = 0; i < serial.size(); ++i) bytes[4 * 128 + i] = static_cast<char>(serial[i]);
    return bytes;
}

SessionOptions programIn(const std::string& program, const TempDir& dir) {
    SessionOptions options;
    options.program = installDir() / program;
    options.workDir = dir.path();
    return options;
}

}  // namespace bvl::e2e
