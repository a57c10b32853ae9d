// The journal on the installed programs: an update on a disk that fills up,
// the user freeing space at the error and pressing a key at each prompt to
// the main menu, then a reader; and after a copy and the hand-over to the
// main menu, no descriptor of a database directory in the next program.
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "database.h"
#include "e2e_more.h"
#include "stock_database.h"

namespace bvl::e2e {
namespace {

namespace fs = std::filesystem;

bool screenHas(const PtySession& s, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (s.text(row, 1, 80).find(text) != std::string::npos) return true;
    return false;
}

std::string screenText(const PtySession& s) {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += s.text(row, 1, 80) + "\n";
    return all;
}

// Every entry reads its datablock with the count it gives.
::testing::AssertionResult sound(const fs::path& driveC) {
    Files files({{'C', driveC}});
    files.setCurrentDirectoryOfC({"STOCKS"});
    const auto directory = rollBackAndReadDirectory(files, "C:");
    if (!directory) return ::testing::AssertionFailure() << "STOCK.DIR does not read";
    for (const auto& e : directory->entries)
        if (!readDatablock(files, "C:", e, datablockLookup(*directory, e)))
            return ::testing::AssertionFailure() << e.ticker << "," << e.period << " does not read";
    return ::testing::AssertionSuccess();
}

// BVLQT's Friday update, a key at each prompt until the main menu; at the
// first error on the screen `atError` runs first.
::testing::AssertionResult updateToMainMenu(const SessionOptions& options,
                                            const std::function<void()>& atError) {
    PtySession s(options);
    if (!s.waitForTextAnywhere("Type Number of Your Selection"))
        return ::testing::AssertionFailure() << "no BVLQT menu\n" << screenText(s);
    s.send("1");
    bool erred = false;
    for (int step = 0; step < 100; ++step) {
        const std::string was = screenText(s);
        s.waitUntil([&] {
            return mainMenuShown(s) || screenHas(s, "PRESS ANY KEY") ||
                   (screenHas(s, "Type Number of Your Selection") && step > 0);
        });
        if (mainMenuShown(s)) return ::testing::AssertionSuccess();
        if (screenHas(s, "Type Number of Your Selection")) {
            s.send("3");
        } else {
            if (!erred && screenHas(s, "ERROR")) {
                erred = true;
                atError();
            }
            s.send(" ");
        }
        s.waitUntil([&] { return screenText(s) != was; }, std::chrono::milliseconds(2000));
    }
    return ::testing::AssertionFailure() << "the main menu did not come\n" << screenText(s);
}

// A small file system of its own, mounted for the test and gone after it.
class SmallDisk {
  public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=2m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove(at_, ec);
    }
    bool mounted() const { return mounted_; }
    std::uint64_t freeBytes() const {
        struct statvfs st {};
        ::statvfs(at_.c_str(), &st);
        return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    }

