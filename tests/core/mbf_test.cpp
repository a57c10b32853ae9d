/*
 * Checks the conversion between doubles and MbfBytes both ways: against known byte patterns, for a
 * zero exponent byte and by round trip.
 */
#include "mbf.h"

#include <gtest/gtest.h>

namespace bvl {
namespace {

TEST(Mbf, KnownValues) {
    struct Case {
        double value;
        MbfBytes bytes;
    };
    // The last byte is the exponent plus 0x80, and the top bit of the seventh is the sign, in the
    // place of the mantissa's leading 1: 10 is 0.625 * 2^4, hence 0x84 and 0x20.
    const Case cases[] = {
        {3600, {0, 0, 0, 0, 0, 0, 0x61, 0x8C}}, {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {0, 0, 0, 0, 0, 0, 0x00, 0x81}},    {-1, {0, 0, 0, 0, 0, 0, 0x80, 0x81}},
        {0.5, {0, 0, 0, 0, 0, 0, 0x00, 0x80}},  {10, {0, 0, 0, 0, 0, 0, 0x20, 0x84}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doubleToMbf(c.value), c.bytes) << c.value;
        EXPECT_EQ(mbfToDouble(c.bytes), c.value) << c.value;
    }
}

TEST(Mbf, ZeroExponentIsZeroWhateverTheMantissa) {
    EXPECT_EQ(mbfToDouble(MbfBytes{1, 2, 3, 4, 5, 6, 0xff, 0}), 0.0);
}

TEST(Mbf, RoundTripsDoubles) {
    for (double v : {123456789.0, -0.1, 1e-30, 3.14159265358979}) {
        EXPECT_EQ(mbfToDouble(doubleToMbf(v)), v) << v;
    }
}

}  // namespace
}  // namespace bvl
