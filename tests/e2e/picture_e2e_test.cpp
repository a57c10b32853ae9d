// The title picture on terminals of three kinds: half blocks where only text
// can be shown (and where the terminal does not answer its question), sixel
// where the terminal says it has it, the kitty graphics protocol in kitty.
#include <memory>

#include "e2e_support.h"

namespace bvl::e2e {
namespace {

// A LOGO.DAT of the colour adapter's memory: the upper half of the picture in
// colour 3, the lower half in colour 2 (four pixels a byte, even rows from
// offset 0, odd rows from 0x2000).
std::string halvesLogo() {
    std::string image(0x4000, '\0');
    for (int y = 0; y < 200; ++y) {
        const int offset = (y % 2 ? 0x2000 : 0) + (y / 2) * 80;
        for (int b = 0; b < 80; ++b)
            image[static_cast<size_t>(offset + b)] = y < 100 ? '\xff' : '\xaa';
    }
    return "\xfd" + std::string("\x00\xb8\x00\x00\x00\x40", 6) + image;
}

class PictureE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLTITLE");
        dir.write("LOGO.DAT", halvesLogo());
        dir.write("CONFIG.DAT", configBytes());
    }

    std::unique_ptr<PtySession> title(std::optional<std::string> deviceAttributes = {},
                                      std::vector<std::string> env = {}) {
        SessionOptions options = programIn("BVLTITLE", dir);
        options.deviceAttributes = std::move(deviceAttributes);
        options.env = std::move(env);
        return std::make_unique<PtySession>(options);
    }

    // After the logo's seconds the title screen, in text; a key starts the menu.
    static void titleScreenFollows(PtySession& s) {
        ASSERT_TRUE(s.waitForText(5, 29, "Brandoval"));
        EXPECT_TRUE(s.waitForText(24, 27, "PRESS ANY KEY TO CONTINUE"));
        for (int r : {1, 2, 3, 4, 6, 12, 23, 25}) EXPECT_EQ(s.row(r), "") << r << "\n" << s.dump();
        EXPECT_EQ(s.colors(1, 8).bg, s.colors(5, 1).bg);
        s.send("\x1b[D");
        EXPECT_TRUE(s.waitForText(7, 35, "MAIN MENU"));
    }

    // 80 x 25 cells hold the picture as 66 x 50 half blocks, from column 8.
    static void halfBlocksShown(PtySession& s) {
        ASSERT_TRUE(s.waitUntil([&] {
            return s.colors(1, 8).bg == 15 && s.colors(25, 73).bg == 13;
        })) << s.dump();
        EXPECT_EQ(s.colors(1, 73).bg, 15);
        EXPECT_EQ(s.colors(12, 40).bg, 15);
        EXPECT_EQ(s.glyph(13, 40), U'\u2580');  // rows 24 and 25 of the 50: white over magenta
        EXPECT_EQ(s.colors(13, 40).fg, 15);
        EXPECT_EQ(s.colors(13, 40).bg, 13);
        EXPECT_EQ(s.colors(14, 40).bg, 13);
        for (const auto& [row, col] : {std::pair{1, 7}, {1, 74}, {25, 1}, {25, 80}})
            EXPECT_EQ(s.colors(row, col).bg, 0) << row << "," << col;
        EXPECT_FALSE(s.cursorVisible());
    }

    TempDir dir;
};

TEST_F(PictureE2e, HalfBlocksOnATextTerminalThenTheTitleScreen) {
    auto s = title();
    halfBlocksShown(*s);
    EXPECT_EQ(s->output().find("\x1bP"), std::string::npos);
    titleScreenFollows(*s);
}

TEST_F(PictureE2e, ATerminalThatDoesNotAnswerGetsHalfBlocks) {
    auto s = title("");
    halfBlocksShown(*s);
    titleScreenFollows(*s);
}

TEST_F(PictureE2e, SixelWhereTheTerminalHasIt) {
    auto s = title("\x1b[?62;4;22c");
    // Cells of 10 x 20 pixels when the terminal does not tell: the 800 x 480
    // pixels above the last row hold 640 x 480.
    ASSERT_TRUE(s->waitUntil([&] {
        const auto start = s->output().find("\x1bP0;1;0q\"1;1;640;480");
        return start != std::string::npos && s->output().find("\x1b\\", start) != std::string::npos;
    })) << s->output().size();
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s->row(r), "") << s->dump();
    EXPECT_EQ(s->colors(13, 40).bg, 0);
    titleScreenFollows(*s);
}

TEST_F(PictureE2e, KittyGraphicsInKitty) {
    auto s = title({}, {"TERM_PROGRAM=kitty"});
    ASSERT_TRUE(s->waitUntil([&] {
        return s->output().find("\x1b_Ga=T,f=24,s=320,v=200,c=66,r=25,C=1,q=2,m=1;") !=
               std::string::npos;
    }));
    ASSERT_TRUE(s->waitForText(5, 29, "Brandoval"));
    // Back in text the picture is taken away.
    EXPECT_NE(s->output().find("\x1b_Ga=d,d=A,q=2\x1b\\"), std::string::npos);
    titleScreenFollows(*s);
}

}  // namespace
}  // namespace bvl::e2e
