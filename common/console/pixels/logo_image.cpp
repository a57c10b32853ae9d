/*
 * Converts between the bytes of a screen memory file and a Picture, in both directions. Decoding
 * and encoding go through the same byteOf and shiftOf, so the pixel layout is fixed in one place
 * and the two directions agree.
 */
#include "logo_image.h"

#include <algorithm>
#include <cstdint>

namespace bvl {

namespace {

constexpr int kBytesPerRow = kPictureWidth / 4;
constexpr int kOddBank = 0x2000;

// Where pixel (x, y) lies in display memory, and the shift of its two bits.
int byteOf(int x, int y) {
    // Pixel (5, 3) lies in the odd bank, second row, second byte: 0x2000 + 80 + 1 = 8273.
    return (y % 2) * kOddBank + (y / 2) * kBytesPerRow + x / 4;
}
int shiftOf(int x) {
    // For x = 5 the shift is 4, the second pair of bits from the top.
    return 6 - 2 * (x % 4);
}

// The casts keep bytes above 127 from turning negative; the caller must ensure that at + 1 is
// within the text.
int uint16At(std::string_view bytes, size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

void putUint16(std::string& bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

}  // namespace

std::optional<Picture> decodeLogo(std::string_view file) {
    if (file.size() < kLogoHeaderSize || static_cast<std::uint8_t>(file[0]) != kLogoMarker)
        return std::nullopt;
    const size_t length = static_cast<size_t>(uint16At(file, 5));
    // The header is already known to fit, so the subtraction cannot wrap.
    if (file.size() - kLogoHeaderSize < length) return std::nullopt;
    const std::string_view image =
        file.substr(kLogoHeaderSize, std::min<size_t>(length, kDisplayMemorySize));
    Picture picture;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const size_t at = static_cast<size_t>(byteOf(x, y));
            if (at >= image.size()) continue;
            const auto byte = static_cast<std::uint8_t>(image[at]);
            picture.pixels[static_cast<size_t>(y * kPictureWidth + x)] = (byte >> shiftOf(x)) & 3;
        }
    }
    return picture;
}

std::string encodeLogo(const Picture& picture) {
    std::string file(kLogoHeaderSize + kDisplayMemorySize, '\0');
    file[0] = static_cast<char>(kLogoMarker);
    putUint16(file, 1, 0xB800);
    putUint16(file, 3, 0);
    putUint16(file, 5, kDisplayMemorySize);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const size_t at = kLogoHeaderSize + static_cast<size_t>(byteOf(x, y));
            const int colour = picture.pixel(x, y) & 3;
            // The OR keeps the pixels already placed in this byte; it relies on the image starting
            // as zeros.
            file[at] =
                static_cast<char>(static_cast<std::uint8_t>(file[at]) | (colour << shiftOf(x)));
        }
    }
    return file;
}

}  // namespace bvl
