// sample/ is what the generators write today, byte for byte. The committed
// files are the reference: when they differ, the generators or the code they
// share with the programs changed, and the difference is to be explained,
// not written over. sample_database_test.cpp checks the committed files
// against facts worked out by hand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every regular file below `root`, by its path relative to it.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), root).generic_string()] = bytes.str();
    }
    return files;
}

// The first line (from 1) where two texts differ.
size_t firstDifferentLine(const std::string& a, const std::string& b) {
    size_t line = 1;
    for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        if (a[i] == '\n') ++line;
    return line;
}

class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern = (fs::temp_directory_path() / "bvl-sample-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempDirectory() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

int run(const std::string& program, const fs::path& argument) {
    const std::string command = "'" + program + "' '" + argument.string() + "'";
    return std::system(command.c_str());
}

TEST(SampleCurrent, GeneratorsWriteTheCommittedSample) {
    TempDirectory fresh;
    ASSERT_FALSE(fresh.path.empty());
    ASSERT_EQ(run(BVL_MAKE_SAMPLE, fresh.path), 0);
    const std::string logoGenerator = BVL_MAKE_LOGO;
    if (!logoGenerator.empty()) {
        ASSERT_EQ(run(logoGenerator, fresh.path / "STOCKS/LOGO.DAT"), 0);
    }

    auto committed = filesBelow(fs::path(BVL_SOURCE_DIR) / "sample");
    committed.erase(".gitattributes");
    if (logoGenerator.empty()) committed.erase("STOCKS/LOGO.DAT");
    const auto generated = filesBelow(fresh.path);

    const char* kWhy =
        ": the generators, or the code they share with the programs (the database writer, "
        "the weekly rule), now write something else. Find which change did it; do not "
        "regenerate sample/ to silence this. Only a change meant to alter the sample may "
        "replace it, after the new files pass the hand-written checks of "
        "sample_database_test.cpp and their differences have been read.";
    for (const auto& [name, bytes] : generated) {
        const auto found = committed.find(name);
        if (found == committed.end()) {
            ADD_FAILURE() << "sample/" << name << " is generated but not committed" << kWhy;
        } else if (found->second != bytes) {
            ADD_FAILURE() << "sample/" << name << " differs from what is generated, from line "
                          << firstDifferentLine(found->second, bytes) << kWhy;
        }
    }
    for (const auto& [name, bytes] : committed)
        if (!generated.count(name))
            ADD_FAILURE() << "sample/" << name << " is committed but not generated" << kWhy;
}

}  // namespace
