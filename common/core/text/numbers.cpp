#include "numbers.h"

#include <locale.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace bvl {

namespace {

// Data files always use a decimal point, whatever locale the terminal set:
// printf and strtod run under the "C" numbers while one of these lives.
class DecimalPointLocale {
  public:
    DecimalPointLocale() {
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        previous_ = c ? uselocale(c) : static_cast<locale_t>(0);
    }
    ~DecimalPointLocale() {
        if (previous_) uselocale(previous_);
    }
    DecimalPointLocale(const DecimalPointLocale&) = delete;
    DecimalPointLocale& operator=(const DecimalPointLocale&) = delete;

  private:
    locale_t previous_;
};

// The shortest decimal text, with 1 to 7 significant digits, that reads back
// as the same single-precision value (scientific form, "1.5e+02"); the value
// rounded to 7 digits when none does. to_chars never looks at the locale.
std::string shortestDigits(float value) {
    char buf[64];
    auto shortest = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<size_t>(shortest.ptr - buf));
    const size_t e = text.find('e');
    const size_t digits = (e == std::string_view::npos ? text.size() : e) -
                          (text.find('.') == std::string_view::npos ? 0 : 1);
    if (digits <= 7) return std::string(text);
    auto seven = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    return std::string(buf, static_cast<size_t>(seven.ptr - buf));
}

// Rewrites printf's %g output of a non-negative value as plain decimals, or
// as an exponent form with a capital E and a two-digit signed exponent.
std::string decimalForm(float magnitude) {
    std::string g = shortestDigits(magnitude);
    double parsed = 0;
    std::from_chars(g.data(), g.data() + g.size(), parsed);
    if (parsed == 0.0) return "0";
    const bool plain = parsed >= 0.01 && parsed < 1e7;
    std::string mantissa = g;
    int exponent = 0;
    if (auto e = g.find('e'); e != std::string::npos) {
        mantissa = g.substr(0, e);
        exponent = std::atoi(g.c_str() + e + 1);
    }
    // Split the mantissa into its digits and the position of the point.
    std::string digits;
    int pointPos = 0;  // digits before the point
    bool seenPoint = false;
    for (char ch : mantissa) {
        if (ch == '.') {
            seenPoint = true;
        } else {
            digits += ch;
            if (!seenPoint) ++pointPos;
        }
    }
    pointPos += exponent;
    // Drop leading zeros (keeping track of the point) and trailing zeros.
    while (digits.size() > 1 && digits[0] == '0') {
        digits.erase(0, 1);
        --pointPos;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (plain) {
        std::string out;
        if (pointPos <= 0) {
            out = "0." + std::string(static_cast<size_t>(-pointPos), '0') + digits;
        } else if (pointPos >= static_cast<int>(digits.size())) {
            out = digits + std::string(static_cast<size_t>(pointPos) - digits.size(), '0');
        } else {
            out = digits.substr(0, static_cast<size_t>(pointPos)) + "." +
                  digits.substr(static_cast<size_t>(pointPos));
        }
        return out;
    }
    const int exp10 = pointPos - 1;
    std::string out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char expBuf[16];
    std::snprintf(expBuf, sizeof expBuf, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    return out + expBuf;
}

// Rounds half away from zero to `decimals` places; gives the scaled integer.
long long scaledRound(double value, int decimals) {
    return std::llround(value * std::pow(10.0, decimals));
}

// Infinities as the largest single value, as a single-precision program
// would hold them.
double finiteOrLargest(double value) {
    constexpr double kLargestSingle = 3.4028234663852886e38;
    if (std::isinf(value) || std::fabs(value) > kLargestSingle)
        return std::copysign(kLargestSingle, value);
    return value;
}

// A value written in full with this many decimals, for magnitudes where the
// scaled integer would not fit: such values have no fraction to round.
std::string fullDecimals(double value, int decimals) {
    const DecimalPointLocale numbers;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

}  // namespace

std::string numberText(double value) {
    if (std::isnan(value)) return " 0";
    value = finiteOrLargest(value);
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    std::string digits;
    if (magnitude == std::floor(magnitude) && magnitude < 1e15) {
        digits = std::to_string(static_cast<long long>(magnitude));
    } else {
        digits = decimalForm(static_cast<float>(magnitude));
    }
    return (negative ? "-" : " ") + digits;
}

std::string pictureWhole6(double value) {
    if (std::isnan(value)) value = 0;
    value = finiteOrLargest(value);
    if (std::fabs(value) >= 1e18) return fullDecimals(value, 0);
    const long long whole = scaledRound(value, 0);
    std::string text = std::to_string(whole);
    if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
    return text;
}

std::string picture5dot3(double value) {
    if (std::isnan(value)) value = 0;
    value = finiteOrLargest(value);
    if (std::fabs(value) >= 1e15) return fullDecimals(value, 3);
    const long long scaled = scaledRound(value, 3);
    const bool negative = scaled < 0;
    const unsigned long long magnitude = negative ? static_cast<unsigned long long>(-scaled)
                                                  : static_cast<unsigned long long>(scaled);
    char fraction[8];
    const DecimalPointLocale numbers;
    std::snprintf(fraction, sizeof fraction, "%03llu", magnitude % 1000);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 1000) + "." + fraction;
    if (text.size() < 9) text.insert(0, 9 - text.size(), ' ');
    return text;
}

std::string realItem(float value) {
    if (std::isnan(value) || std::isinf(value)) value = 0;
    const bool negative = std::signbit(value) && value != 0;
    return (negative ? "-" : " ") + decimalForm(std::fabs(value)) + " ";
}

std::string integerItem(int value) {
    return (value < 0 ? "-" : " ") + std::to_string(std::abs(value)) + " ";
}

namespace {

// The number item in the form from_chars takes, or nothing.
std::optional<std::string> cleanNumber(std::string_view text) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipBlanks();
    std::string clean;
    if (i < text.size() && text[i] == '-') clean += text[i++];
    if (clean.empty() && i < text.size() && text[i] == '+') ++i;  // from_chars takes no '+'
    bool anyDigit = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        clean += text[i++];
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            clean += text[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::string exp = "e";
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        bool expDigit = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            exp += text[j++];
            expDigit = true;
        }
        if (!expDigit) return std::nullopt;
        clean += exp;
        i = j;
    }
    skipBlanks();
    if (i != text.size()) return std::nullopt;
    return clean;
}

}  // namespace