  private:
    fs::path at_;
    bool mounted_ = false;
};

TEST(JournalE2e, AnUpdateOnADiskThatFillsUpAndGetsSpaceBackLeavesTheDatabaseBeforeOrAfter) {
    BVL_REQUIRE_INSTALLED("BVLQT");
    BVL_REQUIRE_INSTALLED("BVLHOME");
    BVL_REQUIRE_SAMPLE();
    BVL_REQUIRE_FAKE_CLOCK();
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root (CI runs as root)";
    TempDir scratch;
    const fs::path mount = scratch.path() / "small";
    SmallDisk disk(mount);
    if (!disk.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";

    // The clean run, on an ordinary disk.
    SampleCopy clean;
    const auto before = filesIn(clean.stocks());
    SessionOptions options = clean.session("BVLQT");
    for (const auto& e : sampleFriday()) options.env.push_back(e);
    ASSERT_TRUE(updateToMainMenu(options, [] {}));
    const auto after = filesIn(clean.stocks());
    ASSERT_FALSE(sameFiles(after, before));

    int failed = 0;
    for (const std::uint64_t room : {4u, 12u, 28u, 44u, 60u, 80u, 110u, 150u}) {
        SCOPED_TRACE("free space " + std::to_string(room) + " KiB");
        for (const auto& entry : fs::directory_iterator(mount)) fs::remove_all(entry.path());
        const fs::path driveC = mount / "c";
        fs::create_directories(driveC / "STOCKS");
        fs::copy(sampleStocksDir(), driveC / "STOCKS", fs::copy_options::recursive);
        const fs::path filler = mount / "filler";
        {
            const std::uint64_t free = disk.freeBytes();
            ASSERT_GT(free, room * 1024);
            std::ofstream out(filler, std::ios::binary);
            const std::string block(4096, '\0');
            for (std::uint64_t n = 0; n + room * 1024 < free; n += block.size())
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        SessionOptions small;
        small.program = installDir() / "BVLQT";
        small.workDir = driveC / "STOCKS";
        small.env.push_back("BVL_DRIVE_C=" + driveC.string());
        for (const auto& e : sampleFriday()) small.env.push_back(e);
        bool freed = false;
        ASSERT_TRUE(updateToMainMenu(small, [&] {
            fs::remove(filler);
            freed = true;
        }));
        failed += freed;
        // A reader: the database reads whole, no journal is left, and the
        // whole database is exactly as before the update or as one clean
        // run leaves it (a write that fails stops the run and puts it back).
        EXPECT_TRUE(sound(driveC));
        const auto now = filesIn(driveC / "STOCKS");
        EXPECT_FALSE(now.count("STOCK.JNL"));
        EXPECT_TRUE(sameFiles(now, before) || sameFiles(now, after));
        for (const auto& [name, bytes] : now) {
            const bool asBefore = before.count(name) && before.at(name) == bytes;
            const bool asAfter = after.count(name) && after.at(name) == bytes;
            EXPECT_TRUE(asBefore || asAfter) << name;
        }
        for (const auto& [name, bytes] : before) EXPECT_TRUE(now.count(name)) << name;
    }
    EXPECT_GT(failed, 0) << "no size made the update fail";
}

// The descriptors of a process that lead into `dir` (the directory itself or
// a file in it).
std::vector<std::string> descriptorsInto(pid_t pid, const fs::path& dir) {
    std::vector<std::string> found;
    const fs::path canonical = fs::canonical(dir);
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const auto target = fs::read_symlink(fd.path(), ec);
        if (ec) continue;
        const auto relative = target.lexically_relative(canonical);
        if (!relative.empty() && *relative.begin() != "..")
            found.push_back(fd.path().filename().string() + " -> " + target.string());
    }
    return found;
}

TEST(JournalE2e, AfterACopyAndTheHandOverTheMainMenuHoldsNoDescriptorOfEitherDatabase) {
    BVL_REQUIRE_INSTALLED("BVLXFER");
    BVL_REQUIRE_INSTALLED("BVLHOME");
    BVL_REQUIRE_SAMPLE();
    SampleCopy disk;
    const fs::path b = disk.root() / "b";
    fs::create_directories(b);
    disk.dir().write("b/STOCK.DIR", "ALTERNATE DATABASE, 0 \r\n");
    SessionOptions options = disk.session("BVLXFER");
    options.env.push_back("BVL_DRIVE_B=" + b.string());
    PtySession s(options);
    ASSERT_TRUE(s.waitForText(22, 10, "TYPE NUMBER OF SELECTION "));
    s.send("1");
    s.send("IBM\r");
    ASSERT_TRUE(s.waitForTextAnywhere("D"));
    s.send("D");
    s.send("B");
    s.send("0\r");
    ASSERT_TRUE(s.waitUntil([&] { return fs::exists(b / "IBMD.DAT"); }));
    ASSERT_TRUE(s.waitForText(22, 10, "TYPE NUMBER OF SELECTION "));
    s.send("9");
    ASSERT_TRUE(waitForMainMenu(s));
    EXPECT_EQ(descriptorsInto(s.pid(), disk.stocks()), std::vector<std::string>{});
    EXPECT_EQ(descriptorsInto(s.pid(), b), std::vector<std::string>{});
}

}  // namespace
}  // namespace bvl::e2e
