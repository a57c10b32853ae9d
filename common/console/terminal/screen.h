// The 25 x 80 text screen that every program draws on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bvl {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    std::uint8_t ch = ' ';  // CP437 code
    std::uint8_t fg = 7;    // 0-15
    std::uint8_t bg = 0;    // 0-15
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

struct Screen {
    std::array<Cell, kRows * kCols> cells{};
    int cursorRow = 1;  // 1-25
    int cursorCol = 1;  // 1-80
    bool cursorVisible = false;
    std::uint8_t border = 0;

    // Rows and columns count from 1.
    Cell& at(int row, int col) { return cells[(row - 1) * kCols + (col - 1)]; }
    const Cell& at(int row, int col) const { return cells[(row - 1) * kCols + (col - 1)]; }

    // The characters of one row (80 bytes, CP437).
    std::string rowText(int row) const;
    // `length` characters from (row, col), clipped to the row.
    std::string text(int row, int col, int length) const;
    // The row with trailing blanks removed.
    std::string trimmedRow(int row) const;
    // All rows, trailing blanks removed, joined by '\n' (for test messages).
    std::string dump() const;

    bool operator==(const Screen&) const = default;
};

}  // namespace bvl
