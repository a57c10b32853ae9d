// BVLTITLE as installed: the title at once without a logo, after the logo's
// five seconds with one, BVLHOME after a key, and the end to DOS when BVLHOME
// is not next to it.
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e_more.h"

namespace bvl::e2e {
namespace {

using SteadyClock = std::chrono::steady_clock;

bool titleShown(const PtySession& s) {
    return s.text(5, 29, 9) == "Brandoval" && s.text(24, 27, 25) == "PRESS ANY KEY TO CONTINUE";
}

// The title screen alone: its two texts and nothing else.
void expectOnlyTheTitle(const PtySession& s) {
    for (int r = 1; r <= 25; ++r) {
        if (r == 5) {
            EXPECT_EQ(s.row(r), std::string(28, ' ') + "Brandoval") << s.dump();
        } else if (r == 24) {
            EXPECT_EQ(s.row(r), std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE") << s.dump();
        } else {
            EXPECT_EQ(s.row(r), "") << "row " << r << "\n" << s.dump();
        }
    }
}

class TitleE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLTITLE");
        dir.write("CONFIG.DAT", configBytes());
    }
    TempDir dir;
};

TEST_F(TitleE2e, WithoutLogoTheTitleComesAtOnceAndAKeyStartsTheMainMenu) {
    BVL_REQUIRE_INSTALLED("BVLHOME");
    const auto start = SteadyClock::now();
    PtySession s(programIn("BVLTITLE", dir));
    ASSERT_TRUE(s.waitUntil([&] { return titleShown(s); })) << s.dump();
    // No logo, no five seconds: well within them, however loaded the machine.
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(3));
    expectOnlyTheTitle(s);
    // The display's own colours: white on black, no CONFIG.DAT read.
    EXPECT_EQ(s.colors(5, 29).fg, 7);
    EXPECT_EQ(s.colors(5, 29).bg, 0);

    s.send("\x1bOP");  // F1, an extended key, as any other
    ASSERT_TRUE(waitForMainMenu(s));
    EXPECT_TRUE(s.running());
}

TEST_F(TitleE2e, WithTheLogoTheTitleFollowsAfterFiveSeconds) {
    BVL_REQUIRE_SAMPLE();
    std::filesystem::copy_file(sampleStocksDir() / "LOGO.DAT", dir.path() / "LOGO.DAT");
    const auto start = SteadyClock::now();
    PtySession s(programIn("BVLTITLE", dir));
    // Not in the first three seconds: the logo stands for more than four.
    EXPECT_FALSE(s.waitUntil([&] { return titleShown(s); }, std::chrono::seconds(3))) << s.dump();
    ASSERT_TRUE(s.waitUntil([&] { return titleShown(s); }, std::chrono::seconds(15))) << s.dump();
    EXPECT_GE(SteadyClock::now() - start, std::chrono::seconds(3));
    expectOnlyTheTitle(s);
}

TEST_F(TitleE2e, WithoutBvlhomeItSaysSoAndEnds) {
    // BVLTITLE alone in a program directory of its own.
    const auto bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(installDir() / "BVLTITLE", bin / "BVLTITLE");
    std::filesystem::permissions(bin / "BVLTITLE", std::filesystem::perms::owner_all);
    SessionOptions options = programIn("BVLTITLE", dir);
    options.program = bin / "BVLTITLE";
    PtySession s(options);
    ASSERT_TRUE(s.waitUntil([&] { return titleShown(s); })) << s.dump();
    const int bellsBefore = s.bells();

    s.send("x");
    const auto status = s.waitForExit();
    ASSERT_TRUE(status.has_value()) << s.dump();
    EXPECT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(s.row(1), "PROGRAM BVLHOME IS NOT ON THE DEFAULT PROGRAM DRIVE") << s.dump();
    // Below it, where BVLHOME was looked for and what to do.
    const std::string where = std::filesystem::canonical(bin).string();
    EXPECT_EQ(s.row(2).rfind(("BVLTITLE: BVLHOME not found in " + where).substr(0, 80), 0), 0u)
        << s.dump();
    int end = 2;
    while (end <= 25 && !s.row(end).empty()) ++end;
    EXPECT_NE(s.output().find("keep the suite's programs together in one directory"),
              std::string::npos);
    for (int r = end; r <= 25; ++r) EXPECT_EQ(s.row(r), "") << "row " << r << "\n" << s.dump();
    EXPECT_EQ(s.bells(), bellsBefore + 1);
}

}  // namespace
}  // namespace bvl::e2e
