/*
 * Checks the tables that turn bytes of code page 437 into Unicode, back again, and into plain
 * ASCII for poorer terminals. Picked glyphs are compared by hand, then the whole range is tested
 * for uniqueness and against the C library's converter. The way back is tested on the output of
 * the way there, so a wrong glyph shows in the earlier tests, not in the round trip.
 */
#include "cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <set>

namespace bvl {
namespace {

TEST(Cp437, GlyphsOfTheScreensCharacters) {
    const struct {
        int code;
        char32_t glyph;
    } cases[] = {
        {205, U'\u2550'}, {220, U'\u2584'}, {219, U'\u2588'}, {196, U'\u2500'}, {201, U'\u2554'},
        {'A', U'A'},      {'z', U'z'},      {'0', U'0'},      {' ', U' '},      {'~', U'~'},
        {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {7, U'\u2022'},   {8, U'\u25D8'},
        {10, U'\u25D9'},  {13, U'\u266A'},  {20, U'\u00B6'},  {24, U'\u2191'},  {27, U'\u2190'},
        {31, U'\u25BC'},  {127, U'\u2302'}, {130, U'\u00E9'}, {225, U'\u00DF'}, {255, U'\u00A0'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
}

TEST(Cp437, EveryCodeHasAGlyphOfItsOwnAndNoControlCharacter) {
    std::set<char32_t> seen;
    // Code 0 stays outside the loop, so nothing is asserted here about its glyph.
    for (int code = 1; code < 256; ++code) {
        const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
        // Besides the controls below 0x20 and DEL, this shuts out 0x80 to 0x9f, the second block
        // of controls in Unicode. 0xa0 must pass, as it is the glyph of code 255.
        EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7f && (glyph < 0x80 || glyph >= 0xa0)) << code;
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
    }
}

// The upper half agrees with the C library's own table of code page 437.
TEST(Cp437, UpperHalfAgreesWithTheSystemsCodePage) {
    iconv_t cd = iconv_open("UTF-32LE", "IBM437");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 conversion here";
    for (int code = 128; code < 256; ++code) {
        char in[1] = {static_cast<char>(code)};
        // iconv moves the pointers and counts down the sizes it is given, so they are set up
        // afresh for every code.
        unsigned char out[4] = {};
        char* inp = in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = 4;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << code;
        // Put together byte by byte from little-endian output, so the host's byte order does not
        // matter.
        const char32_t expected =
            out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(code)), expected) << code;
    }
    iconv_close(cd);
}

TEST(Cp437, TypedCharactersComeBackAsTheirCodes) {
    for (int code = 32; code < 256; ++code) {
        // The picture of 127 has no way back: U+2302 gives nullopt below.
        if (code == 127) continue;
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code))),
                  std::optional<std::uint8_t>(static_cast<std::uint8_t>(code)))
            << code;
    }
    // The pictures of the control codes are no text; nor is what CP437 lacks.
    EXPECT_EQ(unicodeToCp437(U'\u263A'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'\u2302'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'\u4E00'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'\x07'), std::nullopt);
}

TEST(Cp437, AsciiLookAlikesForTerminalsWithoutUnicode) {
    for (int code = 0; code < 256; ++code) {
        const AsciiGlyph g = cp437ToAscii(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(g.plain >= 0x20 && g.plain < 0x7f) << code;
        EXPECT_TRUE(g.lineDrawing == 0 || (g.lineDrawing > 0x20 && g.lineDrawing < 0x7f)) << code;
    }
    // The last column holds letters of the VT100 line drawing set. Code 201, the double upper left
    // corner, is '+' in plain text and 'l' there; 0 means that there is only the plain form.
    const struct {
        int code;
        char plain;
        char lineDrawing;
    } cases[] = {
        {'A', 'A', 0},   {205, '-', 'q'}, {186, '|', 'x'}, {201, '+', 'l'}, {188, '+', 'j'},
        {220, '#', '0'}, {176, '#', 'a'}, {130, 'e', 0},   {142, 'A', 0},   {0, ' ', 0},
        {24, '^', '-'},  {127, '^', 0},   {255, ' ', 0},
    };
    for (const auto& c : cases) {
        const AsciiGlyph g = cp437ToAscii(static_cast<std::uint8_t>(c.code));
        EXPECT_EQ(g.plain, c.plain) << c.code;
        EXPECT_EQ(g.lineDrawing, c.lineDrawing) << c.code;
    }
}

}  // namespace
}  // namespace bvl
