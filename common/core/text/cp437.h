// Code page 437, the character set of the PC's text screen, and Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bvl {

// The glyph that the PC shows for a CP437 code. Codes 1-31 and 127 are their
// pictures (1 is U+263A, 127 is U+2302); 0 is U+0000, shown as a blank.
char32_t cp437ToUnicode(std::uint8_t code);

// The CP437 code of a typed character: ASCII 32-126 and the glyphs of 128-255.
// The pictures of the control codes are not taken (those codes are keys).
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

// The UTF-8 bytes of a character of the Basic Multilingual Plane (every
// glyph of CP437 is one).
std::string utf8Of(char32_t ch);

// How a code is shown on a terminal without Unicode: a printable ASCII
// look-alike, and the letter of the VT100 line-drawing character (curses'
// ACS) that shows it better, 0 when there is none.
struct AsciiGlyph {
    char plain;
    char lineDrawing;
};
AsciiGlyph cp437ToAscii(std::uint8_t code);

}  // namespace bvl