namespace {

// A number item read into a double or a float, in any form cleanNumber takes.
// Too small to hold comes out as (nearly) zero, too large is refused.
template <typename Real>
std::optional<Real> parseCleaned(std::string_view text) {
    auto clean = cleanNumber(text);
    if (!clean) return std::nullopt;
    Real value = 0;
    const auto result = std::from_chars(clean->data(), clean->data() + clean->size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const DecimalPointLocale numbers;
        if constexpr (std::is_same_v<Real, float>)
            value = std::strtof(clean->c_str(), nullptr);
        else
            value = std::strtod(clean->c_str(), nullptr);
    } else if (result.ec != std::errc{}) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    return parseCleaned<double>(text);
}

namespace {

// A plain decimal item (blanks around digits, at most one point and a minus
// in front) as cleanNumber would give it, without copying it; nothing for
// any other form.
std::optional<std::string_view> plainDecimal(std::string_view text) {
    size_t from = 0, to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
    const std::string_view core = text.substr(from, to - from);
    size_t i = !core.empty() && core[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < core.size(); ++i) {
        if (core[i] >= '0' && core[i] <= '9')
            digit = true;
        else if (core[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digit) return std::nullopt;
    return core;
}

}  // namespace

bool readsAsSingle(std::string_view text) {
    // A plain decimal of at most 38 digits before its point is a finite single.
    if (const auto plain = plainDecimal(text)) {
        const size_t point = plain->find('.');
        const size_t whole = (point == std::string_view::npos ? plain->size() : point) -
                             (plain->front() == '-' ? 1 : 0);
        if (whole <= 38) return true;
    }
    return parseSingle(text).has_value();
}

std::optional<float> parseSingle(std::string_view text) {
    // from_chars rounds the decimal text straight to the nearest single value.
    if (const auto plain = plainDecimal(text)) {
        float value = 0;
        const auto result = std::from_chars(plain->data(), plain->data() + plain->size(), value);
        if (result.ec == std::errc{} && result.ptr == plain->data() + plain->size() &&
            std::isfinite(value))
            return value;
    }
    return parseCleaned<float>(text);
}

std::optional<int> parseInt16(std::string_view text) {
    auto value = parseNumber(text);
    if (!value) return std::nullopt;
    const double rounded = std::round(*value);
    if (rounded < -32768 || rounded > 32767) return std::nullopt;
    return static_cast<int>(rounded);
}

}  // namespace bvl
