/*
 * Checks how numbers are turned into text and read back. The writing tests compare exact texts,
 * blanks included, since the column widths and sign positions are part of the result. The reading
 * tests check which texts are accepted, that a written single reads back as the same single, and
 * that the different ways of reading a text agree.
 */
#include "numbers.h"

#include <gtest/gtest.h>

namespace bvl {
namespace {

TEST(NumberText, SignPositionAndNoTrailingBlank) {
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(7), " 7");
    EXPECT_EQ(numberText(-12), "-12");
    EXPECT_EQ(numberText(27448), " 27448");
    EXPECT_EQ(numberText(2.5), " 2.5");
}

TEST(Pictures, WholeSixColumns) {
    struct Case {
        double value;
        const char* text;
    };
    // The text is filled up with blanks on the left to six columns. Halves round away from zero on
    // both sides, so 2.5 gives 3 and -2.5 gives -3, where rounding to even would give 2.
    const Case cases[] = {
        {3600, "  3600"}, {0, "     0"},    {999999, "999999"},
        {2.5, "     3"},  {-2.5, "    -3"}, {1234567, "1234567"},  // too wide: written in full
    };
    for (const auto& c : cases) EXPECT_EQ(pictureWhole6(c.value), c.text) << c.value;
}

TEST(Pictures, FiveDotThree) {
    struct Case {
        double value;
        const char* text;
    };
    // Nine columns: five before the point, the point and three after it, with a minus sign taking
    // one of the five. Singles near 100000 are 0.0078125 apart, so 99999.999f is already 100000
    // before any rounding to three places, while 99999.99f is 99999.9921875.
    const Case cases[] = {
        {0.5f, "    0.500"},      {1234.5f, " 1234.500"},
        {0, "    0.000"},         {45.125f, "   45.125"},
        {99999.99f, "99999.992"},  // the single value nearest 99999.99
        {-12.5f, "  -12.500"},    {-1234.5f, "-1234.500"},
        {0.0625f, "    0.063"},  // an exact half rounds away from zero
        {-0.0625f, "   -0.063"},  {99999.999f, "100000.000"},  // too wide: written in full
    };
    for (const auto& c : cases) EXPECT_EQ(picture5dot3(c.value), c.text) << c.value;
}

TEST(RealItem, SevenSignificantDigitsNoTrailingZeros) {
    struct Case {
        float value;
        const char* text;
    };
    // The sign position in front and the blank behind are both part of the item. 12345678 needs
    // eight digits, so it is rounded to seven and takes an exponent; 0.01 stays plain but 0.001
    // does not.
    const Case cases[] = {
        {0, " 0 "},
        {45.125f, " 45.125 "},
        {-2, "-2 "},
        {0.5f, " 0.5 "},
        {123456.7f, " 123456.7 "},
        {1234567, " 1234567 "},
        {12345678, " 1.234568E+07 "},
        {0.001f, " 1E-03 "},
        {0.01f, " 0.01 "},
        {100, " 100 "},
    };
    for (const auto& c : cases) EXPECT_EQ(realItem(c.value), c.text) << c.value;
}

TEST(RealItem, ReadBackKeepsTheSingleValue) {
    const char* texts[] = {"45.125", "0.1",     "1234.567", "99999.99", "3.402823E+38",
                           "1E-07",  "8765432", ".5",       "1.5D+03"};
    for (const char* text : texts) {
        const auto value = parseSingle(text);
        ASSERT_TRUE(value) << text;
        // The comparison is with the single first read, not with the text, because the text may be
        // spelled in a way realItem never writes, such as ".5" or "1.5D+03".
        const auto again = parseSingle(realItem(*value));
        ASSERT_TRUE(again) << text;
        EXPECT_EQ(*again, *value) << text;
        EXPECT_EQ(realItem(*again), realItem(*value)) << text;
    }
}

TEST(ParseSingle, APlainDecimalReadsAsTheGeneralFormReadsIt) {
    // The plain form is read straight; each must come out as the exponent
    // and blank-trimming reading gives it, and readsAsSingle as parseSingle.
    const char* texts[] = {" 110 ",
                           "-3.25",
                           ".5",
                           "5.",
                           "-.5",
                           "0",
                           "007.10",
                           "\t12\t",
                           "1.2.3",
                           "-",
                           ".",
                           "",
                           "+7",
                           "1E3",
                           " 12 x",
                           "1-2",
                           "--1",
                           "1 2",
                           "3.402823E+38",
                           "340282356779733661637539395458142568448",
                           "34028236692093846346337460743176821145600000"};
    // The 39-digit text is exactly halfway between the largest single and 2^128, where rounding
    // tips over into overflow; the last text is far above any single.
    for (const char* text : texts) {
        const auto plain = parseSingle(text);
        std::string_view core = text;
        while (!core.empty() && (core.front() == ' ' || core.front() == '\t'))
            core.remove_prefix(1);
        while (!core.empty() && (core.back() == ' ' || core.back() == '\t')) core.remove_suffix(1);
        // "E0" multiplies by one, so it keeps the value but forces the exponent form. The blanks
        // must go first, or " 110 " would become "110 E0" with a blank inside.
        const auto general = parseSingle(std::string(core) + "E0");
        // A text that already has an exponent would get a second one, as in "1E3E0", so for those
        // only readsAsSingle is compared.
        const bool hasExponent = std::string_view(text).find('E') != std::string_view::npos;
        if (!hasExponent) {
            EXPECT_EQ(plain.has_value(), general.has_value()) << text;
            if (plain && general) {
                EXPECT_EQ(*plain, *general) << text;
            }
        }
        EXPECT_EQ(readsAsSingle(text), plain.has_value()) << text;
    }
}

TEST(ParseNumber, AcceptsPlainAndExponentFormsAndRefusesOthers) {
    EXPECT_EQ(parseNumber("  12 "), 12.0);
    EXPECT_EQ(parseNumber("-3.25"), -3.25);
    EXPECT_EQ(parseNumber("+.5"), 0.5);
    EXPECT_EQ(parseNumber("1.5E+02"), 150.0);
    EXPECT_FALSE(parseNumber(""));
    EXPECT_FALSE(parseNumber("   "));
    EXPECT_FALSE(parseNumber("12a"));
    EXPECT_FALSE(parseNumber("1 2"));
    EXPECT_FALSE(parseNumber("E5"));
    // parseInt16 refuses a value past 32767 instead of wrapping it round, and rounds a fraction,
    // with 2.5 going up to 3.
    EXPECT_EQ(parseInt16("32767"), 32767);
    EXPECT_FALSE(parseInt16("32768"));
    EXPECT_EQ(parseInt16("2.5"), 3);
}

}  // namespace
}  // namespace bvl
