// The history of changes and bvl as installed: a Friday update of the sample
// in a terminal, then bvl log and bvl undo on its database; and a history
// that cannot be written, told once on standard error after the end.
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

#include "e2e_more.h"
#include "stock_database.h"
#include "update_screen_texts.h"

namespace bvl::e2e {
namespace {

struct Ran {
    int status = -1;
    std::string output;  // standard output and standard error
};

// The installed bvl with these arguments and XDG_STATE_HOME.
Ran runBvl(const std::string& state, const std::string& args) {
    const std::string command = "XDG_STATE_HOME='" + state + "' '" +
                                (installDir() / "bvl").string() + "' " + args + " 2>&1";
    Ran ran;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return ran;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        ran.output.append(buffer, n);
    const int status = ::pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class HistoryE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLHOME");
        BVL_REQUIRE_INSTALLED("BVLQT");
        BVL_REQUIRE_INSTALLED("bvl");
        BVL_REQUIRE_SAMPLE();
        BVL_REQUIRE_FAKE_CLOCK();
        disk = std::make_unique<SampleCopy>();
        state = (disk->root() / "state").string();
    }

    // The Friday update from the main menu, back at the main menu after it.
    std::unique_ptr<PtySession> updateFromTheMainMenu() {
        SessionOptions options = disk->session("BVLHOME");
        for (const auto& e : sampleFriday()) options.env.push_back(e);
        options.env.push_back("XDG_STATE_HOME=" + state);
        auto s = std::make_unique<PtySession>(options);
        EXPECT_TRUE(waitForMainMenu(*s));
        s->send("2");
        EXPECT_TRUE(s->waitForText(10, 16, "2...Convert MARKET LINK Transfer File"));
        s->send("2");
        EXPECT_TRUE(s->waitForText(19, 10, "Type Number of Your Selection"));
        s->send("1");
        EXPECT_TRUE(s->waitForTextAnywhere(test::kUpdateCompleted));
        s->send(" ");
        EXPECT_TRUE(waitForMainMenu(*s));
        return s;
    }

    std::unique_ptr<SampleCopy> disk;
    std::string state;
};

TEST_F(HistoryE2e, AnUpdateInTheTerminalThenBvlLogAndBvlUndo) {
    const auto before = filesIn(disk->stocks());
    auto s = updateFromTheMainMenu();
    s->send("9");
    ASSERT_TRUE(s->waitForExit().has_value());
    ASSERT_FALSE(sameFiles(filesIn(disk->stocks()), before));

    const std::string dir = "'" + disk->stocks().string() + "'";
    const Ran log = runBvl(state, "log " + dir);
    EXPECT_EQ(log.status, 0) << log.output;
    EXPECT_NE(log.output.find("  BVLQT  "), std::string::npos) << log.output;
    EXPECT_NE(log.output.find("    update with quotes date 870710 (Friday 1987-07-10)"),
              std::string::npos)
        << log.output;
    EXPECT_NE(log.output.find("    update completed: STOCK.DIR saved\n    counts: "),
              std::string::npos)
        << log.output;

    const Ran dry = runBvl(state, "undo --dry-run " + dir);
    EXPECT_EQ(dry.status, 0) << dry.output;
    EXPECT_NE(dry.output.find("  STOCK.DIR  would be put back"), std::string::npos) << dry.output;
    EXPECT_FALSE(sameFiles(filesIn(disk->stocks()), before));

    const Ran undo = runBvl(state, "undo " + dir);
    EXPECT_EQ(undo.status, 0) << undo.output;
    EXPECT_TRUE(sameFiles(filesIn(disk->stocks()), before));
    const Ran again = runBvl(state, "undo " + dir);
    EXPECT_EQ(again.status, 1) << again.output;
    EXPECT_NE(runBvl(state, "log " + dir).output.find("  bvl  "), std::string::npos);
}

// The update goes on; the program that ends last (BVLHOME, after the
// hand-overs) says once that the history could not be kept.
TEST_F(HistoryE2e, AHistoryThatCannotBeWrittenIsToldOnceAfterTheEnd) {
    disk->dir().write("state", "a file where the state directory should be");
    auto s = updateFromTheMainMenu();
    EXPECT_EQ(occurrences(s->output(), "could not be kept"), 0u);
    s->send("9");
    const auto status = s->waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(occurrences(s->output(), "BVLHOME: the history of changes could not be kept: "), 1u)
        << s->output();
    Files files = disk->files();
    const auto directory = loadDirectory(files, "C:").value();
    EXPECT_EQ(directory.entries[findEntry(directory, "IBM", "D").value()].lastDate, "870710");
}

}  // namespace
}  // namespace bvl::e2e
