/*
 * Checks the number texts at two edges: under a locale whose decimal mark is a comma, and for
 * values beyond the range of a single or of a 64-bit integer.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include "numbers.h"

namespace bvl {
namespace {

// The terminal device sets the user's locale; data files keep the decimal
// point whatever it is.
TEST(NumbersInALocale, DataItemsKeepTheDecimalPointUnderADecimalCommaLocale) {
    // Copied into a string because later setlocale calls may overwrite the text this pointer
    // refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"};
    const char* found = nullptr;
    for (const char* name : names)
        if (std::setlocale(LC_NUMERIC, name)) {
            found = name;
            break;
        }
    // Nothing needs restoring here: a setlocale call that fails leaves the locale as it was.
    if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(realItem(1.5f), " 1.5 ");
    EXPECT_EQ(realItem(1.5e-3f), " 1.5E-03 ");
    EXPECT_EQ(numberText(2.25), " 2.25");
    EXPECT_EQ(picture5dot3(45.125), "   45.125");
    EXPECT_EQ(picture5dot3(1e20), "100000000000000000000.000");
    EXPECT_EQ(parseSingle(" 101.25 "), 101.25f);
    EXPECT_EQ(parseNumber("2.5E+02"), 250.0);
    EXPECT_FALSE(parseNumber("1,5"));
    std::setlocale(LC_ALL, before.c_str());
}

TEST(NumbersOutOfRange, HugeValuesAreWrittenInFullAndInfinitiesAsTheLargestSingle) {
    // 1E+19 and 9.3E+18 both lie above the largest signed 64-bit integer, about 9.22E+18, so the
    // digits cannot be made by way of one.
    EXPECT_EQ(pictureWhole6(1e19), "10000000000000000000");
    EXPECT_EQ(pictureWhole6(-1e19), "-10000000000000000000");
    EXPECT_EQ(picture5dot3(-1e20), "-100000000000000000000.000");
    EXPECT_EQ(picture5dot3(9.3e18f), "9300000300729368576.000");  // the single nearest 9.3E+18
    const std::string largest = picture5dot3(std::numeric_limits<double>::infinity());
    EXPECT_EQ(largest.substr(0, 9), "340282346");
    // The largest single has 39 digits before the point; ".000" adds the other 4.
    EXPECT_EQ(largest.size(), 39u + 4u);
    EXPECT_EQ(numberText(std::numeric_limits<double>::infinity()), " 3.402823E+38");
    EXPECT_EQ(numberText(-1e300), "-3.402823E+38");
    // Unlike numberText, realItem writes an infinity as zero.
    EXPECT_EQ(realItem(std::numeric_limits<float>::infinity()), " 0 ");
}

}  // namespace
}  // namespace bvl
