// Numbers as the programs write them: on the screen, in pictures and in data files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bvl {

// A number converted to text: a blank (or a minus sign) and its digits, with
// no trailing blank. Whole values have no decimal point; other values are
// written with up to 7 significant digits, as single-precision reals are.
std::string numberText(double value);

// The picture "######": a whole number right-aligned in 6 columns, rounded
// half away from zero. A number too wide for the picture is written in full,
// wider than 6 columns, so that no digit is lost.
std::string pictureWhole6(double value);

// The picture "#####.###": 9 columns, 3 decimals, right-aligned, at least one
// digit before the point, a minus sign right before the first digit. Rounded
// half away from zero on the exact binary value (0.0625 gives 0.063, while
// 2.0005, stored as 2.000499..., gives 2.000). A value too wide for the
// picture is written in full, wider than 9 columns, so that no digit is lost.
std::string picture5dot3(double value);

// A single-precision real as a data file item: a sign position (blank or
// minus), the decimal form with at most 7 significant digits and no trailing
// zeros, and one blank. The shortest such form that reads back to the same
// single-precision value is chosen. Values from 0.01 up to (not including)
// 10,000,000 are written plainly; others in exponent form, 1.234568E+07.
std::string realItem(float value);
// A 16-bit integer as a data file item: sign position, digits, one blank.
std::string integerItem(int value);

// Parses a number item as read from a data file: optional blanks, an optional
// sign, digits with an optional point, an optional exponent (E or D), optional
// blanks. Gives nothing when the text is not such a number.
std::optional<double> parseNumber(std::string_view text);
// As parseNumber, rounded to the nearest single-precision value.
std::optional<float> parseSingle(std::string_view text);
// Whether parseSingle reads the item, found without converting a plain
// decimal number.
bool readsAsSingle(std::string_view text);
// As parseNumber, rounded half away from zero to a 16-bit integer; nothing
// when outside -32768..32767.
std::optional<int> parseInt16(std::string_view text);

}  // namespace bvl
