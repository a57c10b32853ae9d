// What the end-to-end tests of whole runs share: the sample database copied
// into a drive C: of its own, the programs' clock set to a day of 1987, the
// files of a directory by name, and the database read back through the
// common library. Header only, so that it needs no build change.
#pragma once

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "platform/files.h"

namespace bvl::e2e {

// sample/STOCKS of the source tree, found from where this file is.
inline std::filesystem::path sampleStocksDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "sample" /
           "STOCKS";
}

inline bool sampleAvailable() {
    return std::filesystem::exists(sampleStocksDir() / "STOCK.DIR") &&
           std::filesystem::exists(sampleStocksDir() / "CONFIG.DAT");
}

#define BVL_REQUIRE_SAMPLE()                                                                   \
    do {                                                                                       \
        if (!::bvl::e2e::sampleAvailable())                                                    \
            GTEST_SKIP() << "the sample database is not in " << ::bvl::e2e::sampleStocksDir(); \
    } while (0)

// libfaketime, preloaded into the program: the environment carries over the
// exec of every hand-over, so each program of a run starts on the same day
// with its clock running.
inline const char* kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

#define BVL_REQUIRE_FAKE_CLOCK()                                                                  \
    do {                                                                                          \
        if (!std::filesystem::exists(::bvl::e2e::kFakeTimeLibrary))                               \
            GTEST_SKIP() << "faketime is not installed (" << ::bvl::e2e::kFakeTimeLibrary << ")"; \
    } while (0)

// The environment that starts the clock at `start` ("1987-07-10 09:30:00",
// local time): one offset from now, computed once, so that the clock runs on
// across hand-overs; without libfaketime's shared memory, which it would
// leave behind in /dev/shm (versions before 0.9.11 keep it anyway: the
// session removes it when it ends).
inline std::vector<std::string> clockStartingAt(const std::string& start) {
    std::tm when{};
    when.tm_isdst = -1;
    std::istringstream in(start);
    in >> std::get_time(&when, "%Y-%m-%d %H:%M:%S");
    const long long offset =
        static_cast<long long>(std::mktime(&when)) - static_cast<long long>(std::time(nullptr));
    return {std::string("LD_PRELOAD=") + kFakeTimeLibrary,
            "FAKETIME=" + std::string(offset < 0 ? "" : "+") + std::to_string(offset),
            "FAKETIME_DISABLE_SHM=1", "FAKETIME_DONT_FAKE_MONOTONIC=1"};
}

// Friday 10 July 1987, the day of the sample's QUOTES.PRN.
inline std::vector<std::string> sampleFriday() {
    return clockStartingAt("1987-07-10 09:30:00");
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every regular file directly in `dir`, by name.
inline std::map<std::string, std::string> filesIn(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readBytes(entry.path());
    return files;
}

// Two sets of files equal by name and bytes; a failure names the files that differ.
inline ::testing::AssertionResult sameFiles(const std::map<std::string, std::string>& got,
                                            const std::map<std::string, std::string>& expected) {
    std::string differ;
    for (const auto& [name, bytes] : expected) {
        const auto found = got.find(name);
        if (found == got.end())
            differ += " " + name + " (missing)";
        else if (found->second != bytes)
            differ += " " + name + " (changed)";
    }
    for (const auto& [name, bytes] : got)
        if (!expected.count(name)) differ += " " + name + " (added)";
    if (differ.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "files differ:" << differ;
}

// A copy of the sample as on the disk of a user: <dir>/c is the root of C:,
// <dir>/c/STOCKS the working directory (C:\STOCKS, where CONFIG.DAT points).
class SampleCopy {
  public:
    SampleCopy() {
        std::filesystem::create_directories(stocks());
        std::filesystem::copy(sampleStocksDir(), stocks(),
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path root() const { return dir_.path(); }
    std::filesystem::path driveC() const { return dir_.path() / "c"; }
    std::filesystem::path stocks() const { return driveC() / "STOCKS"; }
    const TempDir& dir() const { return dir_; }

    // An installed program started in C:\STOCKS, with C: mapped.
    SessionOptions session(const std::string& program) const {
        SessionOptions options;
        options.program = installDir() / program;
        options.workDir = stocks();
        options.env.push_back("BVL_DRIVE_C=" + driveC().string());
        return options;
    }

    // The drives as the programs see them, for reading the database back.
    Files files() const {
        std::map<char, std::filesystem::path> drives{{'C', driveC()}};
        if (std::filesystem::exists(root() / "b")) drives['B'] = root() / "b";
        Files result(drives);
        result.setCurrentDirectoryOfC({"STOCKS"});
        return result;
    }

  private:
    TempDir dir_;
};

// BVLHOME's main menu, whole and waiting at its prompt.
inline bool mainMenuShown(const PtySession& s) {
    return s.text(4, 29, 9) == "Brandoval" && s.text(7, 35, 9) == "MAIN MENU" &&
           s.text(22, 20, 32) == "TYPE NUMBER OF YOUR SELECTION =>";
}

inline ::testing::AssertionResult waitForMainMenu(PtySession& s) {
    if (s.waitUntil([&] { return mainMenuShown(s); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "BVLHOME's main menu did not appear\n" << s.dump();
}

}  // namespace bvl::e2e
