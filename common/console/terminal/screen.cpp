/*
 * Reads cells back as CP437 strings, with rows and the dump all built on text().
 */
#include "screen.h"

#include "text.h"

namespace bvl {

std::string Screen::rowText(int row) const {
    return text(row, 1, kCols);
}

std::string Screen::text(int row, int col, int length) const {
    std::string out;
    // Clips only on the right: length 5 from column 78 gives three characters; col must be at
    // least 1.
    for (int c = col; c < col + length && c <= kCols; ++c) out += static_cast<char>(at(row, c).ch);
    return out;
}

std::string Screen::trimmedRow(int row) const {
    return withoutTrailingBlanks(rowText(row));
}

std::string Screen::dump() const {
    std::string out;
    for (int r = 1; r <= kRows; ++r) {
        out += trimmedRow(r);
        out += '\n';
    }
    return out;
}

}  // namespace bvl
