// LOGO.DAT: a memory image of the colour adapter in its 320 x 200
// four-colour mode, as a picture and back.
//
// The file: the marker byte 0xFD, the segment and the offset (16-bit
// little-endian, not used here), the length n (16-bit little-endian), then n
// bytes of display memory from its first byte. The memory holds two banks of
// 80-byte rows: the even rows from offset 0, the odd rows from 0x2000; each
// byte holds four pixels of 2 bits, the leftmost pixel in the top bits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "picture.h"

namespace bvl {

inline constexpr const char* kLogoFile = "LOGO.DAT";
inline constexpr unsigned char kLogoMarker = 0xFD;
inline constexpr int kLogoHeaderSize = 7;
inline constexpr int kDisplayMemorySize = 0x4000;

// The picture of a LOGO.DAT file; nothing when the file does not start with
// the marker or is shorter than its length says. Image bytes beyond the
// display memory are ignored; pixels the image does not reach are colour 0.
std::optional<Picture> decodeLogo(std::string_view file);

// A LOGO.DAT file of the whole display memory (segment 0xB800, offset 0)
// that decodeLogo turns back into the picture.
std::string encodeLogo(const Picture& picture);

}  // namespace bvl
