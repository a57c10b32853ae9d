// Small text rules the whole suite shares: case folding as DOS does it (the
// letters a-z only, so that a name matches whatever code page wrote it) and
// the trailing blanks of fixed-width fields.
#pragma once

#include <string>
#include <string_view>

namespace bvl {

inline char upperLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
}

// Equal but for the case of the letters a-z.
inline bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperLetter(a[i]) != upperLetter(b[i])) return false;
    return true;
}

inline std::string withoutTrailingBlanks(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace bvl
