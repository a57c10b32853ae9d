// bvl chart in a terminal: characters at the terminal's size in its colours
// (none with NO_COLOR) where the terminal shows no pixels, or does not
// answer; sixel where it says it has it; the kitty protocol in kitty. The
// terminal's modes are as before once it ends.
#include <memory>

#include "e2e_more.h"

namespace bvl::e2e {
namespace {

class ChartE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("bvl");
        BVL_REQUIRE_SAMPLE();
    }

    std::unique_ptr<PtySession> chart(std::vector<std::string> env = {},
                                      std::optional<std::string> deviceAttributes = {},
                                      int rows = 24) {
        SessionOptions options = programIn("bvl", dir);
        options.args = {"chart", "AA", sampleStocksDir().string()};
        options.env = std::move(env);
        options.deviceAttributes = std::move(deviceAttributes);
        options.rows = rows;
        return std::make_unique<PtySession>(options);
    }

    static void endsWell(PtySession& s) {
        const auto status = s.waitForExit();
        ASSERT_TRUE(status.has_value()) << s.dump();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << s.dump();
        const termios modes = s.modes();
        EXPECT_TRUE(modes.c_lflag & ECHO);
        EXPECT_TRUE(modes.c_lflag & ICANON);
    }

    TempDir dir;
};

// The kept 80 x 24 picture, row by row, as the terminal shows it.
std::vector<std::string> keptRows() {
    const std::string kept = readBytes(std::filesystem::path(__FILE__).parent_path().parent_path() /
                                       "bvl" / "chart_aa_80x24.txt");
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = kept.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(kept.substr(at, end - at));
    return rows;
}

TEST_F(ChartE2e, CharactersInTheTerminalsColoursAtItsSize) {
    // libvterm answers the question without sixel; a terminal that does not
    // answer is not waited for long.
    for (const auto& answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto s = chart({}, answer);
        endsWell(*s);
        const auto kept = keptRows();
        ASSERT_EQ(kept.size(), 23u);
        for (int r = 1; r <= 23; ++r)
            EXPECT_EQ(s->row(r), kept[static_cast<size_t>(r - 1)]) << r << "\n" << s->dump();
        EXPECT_TRUE(s->colors(1, 1).bold);
        EXPECT_EQ(s->colors(2, 5).fg, -1);   // the axis: the terminal's own colour
        EXPECT_EQ(s->colors(20, 10).fg, 4);  // the volume: blue
        bool cyan = false;
        for (int c = 6; c <= 80; ++c) cyan = cyan || s->colors(2, c).fg == 6;  // the close
        EXPECT_TRUE(cyan) << s->dump();
        EXPECT_EQ(s->cursorRow(), 24);
    }
}

TEST_F(ChartE2e, NoColorGivesTheSameCharactersWithoutColour) {
    auto s = chart({"NO_COLOR=1"});
    endsWell(*s);
    EXPECT_EQ(s->row(1), keptRows()[0]);
    for (int r = 1; r <= 23; ++r)
        for (int c = 1; c <= 80; ++c) {
            EXPECT_EQ(s->colors(r, c).fg, -1) << r << "," << c;
            EXPECT_FALSE(s->colors(r, c).bold) << r << "," << c;
        }
    EXPECT_EQ(s->output().find("\x1b[3"), std::string::npos);
}

TEST_F(ChartE2e, PixelsWhereTheTerminalShowsThem) {
    // A pseudo-terminal without a size in pixels: cells of 10 x 20, the
    // picture over 23 of the 24 rows.
    auto sixel = chart({}, std::string("\x1b[?62;4;22c"));
    endsWell(*sixel);
    EXPECT_NE(sixel->output().find("\x1bP0;1;0q\"1;1;800;460#0;2;100;100;100"), std::string::npos);
    EXPECT_EQ(sixel->output().find("\xe2\xa0"), std::string::npos);  // no braille

    auto kitty = chart({"TERM_PROGRAM=kitty"});
    endsWell(*kitty);
    EXPECT_NE(kitty->output().find("\x1b_Ga=T,f=100,c=80,r=23,q=2,m=1;iVBORw0KGgo"),
              std::string::npos);
}

}  // namespace
}  // namespace bvl::e2e
