/*
 * Checks the LOGO.DAT decoder and encoder against files built by hand. logoFile puts a seven-byte
 * header before whatever image bytes a test chooses, so the length it states and the bytes that
 * follow can disagree on purpose. Decoding is tried on single bytes with known pixels, then on
 * short, overlong and broken files; the last test encodes pictures and decodes them back.
 */
#include "logo_image.h"

#include <gtest/gtest.h>

#include <set>

#include "logo_art.h"

namespace bvl {
namespace {

// A LOGO.DAT with this header and these image bytes.
std::string logoFile(const std::string& image, int length, unsigned char marker = 0xFD) {
    // The length goes low byte first: 0x4000 becomes 0x00 0x40.
    std::string file = {static_cast<char>(marker),
                        0x00,
                        static_cast<char>(0xB8),
                        0x00,
                        0x00,
                        static_cast<char>(length & 0xff),
                        static_cast<char>(length >> 8)};
    return file + image;
}

TEST(LogoImage, PixelsComeFromBothBanksWithTheLeftmostInTheTopBits) {
    // A byte holds four pixels and a row takes 80 bytes. Even rows start at 0 and odd rows at
    // 0x2000, each at row / 2 * 80, so row 5, x 20 lies at 0x2000 + 2 * 80 + 5.
    std::string image(0x4000, '\0');
    image[0] = static_cast<char>(0b11100100);                      // row 0, x 0-3
    image[0x2000 + 2 * 80 + 5] = static_cast<char>(0b00011011);    // row 5, x 20-23
    image[99 * 80 + 79] = static_cast<char>(0b01000000);           // row 198, x 316
    image[0x2000 + 99 * 80 + 79] = static_cast<char>(0b00000010);  // row 199, x 319
    const auto picture = decodeLogo(logoFile(image, 0x4000));
    ASSERT_TRUE(picture);
    struct Pixel {
        int x, y, colour;
    };
    const Pixel pixels[] = {
        {0, 0, 3},     {1, 0, 2},     {2, 0, 1},     {3, 0, 0},     {4, 0, 0},  {0, 1, 0},
        {20, 5, 0},    {21, 5, 1},    {22, 5, 2},    {23, 5, 3},    {20, 4, 0}, {20, 6, 0},
        {316, 198, 1}, {319, 198, 0}, {319, 199, 2}, {316, 199, 0},
    };
    for (const auto& p : pixels) EXPECT_EQ(picture->pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // Three pixels from each of the first two bytes and one from each of the others make eight; a
    // byte decoded to a second place as well would raise the count.
    int lit = 0;
    for (auto v : picture->pixels) lit += v != 0;
    EXPECT_EQ(lit, 8);
}

TEST(LogoImage, FewerImageBytesLeaveTheRestBlackAndBytesBeyondTheMemoryAreIgnored) {
    const auto one = decodeLogo(logoFile("\xff", 1));
    ASSERT_TRUE(one);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(one->pixel(x, 0), 3);
    EXPECT_EQ(one->pixel(4, 0), 0);
    EXPECT_EQ(one->pixel(0, 1), 0);

    // Trailing bytes after the n image bytes are not image either.
    const auto trailing = decodeLogo(logoFile("\xff" + std::string(100, '\xff'), 1));
    ASSERT_TRUE(trailing);
    EXPECT_EQ(*trailing, *one);

    // 0x55 is 01 four times, so every pixel is colour 1, while the surplus 0xff bytes would show
    // up as colour 3.
    const std::string full(0x4000, '\x55');
    const auto exact = decodeLogo(logoFile(full, 0x4000));
    const auto longer = decodeLogo(logoFile(full + std::string(0x1000, '\xff'), 0x5000));
    ASSERT_TRUE(exact);
    ASSERT_TRUE(longer);
    EXPECT_EQ(*longer, *exact);
    EXPECT_EQ(exact->pixel(319, 199), 1);
}

TEST(LogoImage, FilesThatCannotBeReadGiveNoPicture) {
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"empty", ""},
        {"header cut short", logoFile("", 0).substr(0, 6)},
        {"wrong marker", logoFile(std::string(16, '\xff'), 16, 0xFE)},
        {"fewer bytes than its length", logoFile(std::string(100, '\xff'), 0x4000)},
        {"one byte short", logoFile(std::string(15, '\xff'), 16)},
    };
    for (const auto& c : cases) EXPECT_FALSE(decodeLogo(c.file)) << c.what;
    EXPECT_TRUE(decodeLogo(logoFile("", 0)));  // an empty image is a black picture
}

TEST(LogoImage, EncodingWritesTheWholeDisplayMemoryAndDecodesBack) {
    Picture pattern;
    // The x * y term makes the step along a row depend on the row: row 0 runs 0, 3, 2, 1, but row
    // 1 stays at 3.
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            pattern.pixels[static_cast<size_t>(y * kPictureWidth + x)] =
                static_cast<std::uint8_t>((x * 7 + y * 3 + x * y) % 4);
    const std::string file = encodeLogo(pattern);
    ASSERT_EQ(file.size(), 7u + 0x4000);
    // The explicit 7 is needed because the header contains zero bytes, at which a plain C string
    // would end.
    EXPECT_EQ(file.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));
    const auto decoded = decodeLogo(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, pattern);

    const Picture logo = drawLogo();
    const auto logoBack = decodeLogo(encodeLogo(logo));
    ASSERT_TRUE(logoBack);
    EXPECT_EQ(*logoBack, logo);
    const std::set<std::uint8_t> colours(logo.pixels.begin(), logo.pixels.end());
    EXPECT_EQ(colours, (std::set<std::uint8_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace bvl
