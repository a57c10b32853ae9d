// Tests of what is kept about changes: a state directory of the test's own
// (XDG_STATE_HOME), the programs' history and undo store installed as on the
// host, and the sample database on a test machine's C:, where the programs
// run in C:\STOCKS as after `make run`.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bvl_command.h"
#include "change_records.h"
#include "history.h"
#include "state_files.h"
#include "state_home.h"
#include "test_machine.h"

namespace bvl::test {

#ifndef BVL_SOURCE_DIR
#error "BVL_SOURCE_DIR must name the source tree"
#endif

class StateHome {
  public:
    StateHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bvl-state-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        if (const char* was = std::getenv("XDG_STATE_HOME")) saved_ = was;
        ::setenv("XDG_STATE_HOME", root.c_str(), 1);
    }
    ~StateHome() {
        if (saved_)
            ::setenv("XDG_STATE_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

    std::filesystem::path dir() const { return root / "brandoval"; }
    std::vector<HistoryLine> history() const {
        const auto bytes = host::readFile(dir() / kHistoryFile);
        return bytes ? parseHistory(*bytes) : std::vector<HistoryLine>{};
    }

    std::filesystem::path root;

  private:
    std::optional<std::string> saved_;
};

inline std::filesystem::path sampleStocks() {
    return std::filesystem::path(BVL_SOURCE_DIR) / "sample" / "STOCKS";
}

// The sample's STOCKS folder on the machine's C:, the working directory of
// the programs.
inline void putSample(TestMachine& m) {
    std::filesystem::copy(sampleStocks(), m.driveC / "STOCKS",
                          std::filesystem::copy_options::recursive);
    m.files.setCurrentDirectoryOfC({"STOCKS"});
}

// Every regular file directly in a directory, by name.
inline std::map<std::string, std::string> filesIn(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& name : host::fileNames(dir)) files[name] = host::readFile(dir / name).value();
    return files;
}

// The names of the files that differ between two sets of files.
inline std::string differing(const std::map<std::string, std::string>& a,
                             const std::map<std::string, std::string>& b) {
    std::string names;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) names += " " + name;
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) names += " " + name;
    return names;
}

struct Command {
    int status = 0;
    std::string out;
    std::string err;
};

inline Command bvlRun(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::bvlCommand(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace bvl::test
