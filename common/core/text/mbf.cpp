#include "mbf.h"

#include <bit>
#include <cmath>

namespace bvl {

double mbfToDouble(const MbfBytes& b) {
    const int exponent = b[7];
    if (exponent == 0) return 0.0;
    const bool negative = (b[6] & 0x80) != 0;
    std::uint64_t mantissa = b[6] & 0x7f;  // 55 bits below the implied 1
    for (int i = 5; i >= 0; --i) mantissa = (mantissa << 8) | b[static_cast<size_t>(i)];
    // 0.1mmm... x 2^(e-128) = (2^55 + m) x 2^(e-184). The power of two is
    // built from its bits: e-184 lies in -183..71, where doubles are normal,
    // so the product is exact (as ldexp's is, without the math library's
    // tables at every start).
    const double whole = static_cast<double>((1ull << 55) | mantissa);
    const auto power =
        std::bit_cast<double>(static_cast<std::uint64_t>(exponent - 184 + 1023) << 52);
    const double value = whole * power;
    return negative ? -value : value;
}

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
