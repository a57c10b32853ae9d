// The history stays small: history.log is moved aside at its size, two old
// files are kept, readers (bvl log) read across them, and programs that
// append at once never rotate a file twice nor lose a line.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "state_fixture.h"

namespace bvl {
namespace {

using test::StateHome;

HistoryLine lineOf(int n, const std::string& directory = "/db") {
    return {"2024-01-01T00:00:00+00:00", "BVLQT", "run" + std::to_string(n), directory,
            "event " + std::to_string(n) + " " + std::string(200, 'x')};
}

std::vector<int> numbersOf(const std::vector<HistoryLine>& lines) {
    std::vector<int> numbers;
    for (const auto& line : lines) numbers.push_back(std::stoi(line.run.substr(3)));
    return numbers;
}

TEST(HistoryRotation, TheFileIsMovedAsideAtItsSizeAndTwoOldFilesAreKept) {
    StateHome state;
    const host::Rotation small{4096, 2};
    HistoryFile history(state.dir(), small);
    for (int n = 1; n <= 100; ++n) history.append({lineOf(n)});
    const auto file = state.dir() / kHistoryFile;
    for (int k = 0; k <= 2; ++k) {
        const auto bytes = host::readFile(host::rotatedFile(file, k));
        ASSERT_TRUE(bytes) << k;
        EXPECT_LT(bytes->size(), small.atBytes + 300) << k;
    }
    EXPECT_FALSE(std::filesystem::exists(host::rotatedFile(file, 3)));
    // Oldest first, without a gap, up to the newest line.
    const auto numbers = numbersOf(readHistory(state.dir()));
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), 100);
    for (size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << i;
    EXPECT_GT(numbers.size(), 3 * 4096u / 300);
}

// A history edited by hand, cut short or overwritten with binary bytes: its
// whole lines are read, the rest passed over, nothing raw reaches the
// terminal, and the next append still adds whole lines.
TEST(HistoryRotation, ADamagedHistoryIsReadForTheLinesItHolds) {
    StateHome state;
    host::makeDirectories(state.dir());
    std::string binary;
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7919) % 256);
    const std::string good = historyLineText(lineOf(1));
    host::replaceFile(host::rotatedFile(state.dir() / kHistoryFile, 1), binary + "\n" + good);
    host::replaceFile(state.dir() / kHistoryFile,
                      "four\tfields\tonly\there\n" + good.substr(0, 40) + "\n" + binary);
    HistoryFile(state.dir()).append({lineOf(2)});
    EXPECT_EQ(numbersOf(readHistory(state.dir())), (std::vector<int>{1, 2}));
    const auto shown = test::bvlRun({"log", "--all"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    for (char ch : shown.out)
        EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 32) << static_cast<int>(ch);
}

// bvl log shows the lines of the old files before those of the new one.
TEST(HistoryRotation, BvlLogReadsAcrossTheRotatedFiles) {
    StateHome state;
    HistoryFile history(state.dir(), {1024, 2});
    for (int n = 1; n <= 6; ++n) history.append({lineOf(n)});
    ASSERT_TRUE(std::filesystem::exists(host::rotatedFile(state.dir() / kHistoryFile, 1)));
    const auto shown = test::bvlRun({"log", "--all"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    size_t at = 0;
    for (int n = 1; n <= 6; ++n) {
        const size_t found = shown.out.find("event " + std::to_string(n) + " ", at);
        ASSERT_NE(found, std::string::npos) << n << "\n" << shown.out;
        at = found;
    }
}

// Four programs append at once while the file is rotated under them many
// times: no file is rotated twice (each old file was moved aside only once it
// had its size), no line is kept twice, and each program's kept lines are
// its newest ones, without a gap.
TEST(HistoryRotation, ProgramsAppendingAtOnceRotateEachFileOnce) {
    StateHome state;
    const host::Rotation rotation{8 * 1024, 2};
    host::makeDirectories(state.dir());
    constexpr int kWriters = 4, kEach = 100;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            HistoryFile history(state.dir(), rotation);
            for (int i = 0; i < kEach; ++i) history.append({lineOf(w * 1000 + i)});
            _exit(history.note()->take() ? 1 : 0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto file = state.dir() / kHistoryFile;
    for (int k = 1; k <= 2; ++k)
        EXPECT_GE(host::readFile(host::rotatedFile(file, k)).value_or("").size(), rotation.atBytes)
            << k;
    const auto numbers = numbersOf(readHistory(state.dir()));
    const std::set<int> seen(numbers.begin(), numbers.end());
    EXPECT_EQ(seen.size(), numbers.size());
    EXPECT_TRUE(seen.count(numbers.back()));
    for (int w = 0; w < kWriters; ++w) {
        int kept = 0;
        while (kept < kEach && seen.count(w * 1000 + kEach - 1 - kept)) ++kept;
        for (int i = 0; i < kEach - kept; ++i)
            EXPECT_FALSE(seen.count(w * 1000 + i)) << w << " " << i;
    }
}

}  // namespace
}  // namespace bvl
