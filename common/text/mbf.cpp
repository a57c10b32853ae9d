/*
 * Converts between doubles and 8-byte Microsoft Binary Format reals by taking sign, exponent and
 * mantissa apart and putting them together again.
 */
#include "mbf.h"

#include <cmath>

namespace bvl {

// With byte 7 at 129 and the rest 0, the fraction is 0.5 and the value 0.5 x 2^1 = 1.
double mbfToDouble(const MbfBytes& b) {
    const int exponent = b[7];
    if (exponent == 0) return 0.0;
    const bool negative = (b[6] & 0x80) != 0;
    std::uint64_t mantissa = b[6] & 0x7f;  // 55 bits below the implied 1
    for (int i = 5; i >= 0; --i) mantissa = (mantissa << 8) | b[static_cast<size_t>(i)];
    // 0.1mmm... = (2^55 + m) / 2^56
    const double fraction = std::ldexp(static_cast<double>((1ull << 55) | mantissa), -56);
    const double value = std::ldexp(fraction, exponent - 128);
    return negative ? -value : value;
}

// A shorter text leaves byte 7 at zero and so reads as 0.
double mbfToDouble(std::string_view eightBytes) {
    MbfBytes bytes{};
    for (size_t i = 0; i < 8 && i < eightBytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(eightBytes[i]);
    return mbfToDouble(bytes);
}

MbfBytes doubleToMbf(double value) {
    MbfBytes bytes{};
    if (value == 0.0 || !std::isfinite(value)) return bytes;
    int exp2 = 0;
    const double fraction = std::frexp(std::fabs(value), &exp2);  // in [0.5, 1)
    int exponent = exp2 + 128;
    // The scaled fraction lies in [2^55, 2^56); subtracting 2^55 removes the implied leading 1,
    // whose place the sign takes.
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 56)) - (1ull << 55);
    if (exponent <= 0) return bytes;
    if (exponent > 255) {
        exponent = 255;
        mantissa = (1ull << 55) - 1;
    }
    for (size_t i = 0; i < 6; ++i) bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    bytes[6] = static_cast<std::uint8_t>((mantissa >> 48) & 0x7f);
    if (value < 0) bytes[6] |= 0x80;
    bytes[7] = static_cast<std::uint8_t>(exponent);
    return bytes;
}

}  // namespace bvl
