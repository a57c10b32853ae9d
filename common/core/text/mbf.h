// 8-byte Microsoft Binary Format reals, as record files hold them.
//
// Byte 7 is the exponent e (0 means the value 0); bytes 0-6 are the mantissa,
// least significant first, with the sign in the top bit of byte 6 standing in
// the place of the implied leading 1. The value is 0.1mmm... x 2^(e - 128).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace bvl {

using MbfBytes = std::array<std::uint8_t, 8>;

double mbfToDouble(const MbfBytes& bytes);
double mbfToDouble(std::string_view eightBytes);  // the first 8 bytes
// Values too small for the format give 0; too large, the largest magnitude.
MbfBytes doubleToMbf(double value);

}  // namespace bvl
