/*
 * Follows a 320 by 200 picture of colour numbers on its way to a terminal: fitting its shape into
 * an area, scaling it to a grid, and encoding it as text. Sixel output is made from a grid of
 * whatever size it is given, while the kitty output carries the picture's own pixels and leaves
 * the scaling to the terminal.
 */
#include "terminal_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace bvl {
namespace {

TEST(TerminalPicture, FitsTheScreensShapeIntoTheArea) {
    const struct {
        int width, height;
        // Height of one unit divided by its width. The shape kept is 4 to 3, not 320 to 200: 25
        // rows of aspect 2 allow 25 * 2 * 4 / 3, cut down to 66 columns.
        double unitAspect;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {80, 50, 1.0, 66, 50},   // half blocks on 80 x 25: the height limits
        {200, 60, 1.0, 80, 60},  // a wide terminal: centred, as tall as it is
        {40, 50, 1.0, 40, 30},   // a narrow one: the width limits
        {1280, 960, 1.0, 1280, 960}, {80, 25, 2.0, 66, 25},  // whole cells twice as tall as wide
    };
    for (const auto& c : cases) {
        const GridSize size = fitPicture(c.width, c.height, c.unitAspect);
        EXPECT_EQ(size.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.expectedHeight) << c.width << "x" << c.height;
    }
}

TEST(TerminalPicture, ScalingKeepsAreasAndThinStrokes) {
    Picture picture;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            std::uint8_t c = 0;
            if (x < 160 && y < 100) c = 2;  // a block in the upper left
            if (x == 250) c = 3;            // a line one pixel wide
            picture.pixels[static_cast<size_t>(y * kPictureWidth + x)] = c;
        }
    const PixelGrid same = scalePicture(picture, kPictureWidth, kPictureHeight);
    EXPECT_EQ(same.pixels, std::vector<std::uint8_t>(picture.pixels.begin(), picture.pixels.end()));

    // Each cell now covers 4 by 4 pixels. The line fills only 4 of the 16 in its cells, yet must
    // win over the background there; its column is 250 / 4 = 62.
    const PixelGrid small = scalePicture(picture, 80, 50);
    ASSERT_EQ(small.pixels.size(), 80u * 50u);
    EXPECT_EQ(small.at(0, 0), 2);
    EXPECT_EQ(small.at(39, 24), 2);
    EXPECT_EQ(small.at(40, 25), 0);
    for (int y = 0; y < 50; ++y) EXPECT_EQ(small.at(62, y), 3) << y;  // x 248-251
    EXPECT_EQ(small.at(61, 10), 0);

    // At twice the size, column 250 covers 500 and 501, and 502 already belongs to column 251.
    const PixelGrid large = scalePicture(picture, 640, 400);
    EXPECT_EQ(large.at(500, 399), 3);
    EXPECT_EQ(large.at(501, 0), 3);
    EXPECT_EQ(large.at(502, 0), 0);
}

TEST(TerminalPicture, SixelOfASmallGrid) {
    // A sixel character is 63 plus one bit for each row, the top row being 1. Colour 0 has the
    // lower pixel on the left (63 + 2, "A") and the upper one on the right (63 + 1, "@"). Colour 2
    // is defined but has no pixels, so no data is written for it.
    PixelGrid grid{2, 2, {1, 0, 0, 3}};
    EXPECT_EQ(encodeSixel(grid),
              "\x1bP0;1;0q\"1;1;2;2"
              "#0;2;0;0;0#1;2;33;100;100#2;2;100;33;100#3;2;100;100;100"
              "#0A@$#1@?$#3?A-"
              "\x1b\\");
    // Runs of four and more are counted; a second band follows a "-".
    PixelGrid wide{6, 7, std::vector<std::uint8_t>(42, 1)};
    // A band is six rows, so seven rows make a full band of "~" (63 + 63) and a second one with
    // just its top row set, "@".
    const std::string sixel = encodeSixel(wide);
    EXPECT_NE(sixel.find("#1!6~-#1!6@-\x1b\\"), std::string::npos) << sixel;
}

std::string decodeBase64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char ch : text) {
        if (ch == '=') break;
        // Six bits come in per character and a byte leaves once eight are there, so after two
        // characters 4 bits remain. Older bits may shift out at the top, as they have already been
        // used.
        bits = (bits << 6) | static_cast<unsigned>(alphabet.find(ch));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return out;
}

TEST(TerminalPicture, KittyCarriesEveryPixelInChunks) {
    Picture picture;
    picture.pixels[0] = 1;
    picture.pixels[picture.pixels.size() - 1] = 2;
    const std::string out = encodeKitty(picture, 66, 25);
    const std::string head = "\x1b_Ga=T,f=24,s=320,v=200,c=66,r=25,C=1,q=2,m=1;";
    ASSERT_EQ(out.substr(0, head.size()), head);
    std::string data;
    size_t pos = 0;
    int chunks = 0;
    bool last = false;
    while (pos < out.size()) {
        // The chunk marked m=0 ends the transfer, so nothing may follow it.
        ASSERT_FALSE(last) << "data after the last chunk";
        const size_t semicolon = out.find(';', pos);
        const size_t end = out.find("\x1b\\", semicolon);
        ASSERT_NE(end, std::string::npos);
        const std::string control = out.substr(pos, semicolon - pos);
        last = control.find("m=0") != std::string::npos;
        const std::string payload = out.substr(semicolon + 1, end - semicolon - 1);
        EXPECT_LE(payload.size(), 4096u);
        data += payload;
        pos = end + 2;
        ++chunks;
    }
    EXPECT_TRUE(last);
    EXPECT_GT(chunks, 1);
    const std::string rgb = decodeBase64(data);
    ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
    EXPECT_EQ(rgb.substr(0, 3), std::string("\x55\xff\xff"));
    // Built by count, since a NUL in a literal would end the string early.
    EXPECT_EQ(rgb.substr(3, 3), std::string(3, '\0'));
    EXPECT_EQ(rgb.substr(rgb.size() - 3), std::string("\xff\x55\xff"));
}

}  // namespace
}  // namespace bvl
